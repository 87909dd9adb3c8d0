// Reference counting for a plain COM object, one that is never aggregated.
#pragma once

#include <atomic>

#include "classlib/handles.h"

template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    virtual ~ComObject() = default;

    HRESULT __stdcall QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = iid == IID_IUnknown ? Identity<Interfaces...>() : FindInterface(iid);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG __stdcall AddRef() override { return ++m_references; }

    ULONG __stdcall Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

protected:
    // This object as the interface with that id, or null.
    virtual void* FindInterface(REFIID /*iid*/) { return nullptr; }

private:
    template <class First, class...>
    void* Identity() {
        return static_cast<First*>(this);
    }

    std::atomic<ULONG> m_references = 0;
};

template <class T, class... Args>
ComPtr<T> MakeCom(Args&&... args) {
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}
