// What the module's components get from us: traces, buffers and document converters.
#pragma once

#include <functional>

#include "classlib/com_object.h"
#include "zelo/document_converter.h"
#include "zelo/host_context.h"

// One object stands behind all four interfaces, with a single reference count, so a trace sink
// still held by the module keeps the whole context alive.
class HostContext : public ComObject<IWHostContext, IWTraceProvider, IWTraceSink, IWBufferAllocator> {
public:
    using ConverterFactory = std::function<ComPtr<IWDocumentConverter>()>;

    // Has to be called before the module asks for a converter: until then CreateInstance answers
    // that the class is not registered.
    void SetConverterFactory(ConverterFactory factory) { m_makeConverter = std::move(factory); }

    HRESULT __stdcall CreateInstance(const CLSID* classId, const IID* iid, IUnknown* outer,
                                     void** out) override;
    HRESULT __stdcall GetTrace(const wchar_t* name, uint32_t level, uint32_t output,
                               IWTraceSink** out) override;
    // Variable arguments need __cdecl, where the caller clears the stack.
    HRESULT __cdecl Trace(const wchar_t* format, ...) override;
    HRESULT __stdcall CreateBuffer(uint32_t capacity, IWBuffer** out) override;

private:
    void* FindInterface(REFIID iid) override;

    ConverterFactory m_makeConverter;
};
