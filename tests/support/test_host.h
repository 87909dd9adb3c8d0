// The host context, with its trace and buffer services, for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/stand_in.h"
#include "zelo/host_context.h"

class TestTraceSink : public StandIn<IWTraceSink> {
public:
    HRESULT __cdecl Trace(const wchar_t* format, ...) override;

    std::vector<std::wstring> lines;  // Formatted, with their newlines.
};

class TestTraceProvider : public StandIn<IWTraceProvider> {
public:
    struct Request {
        std::wstring name;
        uint32_t level;
        uint32_t output;
        bool operator==(const Request&) const = default;
    };

    explicit TestTraceProvider(TestTraceSink& sink) : StandIn(IID_IWTraceProvider), m_sink(sink) {}
    HRESULT __stdcall GetTrace(const wchar_t* name, uint32_t level, uint32_t output,
                               IWTraceSink** out) override;

    bool fails = false;
    std::vector<Request> requests;

private:
    TestTraceSink& m_sink;
};

class TestBufferAllocator : public StandIn<IWBufferAllocator> {
public:
    TestBufferAllocator() : StandIn(IID_IWBufferAllocator) {}
    HRESULT __stdcall CreateBuffer(uint32_t capacity, IWBuffer** out) override;

    bool fails = false;
    uint32_t maxCapacity = 64 << 20;
    std::vector<uint32_t> requests;  // The capacities asked for, refused ones included.
    int liveBuffers = 0;
};

// Must outlive whatever it is handed to.
class TestHost : public StandIn<IWHostContext> {
public:
    ~TestHost() override;

    HRESULT __stdcall QueryInterface(REFIID iid, void** out) override;
    HRESULT __stdcall CreateInstance(const CLSID* classId, const IID* iid, IUnknown* outer,
                                     void** out) override;

    // Sends the traces of the code linked into this program to `trace`, as a create-instance would.
    void CaptureTrace();
    // References on the context, the provider and the allocator, plus live buffers. Not those on the sink,
    // which the module keeps until it unloads.
    int OutstandingReferences() const;

    TestTraceSink trace;
    TestTraceProvider traceProvider{trace};
    TestBufferAllocator allocator;
    bool offersTrace = true;
    bool offersAllocator = true;
    // Without it no host component can be made.
    std::function<HRESULT(const CLSID& classId, const IID& iid, void** out)> createInstance;
};
