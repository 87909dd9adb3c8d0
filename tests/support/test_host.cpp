/*
 * Plays the host's services and records what is asked of them. The context hands out the trace
 * provider and the buffer allocator through QueryInterface, the provider hands out a sink that
 * keeps formatted lines, and the allocator makes buffers that count themselves. Switches on these
 * objects make a service absent or failing.
 */
#include "support/test_host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "foundation/trace.h"

namespace {

// Lives on the heap: HandOut takes the first reference, and the last Release deletes it. It counts
// itself in the allocator's `liveBuffers`, so the allocator has to outlive it.
class TestBuffer : public StandIn<IWBuffer> {
public:
    // Not zeroed, since a host need not.
    TestBuffer(uint32_t capacity, int& liveCount) : m_bytes(capacity, 0xCD), m_liveCount(liveCount) {
        ++m_liveCount;
    }
    ~TestBuffer() override { --m_liveCount; }

    HRESULT __stdcall GetLength(uint32_t* out) override { return Answer(out, m_length); }
    HRESULT __stdcall GetCapacity(uint32_t* out) override { return Answer(out, m_bytes.size()); }
    HRESULT __stdcall GetPointer(uint8_t** out) override { return Answer(out, m_bytes.data()); }

    HRESULT __stdcall SetLength(uint32_t length) override {
        // Only the length changes. Growing a new buffer to 4 exposes four bytes of 0xCD.
        return length <= m_bytes.size() ? Answer(&m_length, length) : E_INVALIDARG;
    }

    HRESULT __stdcall Append(const void* data, uint32_t length) override {
        // Compared by subtraction, because the 32-bit sum could wrap: 10 + 0xFFFFFFFF is 9 and
        // would seem to fit. The length never exceeds the capacity, so the difference cannot wrap.
        if (length > m_bytes.size() - m_length) return E_INVALIDARG;
        std::copy_n(static_cast<const uint8_t*>(data), length, m_bytes.data() + m_length);
        m_length += length;
        return S_OK;
    }

private:
    // The type comes from `out` alone, so a size_t is converted to the caller's uint32_t.
    template <class T>
    static HRESULT Answer(T* out, std::type_identity_t<T> value) {
        *out = value;
        return S_OK;
    }

    void OnLastRelease() override { delete this; }

    std::vector<uint8_t> m_bytes;
    uint32_t m_length = 0;
    int& m_liveCount;
};

}  // namespace

HRESULT TestTraceSink::Trace(const wchar_t* format, ...) {
    wchar_t line[2048]{};
    va_list arguments;
    va_start(arguments, format);
    // A line that is cut off gets no terminator from this call. The last element, left out of the
    // count, is still zero and ends it.
    _vsnwprintf(line, std::size(line) - 1, format, arguments);
    va_end(arguments);
    lines.emplace_back(line);
    return S_OK;
}

HRESULT TestTraceProvider::GetTrace(const wchar_t* name, uint32_t level, uint32_t output, IWTraceSink** out) {
    requests.push_back({name, level, output});
    return fails ? E_FAIL : m_sink.HandOut(out);
}

HRESULT TestBufferAllocator::CreateBuffer(uint32_t capacity, IWBuffer** out) {
    requests.push_back(capacity);
    *out = nullptr;
    if (fails || capacity > maxCapacity) return E_OUTOFMEMORY;
    return (new TestBuffer(capacity, liveBuffers))->HandOut(out);
}

TestHost::~TestHost() {
    // The sink dies with this host, so the module must not keep it. A trace taken from elsewhere
    // is left alone.
    if (GetHostTrace() == &trace) ReleaseHostTrace();
}

HRESULT TestHost::QueryInterface(REFIID iid, void** out) {
    // A service that is not offered falls through to the base, which answers E_NOINTERFACE.
    if (iid == IID_IWTraceProvider && offersTrace) return traceProvider.HandOut(out);
    if (iid == IID_IWBufferAllocator && offersAllocator) return allocator.HandOut(out);
    return StandIn::QueryInterface(iid, out);
}

HRESULT TestHost::CreateInstance(const CLSID* classId, const IID* iid, IUnknown* /*outer*/, void** out) {
    *out = nullptr;
    return createInstance ? createInstance(*classId, *iid, out) : REGDB_E_CLASSNOTREG;
}

void TestHost::CaptureTrace() {
    ReleaseHostTrace();
    AcquireHostTrace(this, L"tests", 0, 0);
}

int TestHost::OutstandingReferences() const {
    // A live buffer counts once, however many references it has.
    return References() + traceProvider.References() + allocator.References() + allocator.liveBuffers;
}
