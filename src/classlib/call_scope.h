// Keeps objects alive while our own code may still be using them further up the stack.
//
// A notification to the host or a modal loop can close a board, or release the whole component, under
// the code that made the call. So every way in (a window procedure, a component operation) opens a
// CallScope, and whatever can be dropped in this way is owned by a DeferredPtr. Its owner shuts it down
// at once, but its memory lasts until the outermost scope ends. After such a call a pointer is therefore
// still good, and all that is left to do is to look again whether the object is still in service.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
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

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Makes a call that may reach the host or pump messages, then looks again: the one way we do both. The
// caller goes on only when `stillThere` holds afterwards, and it asks by id or handle, never through what
// it held before the call. A call with no result answers whether to go on; one with a result answers it
// in an optional that is empty when the caller must stop, and an optional result comes back unwrapped.
template <class StillThere, class Call>
[[nodiscard]] auto CallOut(const StillThere& stillThere, Call&& call) {
    using Result = std::invoke_result_t<Call>;
    if constexpr (std::is_void_v<Result>) {
        std::forward<Call>(call)();
        return static_cast<bool>(stillThere());
    } else {
        Result result = std::forward<Call>(call)();
        using Answer = std::conditional_t<IsOptional<Result>::value, Result, std::optional<Result>>;
        return stillThere() ? Answer(std::move(result)) : Answer();
    }
}
