// The module's failure texts, on their way to the host's trace sink.
#pragma once

#include "zelo/host_context.h"

// Does nothing while a sink is held already.
HRESULT AcquireHostTrace(IWHostContext* context, const wchar_t* moduleName, uint32_t level, uint32_t output);
void ReleaseHostTrace();
// Lets go without a call, for when the process is ending and the sink may be gone already.
void AbandonHostTrace();
// Null until one was acquired.
IWTraceSink* GetHostTrace();

// One line, ending in a newline. %s takes a wide text.
template <class... Args>
void Trace(const wchar_t* format, Args... args) {
    if (IWTraceSink* sink = GetHostTrace()) sink->Trace(format, args...);
}
