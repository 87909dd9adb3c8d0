// The container's side of an embedded browser control: its place in a window, and its events.
#pragma once

#include <ole2.h>

#include "classlib/com_object.h"

// Called from CBrowserSite::Invoke, which turns an exception thrown here into E_FAIL for the
// control.
class IBrowserEvents {
public:
    // Can come more than once for a page, because the control also reports the frames in it and
    // Invoke passes each report on without looking at its arguments.
    virtual void OnDocumentComplete() = 0;
    // True forbids the window.
    virtual bool OnNewWindow2() = 0;

protected:
    // Protected and not virtual: the site only borrows its listener, and nobody can delete one
    // through this interface.
    ~IBrowserEvents() = default;
};

// One object plays both the site and the frame: GetWindowContext hands out this same object, with
// a reference added for the caller, and gives the window's whole client area to the control.
class CBrowserSite : public ComObject<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame, IDispatch> {
public:
    // The listener has to live until Disconnect. It is kept as a pointer so that it can be
    // cleared, after which Invoke answers DISP_E_MEMBERNOTFOUND to every event.
    CBrowserSite(HWND window, IBrowserEvents& events) : m_window(window), m_events(&events) {}
    // The control may keep its site for longer than the window lives.
    void Disconnect() { m_events = nullptr; }

    // IOleClientSite
    HRESULT __stdcall SaveObject() override { return E_NOTIMPL; }
    HRESULT __stdcall GetMoniker(DWORD, DWORD, IMoniker** out) override { return Nothing(out, E_NOTIMPL); }
    HRESULT __stdcall GetContainer(IOleContainer** out) override { return Nothing(out, E_NOINTERFACE); }
    HRESULT __stdcall ShowObject() override { return S_OK; }
    HRESULT __stdcall OnShowWindow(BOOL) override { return S_OK; }
    HRESULT __stdcall RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    HRESULT __stdcall GetWindow(HWND* out) override;
    HRESULT __stdcall ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT __stdcall CanInPlaceActivate() override { return S_OK; }
    HRESULT __stdcall OnInPlaceActivate() override { return S_OK; }
    HRESULT __stdcall OnUIActivate() override { return S_OK; }
    HRESULT __stdcall GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                       RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) override;
    HRESULT __stdcall Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT __stdcall OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT __stdcall OnInPlaceDeactivate() override { return S_OK; }
    HRESULT __stdcall DiscardUndoState() override { return S_OK; }
    HRESULT __stdcall DeactivateAndUndo() override { return S_OK; }
    // Accepted without acting on it: the rectangle that the control asks for is not applied.
    HRESULT __stdcall OnPosRectChange(const RECT*) override { return S_OK; }

    // IOleInPlaceFrame: we have no room for the control's menus, toolbars or status texts.
    HRESULT __stdcall GetBorder(RECT*) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT __stdcall RequestBorderSpace(const RECT*) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT __stdcall SetBorderSpace(const RECT*) override { return S_OK; }
    HRESULT __stdcall SetActiveObject(IOleInPlaceActiveObject*, const wchar_t*) override { return S_OK; }
    HRESULT __stdcall InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return E_NOTIMPL; }
    HRESULT __stdcall SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT __stdcall RemoveMenus(HMENU) override { return S_OK; }
    HRESULT __stdcall SetStatusText(const wchar_t*) override { return S_OK; }
    HRESULT __stdcall EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the control that the key was not used here, where S_OK would claim it as
    // handled.
    HRESULT __stdcall TranslateAccelerator(MSG*, WORD) override { return S_FALSE; }

    // IDispatch, which is also the sink of DWebBrowserEvents2.
    HRESULT __stdcall GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT __stdcall GetTypeInfo(UINT, LCID, ITypeInfo** out) override { return Nothing(out, E_NOTIMPL); }
    // No names are looked up, since the events reach Invoke by their numbers.
    HRESULT __stdcall GetIDsOfNames(REFIID, wchar_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT __stdcall Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                             UINT*) override;

private:
    template <class T>
    static HRESULT Nothing(T** out, HRESULT result) {
        // A caller may look at the pointer in spite of the failure code, so it must not be left
        // uninitialised.
        if (out) *out = nullptr;
        return result;
    }

    // Each answer is cast to its exact base before it becomes a void pointer, because the bases
    // lie at different addresses in the object. IOleWindow is a base of both the site and the
    // frame, and the site answers for it.
    void* FindInterface(REFIID iid) override;

    HWND m_window;
    // Null once disconnected.
    IBrowserEvents* m_events;
};
