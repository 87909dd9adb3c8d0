// Keeps objects alive while our own code may still be using them further up the stack.
//
// A notification to the host or a modal loop can close a board, or release the whole component, under
// the code that made the call. So every way in (a window procedure, a component operation) opens a
// CallScope, and whatever can be dropped in this way is owned by a DeferredPtr. Its owner shuts it down
// at once, but its memory lasts until the outermost scope ends. After such a call a pointer is therefore
// still good, and all that is left to do is to look again whether the object is still in service.
#pragma once

#include <memory>
#include <utility>

class CallScope {
public:
    CallScope() noexcept;
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    // Deletes when this thread's outermost scope ends, in the order asked; at once when none is open.
    template <class T>
    static void DeleteLater(T* object) noexcept {
        Defer(object, [](void* deferred) { delete static_cast<T*>(deferred); });
    }

private:
    static void Defer(void* object, void (*destroy)(void*)) noexcept;

    bool m_counted;
};

struct DeferredDelete {
    template <class T>
    void operator()(T* object) const noexcept {
        CallScope::DeleteLater(object);
    }
};

template <class T>
using DeferredPtr = std::unique_ptr<T, DeferredDelete>;

template <class T, class... Args>
DeferredPtr<T> MakeDeferred(Args&&... args) {
    return DeferredPtr<T>(new T(std::forward<Args>(args)...));
}
