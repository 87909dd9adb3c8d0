#include "classlib/browser_site.h"

#include <exdisp.h>
#include <exdispid.h>

#include "classlib/call_scope.h"

HRESULT CBrowserSite::GetWindow(HWND* out) {
    *out = m_window;
    return S_OK;
}

HRESULT CBrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                       RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) {
    *frame = this;
    AddRef();
    *document = nullptr;
    GetClientRect(m_window, position);
    *clip = *position;
    *info = {.cb = info->cb, .hwndFrame = m_window};
    return S_OK;
}

HRESULT CBrowserSite::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                             UINT*) try {
    if (!m_events) return DISP_E_MEMBERNOTFOUND;
    // The control's own windows call here, which makes this one more way into our code.
    const CallScope scope;
    switch (member) {
    case DISPID_DOCUMENTCOMPLETE: m_events->OnDocumentComplete(); return S_OK;
    case DISPID_NEWWINDOW2:
        // Arguments come last first, and the last is the cancel flag.
        if (!params || params->cArgs < 1 || params->rgvarg[0].vt != (VT_BOOL | VT_BYREF)) return E_INVALIDARG;
        if (m_events->OnNewWindow2()) *params->rgvarg[0].pboolVal = VARIANT_TRUE;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
} catch (...) {
    // The browser control calls this through COM, across which no exception may pass.
    return E_FAIL;
}

void* CBrowserSite::FindInterface(REFIID iid) {
    if (iid == IID_IOleClientSite) return static_cast<IOleClientSite*>(this);
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) return static_cast<IOleInPlaceSite*>(this);
    if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
        return static_cast<IOleInPlaceFrame*>(this);
    if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) return static_cast<IDispatch*>(this);
    return nullptr;
}
