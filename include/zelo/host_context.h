// The object that a host hands to every component, and the trace and buffer services behind it.
#pragma once

#include "zelo/types.h"

// Also answers QueryInterface for IWTraceProvider (optional) and IWBufferAllocator (for meetings).
struct IWHostContext : IUnknown {
    // Makes a host component. The module asks only for CLSID_DocumentConverter, with no outer object.
    virtual HRESULT __stdcall CreateInstance(const CLSID* classId, const IID* iid, IUnknown* outer,
                                             void** out) = 0;
};

// Takes the module's failure texts. It is released when the DLL unloads, not before.
struct IWTraceSink : IUnknown {
    // One line, ending in a newline. In the format, %s is a wide text.
    virtual HRESULT __cdecl Trace(const wchar_t* format, ...) = 0;
};

inline constexpr IID IID_IWTraceProvider = {
    0x19B9932D, 0x1068, 0x4ADD, {0xA6, 0x42, 0x0B, 0x95, 0xEB, 0xF3, 0x38, 0xA9}};

struct IWTraceProvider : IUnknown {
    // The module passes its base name, 3 and 2; what the numbers select is up to the host.
    virtual HRESULT __stdcall GetTrace(const wchar_t* name, uint32_t level, uint32_t output,
                                       IWTraceSink** out) = 0;
};

// A block of a fixed capacity, with a current length.
struct IWBuffer : IUnknown {
    virtual HRESULT __stdcall GetLength(uint32_t* out) = 0;
    virtual HRESULT __stdcall SetLength(uint32_t length) = 0;
    virtual HRESULT __stdcall GetCapacity(uint32_t* out) = 0;
    // The module writes up to the capacity through the pointer, which holds until the last Release.
    virtual HRESULT __stdcall GetPointer(uint8_t** out) = 0;
    virtual HRESULT __stdcall Append(const void* data, uint32_t length) = 0;
};

inline constexpr IID IID_IWBufferAllocator = {
    0x122CF2D6, 0x086D, 0x4E0A, {0xAB, 0x0A, 0xC5, 0xDD, 0xBA, 0xDB, 0x40, 0xB9}};

struct IWBufferAllocator : IUnknown {
    // The capacity may come from the other end of the session: refuse what you cannot afford.
    virtual HRESULT __stdcall CreateBuffer(uint32_t capacity, IWBuffer** out) = 0;
};
