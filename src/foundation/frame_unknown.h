// What the module's components share: identity, lifetime, creation, and the border that no exception
// crosses on its way to the host.
#pragma once

#include <atomic>
#include <new>
#include <type_traits>

#include "classlib/call_scope.h"
#include "foundation/trace.h"
#include "zelo/module.h"

namespace FRAMEWORKSDK {

// The framework objects that are constructed and not yet destroyed.
uint32_t GetModuleObjectCount();
bool HasModuleObjects();

// Hands `object` out with a reference of its own.
HRESULT GetInterface(IUnknown* object, void** out);

// Counts as a live object of the module.
class CFrameBaseObject {
public:
    CFrameBaseObject(const CFrameBaseObject&) = delete;
    CFrameBaseObject& operator=(const CFrameBaseObject&) = delete;

protected:
    // The name is not kept.
    explicit CFrameBaseObject(const wchar_t* name);
    ~CFrameBaseObject();
};

// An aggregatable object. A last Release from inside one of our own calls, such as a notification, takes
// effect when that call is over.
class CFrameUnknown : public INonDelegatingUnknown, public CFrameBaseObject {
public:
    CFrameUnknown(const wchar_t* name, IUnknown* outer, IWHostContext* context);

    // Answers IID_IUnknown alone. A component answers its own ids with GetInterface, and passes the rest on.
    HRESULT __stdcall NonDelegatingQueryInterface(REFIID iid, void** out) override;
    ULONG __stdcall NonDelegatingAddRef() override;
    ULONG __stdcall NonDelegatingRelease() override;
    virtual ~CFrameUnknown() = default;

    // The outer object, or without one the non-delegating unknown.
    IUnknown* GetOwner() const { return m_owner; }
    IWHostContext* GetHostContext() const { return m_context; }

protected:
    HRESULT OwnerQueryInterface(REFIID iid, void** out);
    ULONG OwnerAddRef();
    ULONG OwnerRelease();

private:
    IUnknown* AsUnknown();

    IUnknown* m_owner;
    std::atomic<ULONG> m_references{0};
    IWHostContext* m_context;
};

// The base of a component with these host interfaces. Their IUnknown is the owner's.
template <class... Interfaces>
class CFrameComponent : public Interfaces..., public CFrameUnknown {
public:
    using CFrameUnknown::CFrameUnknown;

    HRESULT __stdcall QueryInterface(REFIID iid, void** out) final { return OwnerQueryInterface(iid, out); }
    ULONG __stdcall AddRef() final { return OwnerAddRef(); }
    ULONG __stdcall Release() final { return OwnerRelease(); }
};

// Runs the body of an operation that answers a result code. A body that returns nothing answers S_OK.
template <class Body>
HRESULT RunOperation(const Body& body) noexcept {
    const CallScope scope;
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return S_OK;
        } else {
            static_assert(std::is_same_v<decltype(body()), HRESULT>, "use RunOperationOr");
            return body();
        }
    } catch (const std::bad_alloc&) {
        Trace(L"An operation ran out of memory.\n");
        return E_OUTOFMEMORY;
    } catch (const std::exception& failure) {
        Trace(L"An operation failed: %S.\n", failure.what());
        return E_FAIL;
    } catch (...) {
        Trace(L"An operation failed.\n");
        return E_FAIL;
    }
}

// The same for an operation that answers a value: `fallback` when the body throws.
template <class Result, class Body>
Result RunOperationOr(Result fallback, const Body& body) noexcept {
    Result result = fallback;
    RunOperation([&] { result = body(); });
    return result;
}

// The creator of a component that is constructed from (IUnknown* outer, IWHostContext* context).
template <class Component>
INonDelegatingUnknown* __stdcall CreateComponent(IUnknown* outer, IWHostContext* context, HRESULT* result) {
    if (!result) return nullptr;
    Component* component = nullptr;
    // Its last Release deletes it.
    *result = context ? RunOperation([&] { component = new Component(outer, context); }) : E_FAIL;
    return component;
}

}  // namespace FRAMEWORKSDK
