// The IUnknown of a host object that a test plays.
#pragma once

#include <windows.h>

#include <unknwn.h>

// Belongs to the test, on its stack or in its fixture. The count is that of the references that others
// hold, so it starts at 0 and should end there.
template <class Interface>
class StandIn : public Interface {
public:
    // Answers IID_IUnknown and `iid`.
    explicit StandIn(const IID& iid = IID_IUnknown) : m_iid(iid) {}
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    virtual ~StandIn() = default;

    int References() const { return m_references; }

    // Hands itself out with a reference.
    template <class Pointer>
    HRESULT HandOut(Pointer** out) {
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

    HRESULT __stdcall QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        return iid == m_iid || iid == IID_IUnknown ? HandOut(out) : E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override { return ++m_references; }
    ULONG __stdcall Release() override {
        const int left = --m_references;
        if (left == 0) OnLastRelease();
        return left;
    }

protected:
    // One that was made on the heap deletes itself here.
    virtual void OnLastRelease() {}

private:
    IID m_iid;
    int m_references = 0;
};
