/*
 * Keeps the one trace sink that the whole module shares. Acquiring asks the context for a provider
 * and the provider for a sink; the sink is stored only on success, so a failed attempt can be
 * repeated.
 */
#include "foundation/trace.h"

#include <utility>

#include "classlib/handles.h"

namespace {

// A bare pointer, because no static destructor may call into the host.
IWTraceSink* g_sink = nullptr;

}  // namespace

HRESULT AcquireHostTrace(IWHostContext* context, const wchar_t* moduleName, uint32_t level, uint32_t output) {
    if (!context || !moduleName) return E_FAIL;
    if (g_sink) return S_OK;

    ComPtr<IWTraceProvider> provider;
    HRESULT result =
        context->QueryInterface(IID_IWTraceProvider, reinterpret_cast<void**>(provider.GetAddressOf()));
    if (FAILED(result)) return result;
    if (!provider) return E_NOINTERFACE;

    IWTraceSink* sink = nullptr;
    result = provider->GetTrace(moduleName, level, output, &sink);
    if (FAILED(result)) return result;
    g_sink = sink;
    return S_OK;
}

void ReleaseHostTrace() {
    // The pointer is cleared before the call, so a Trace made during Release finds no sink.
    if (IWTraceSink* sink = std::exchange(g_sink, nullptr)) sink->Release();
}

void AbandonHostTrace() {
    g_sink = nullptr;
}

IWTraceSink* GetHostTrace() {
    return g_sink;
}
