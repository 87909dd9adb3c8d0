#include "classlib/call_scope.h"

#include <windows.h>

#include <atomic>
#include <list>

namespace {

struct Deferred {
    void* object;
    void (*destroy)(void*);
};

// Only the thread inside the scopes touches the rest. Others get here through a last Release.
std::atomic<DWORD> g_thread{0};
int g_depth = 0;
bool g_draining = false;
std::list<Deferred> g_deferred;

// A destructor may destroy a window and so open a scope of its own, which must not drain in turn.
void Drain() {
    g_draining = true;
    while (!g_deferred.empty()) {
        const Deferred next = g_deferred.front();
        g_deferred.pop_front();
        next.destroy(next.object);
    }
    g_draining = false;
}

bool ClaimThread() {
    const DWORD self = GetCurrentThreadId();
    DWORD holder = 0;
    return g_thread.compare_exchange_strong(holder, self) || holder == self;
}

}  // namespace

CallScope::CallScope() noexcept : m_counted(ClaimThread()) {
    if (m_counted) ++g_depth;
}

CallScope::~CallScope() {
    if (!m_counted || --g_depth > 0 || g_draining) return;
    Drain();
    g_thread = 0;
}

void CallScope::Defer(void* object, void (*destroy)(void*)) noexcept {
    if (g_thread != GetCurrentThreadId() || g_depth == 0) {
        destroy(object);
        return;
    }
    try {
        g_deferred.push_back({object, destroy});
    } catch (const std::bad_alloc&) {
        // A leak is safer than freeing what a caller may still use.
    }
}
