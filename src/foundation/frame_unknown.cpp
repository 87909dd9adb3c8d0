#include "foundation/frame_unknown.h"

#include "classlib/wnd.h"

namespace FRAMEWORKSDK {
namespace {

std::atomic<uint32_t> g_objectCount{0};

}  // namespace

uint32_t GetModuleObjectCount() {
    return g_objectCount;
}

bool HasModuleObjects() {
    return GetModuleObjectCount() != 0;
}

HRESULT GetInterface(IUnknown* object, void** out) {
    if (!out) return E_POINTER;
    *out = object;
    object->AddRef();
    return S_OK;
}

CFrameBaseObject::CFrameBaseObject(const wchar_t* /*name*/) {
    ++g_objectCount;
}

CFrameBaseObject::~CFrameBaseObject() {
    // From now on the host may unload us.
    if (--g_objectCount == 0) CWnd::UnregisterClasses();
}

CFrameUnknown::CFrameUnknown(const wchar_t* name, IUnknown* outer, IWHostContext* context)
    : CFrameBaseObject(name), m_owner(outer ? outer : AsUnknown()), m_context(context) {}

HRESULT CFrameUnknown::NonDelegatingQueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *out = AsUnknown();
    NonDelegatingAddRef();
    return S_OK;
}

ULONG CFrameUnknown::NonDelegatingAddRef() {
    return ++m_references;
}

ULONG CFrameUnknown::NonDelegatingRelease() {
    if (const ULONG left = --m_references; left != 0) return left;
    // So that a reference taken and dropped during the destruction does not delete again.
    m_references = 1;
    const CallScope scope;
    CallScope::DeleteLater(this);
    return 0;
}

// The two tables have one shape, which serves a host. We never call through the result ourselves, since
// the compiler may assume that no such IUnknown exists.
IUnknown* CFrameUnknown::AsUnknown() {
    return reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this));
}

HRESULT CFrameUnknown::OwnerQueryInterface(REFIID iid, void** out) {
    return m_owner == AsUnknown() ? NonDelegatingQueryInterface(iid, out) : m_owner->QueryInterface(iid, out);
}

ULONG CFrameUnknown::OwnerAddRef() {
    return m_owner == AsUnknown() ? NonDelegatingAddRef() : m_owner->AddRef();
}

ULONG CFrameUnknown::OwnerRelease() {
    return m_owner == AsUnknown() ? NonDelegatingRelease() : m_owner->Release();
}

}  // namespace FRAMEWORKSDK
