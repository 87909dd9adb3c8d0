/*
 * Hands the module its services: converters from the factory that was set, a trace sink that is
 * the context itself, and byte buffers of fixed capacity. Each object handed out carries a
 * reference that the caller has to release. Failures go back as result codes, and CreateBuffer
 * turns a lack of memory into one.
 */
#include "host/host_context.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/system.h"

namespace {

// The other end of the session names the size of the shared document, so it cannot be taken on trust.
constexpr uint32_t kMaxBufferBytes = 256 << 20;

// The storage is allocated once and never grows, so a pointer from GetPointer holds for as long as
// the buffer lives. m_length never exceeds its size.
class Buffer : public ComObject<IWBuffer> {
public:
    explicit Buffer(uint32_t capacity) : m_bytes(capacity) {}

    HRESULT __stdcall GetLength(uint32_t* out) override {
        *out = m_length;
        return S_OK;
    }

    // Moves only the mark, so that bytes written through GetPointer can be counted in. No byte is
    // cleared.
    HRESULT __stdcall SetLength(uint32_t length) override {
        if (length > m_bytes.size()) return E_INVALIDARG;
        m_length = length;
        return S_OK;
    }

    HRESULT __stdcall GetCapacity(uint32_t* out) override {
        *out = static_cast<uint32_t>(m_bytes.size());
        return S_OK;
    }

    HRESULT __stdcall GetPointer(uint8_t** out) override {
        *out = m_bytes.data();
        return S_OK;
    }

    HRESULT __stdcall Append(const void* data, uint32_t length) override {
        // Compared with the room left, as adding the lengths could overflow. With 8 of 10 bytes
        // used, 3 more are refused and nothing is copied.
        if (length > m_bytes.size() - m_length) return E_INVALIDARG;
        std::copy_n(static_cast<const uint8_t*>(data), length, m_bytes.begin() + m_length);
        m_length += length;
        return S_OK;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_length = 0;
};

}  // namespace

HRESULT HostContext::CreateInstance(const CLSID* classId, const IID* iid, IUnknown* /*outer*/, void** out) {
    if (*classId != CLSID_DocumentConverter || !m_makeConverter) return REGDB_E_CLASSNOTREG;
    // The temporary pointer holds the converter until QueryInterface has taken a reference for the
    // caller. If the interface is refused, the converter ends here.
    return m_makeConverter()->QueryInterface(*iid, out);
}

HRESULT HostContext::GetTrace(const wchar_t* /*name*/, uint32_t /*level*/, uint32_t /*output*/,
                              IWTraceSink** out) {
    *out = this;
    AddRef();
    return S_OK;
}

HRESULT HostContext::Trace(const wchar_t* format, ...) {
    // _vsnwprintf writes no terminator when it cuts a text, so the last character, never offered
    // to it, stays zero.
    wchar_t line[1024]{};
    va_list arguments;
    va_start(arguments, format);
    // This is the printf in which %s is a wide text.
    _vsnwprintf(line, std::size(line) - 1, format, arguments);
    va_end(arguments);
    Print(L"trace: " + std::wstring(line));
    return S_OK;
}

HRESULT HostContext::CreateBuffer(uint32_t capacity, IWBuffer** out) try {
    *out = nullptr;
    if (capacity > kMaxBufferBytes) return E_OUTOFMEMORY;
    *out = MakeCom<Buffer>(capacity).Detach();
    return S_OK;
} catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
}

// Each interface has its own place in the object, so the cast must come before the pointer becomes
// void*.
void* HostContext::FindInterface(REFIID iid) {
    if (iid == IID_IWTraceProvider) return static_cast<IWTraceProvider*>(this);
    if (iid == IID_IWBufferAllocator) return static_cast<IWBufferAllocator*>(this);
    return nullptr;
}
