// These interfaces have hundreds of operations. Their C form lets us fill in only those that are called.
#define CINTERFACE
#define CONST_VTABLE
#include "support/stand_in_browser.h"

#include <initguid.h>  // No library has the id of IHTMLElementRender.

#include <activscp.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>

namespace {

// The functions in the tables receive a face, which carries no data, so the state they work on is
// kept here. The constructor sets g_browser before it makes any face.
StandInBrowser* g_browser;
DWORD g_registration;
// The site is held with a reference until the next SetClientSite, the sink until Unadvise.
IOleClientSite* g_site;
IDispatch* g_sink;
// Both are null until LoadPage. They are two interfaces of the same script engine, each held with
// its own reference.
IActiveScript* g_engine;
IActiveScriptParse* g_parser;
HWND g_controlWindow;

// Declared early because each face answers through it, while it needs the finished faces to
// answer.
HRESULT Query(REFIID iid, void** out);

template <class Interface>
HRESULT __stdcall QueryFace(Interface*, REFIID iid, void** out) {
    return Query(iid, out);
}

template <class Interface, int kStep>
ULONG __stdcall Count(Interface*) {
    // A step of 1 makes AddRef, one of -1 Release. Nothing is destroyed at 0, since the test owns
    // the browser.
    return g_browser->references += kStep;
}

// Every face belongs to the one object, so all share its identity and count.
template <class Interface, class Table>
Interface* Face(Table table) {
    // Static, so an interface has one table and one face, at the same address on each call, and
    // the pointers handed out stay valid. An operation that FindFace does not name is a null
    // pointer, so it has to be added there before anything calls it.
    static Table filled = table;
    filled.QueryInterface = QueryFace<Interface>;
    filled.AddRef = Count<Interface, 1>;
    filled.Release = Count<Interface, -1>;
    static Interface face{&filled};
    return &face;
}

template <class Interface>
HRESULT Hand(REFIID iid, Interface** out) {
    return Query(iid, reinterpret_cast<void**>(out));
}

// Clears the caller's pointer as well, so that dropping it again does nothing.
template <class Interface>
void Drop(Interface*& held) {
    if (held) held->lpVtbl->Release(held);
    held = nullptr;
}

// Needs the parser that LoadPage makes. An error in the script shows only in the returned HRESULT.
HRESULT Run(const wchar_t* code, DWORD flags, VARIANT* result) {
    EXCEPINFO ignored{};
    return g_parser->lpVtbl->ParseScriptText(g_parser, code, nullptr, nullptr, nullptr, 0, 0, flags, result,
                                             &ignored);
}

void Fire(DISPID event, VARIANT last) {
    // Automation passes arguments in reverse, so the event's last parameter comes first. For
    // NewWindow2 that is Cancel, and the parameter for the new window's object stays empty.
    VARIANT arguments[2] = {last, {}};
    DISPPARAMS params{arguments, nullptr, 2, 0};
    if (!g_sink) return;
    g_sink->lpVtbl->Invoke(g_sink, event, IID{}, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The range holds down, up and double-click of the left, right and middle buttons, so a plain
    // click counts twice. Moves and the wheel lie just outside it.
    const bool isButton = message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK;
    if (isButton || message == WM_KEYDOWN) ++g_browser->inputSeen;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeChild(HWND parent, const RECT& rect) {
    // The right and bottom edges serve as width and height, so `rect` is taken to start at 0, 0.
    const HWND window = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, rect.right,
                                        rect.bottom, parent, nullptr, nullptr, nullptr);
    // A STATIC window normally lets mouse hits through to its parent. With its procedure replaced,
    // it receives them and can count them.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PageProc));
    return window;
}

HRESULT __stdcall SetClientSite(IOleObject*, IOleClientSite* site) {
    // A container passes null to let go of the browser, and then this release is all that happens.
    Drop(g_site);
    g_site = site;
    if (site) site->lpVtbl->AddRef(site);
    return S_OK;
}

HRESULT __stdcall DoVerb(IOleObject*, LONG, MSG*, IOleClientSite*, LONG, HWND parent, const RECT* rect) {
    g_controlWindow = MakeChild(parent, *rect);
    // Placed inside the control's window, which gives the page its depth of two levels and lets
    // Close destroy both windows by destroying the outer one.
    g_browser->pageWindow = MakeChild(g_controlWindow, *rect);
    return S_OK;
}

HRESULT __stdcall Close(IOleObject*, DWORD) {
    DestroyWindow(g_controlWindow);
    return S_OK;
}

HRESULT __stdcall SetObjectRects(IOleInPlaceObject*, const RECT* rect, const RECT*) {
    // Only the size follows `rect`. Each window stays at the corner of its own parent.
    for (const HWND window : {g_controlWindow, g_browser->pageWindow})
        MoveWindow(window, 0, 0, rect->right, rect->bottom, TRUE);
    return S_OK;
}

HRESULT __stdcall FindConnectionPoint(IConnectionPointContainer*, REFIID events, IConnectionPoint** out) {
    return events == DIID_DWebBrowserEvents2 ? Hand(IID_IConnectionPoint, out) : E_FAIL;
}

HRESULT __stdcall Advise(IConnectionPoint*, IUnknown* sink, DWORD* cookie) {
    *cookie = 1;
    // The query checks that the sink knows these events and also takes the reference that Unadvise
    // drops. There is room for one sink, so the cookie is a constant.
    return sink->lpVtbl->QueryInterface(sink, DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&g_sink));
}

HRESULT __stdcall Unadvise(IConnectionPoint*, DWORD) {
    Drop(g_sink);
    return S_OK;
}

HRESULT __stdcall Navigate(IWebBrowser2*, BSTR address, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    // The address is only noted. No document appears until the test calls LoadPage.
    g_browser->addresses.emplace_back(address);
    return S_OK;
}

HRESULT __stdcall GetDocument(IWebBrowser2*, IDispatch** out) {
    *out = nullptr;
    // The engine exists from LoadPage on, so until then the caller gets a null document and
    // S_FALSE, which still passes SUCCEEDED.
    return g_engine ? Hand(IID_IHTMLDocument2, out) : S_FALSE;
}

HRESULT __stdcall PutSilent(IWebBrowser2*, VARIANT_BOOL silent) {
    g_browser->silent = silent == VARIANT_TRUE;
    return S_OK;
}

HRESULT __stdcall GetScript(IHTMLDocument2*, IDispatch** out) {
    // Without an item name the engine gives its global object, whose members include the functions
    // that the page's script defines.
    return g_engine->lpVtbl->GetScriptDispatch(g_engine, nullptr, out);
}

HRESULT __stdcall GetBody(IHTMLDocument2*, IHTMLElement** out) {
    return Hand(IID_IHTMLElement, out);
}

HRESULT __stdcall GetParentWindow(IHTMLDocument2*, IHTMLWindow2** out) {
    return g_browser->hasParentWindow ? Hand(IID_IHTMLWindow2, out) : E_ACCESSDENIED;
}

HRESULT __stdcall ExecScript(IHTMLWindow2*, BSTR code, BSTR language, VARIANT*) {
    // The language must match to the letter, case included. The code runs in the page's own
    // engine, so it sees what the page defined.
    return std::wstring_view(language) == L"JAVAScript" ? Run(code, 0, nullptr) : E_INVALIDARG;
}

HRESULT __stdcall DrawToDC(IHTMLElementRender*, HDC dc) {
    const RECT everything{0, 0, 10000, 10000};
    SetBkColor(dc, StandInBrowser::kPageColor);
    // With no text and ETO_OPAQUE, the call just fills the rectangle with the background colour.
    // The rectangle is larger than a usual target, and the DC clips it.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &everything, nullptr, 0, nullptr);
    return S_OK;
}

HRESULT __stdcall CreateInstance(IClassFactory*, IUnknown*, REFIID iid, void** out) {
    return Query(iid, out);
}

// The ignored parameters are deduced from the table entry being filled, so one template fits
// callbacks of different signatures.
template <HRESULT kResult, class... Ignored>
HRESULT __stdcall Answer(IActiveScriptSite*, Ignored...) {
    return kResult;
}

void* FindFace(REFIID iid) {
    // IUnknown is always answered with this one face, because COM compares that pointer to tell
    // whether two interfaces belong to the same object.
    if (iid == IID_IUnknown || iid == IID_IOleObject) {
        return Face<IOleObject>(
            IOleObjectVtbl{.SetClientSite = SetClientSite, .Close = Close, .DoVerb = DoVerb});
    }
    // The factory is a face of the browser too, so each instance it creates is this same object.
    if (iid == IID_IClassFactory)
        return Face<IClassFactory>(IClassFactoryVtbl{.CreateInstance = CreateInstance});
    if (iid == IID_IOleInPlaceObject)
        return Face<IOleInPlaceObject>(IOleInPlaceObjectVtbl{.SetObjectRects = SetObjectRects});
    if (iid == IID_IConnectionPointContainer) {
        return Face<IConnectionPointContainer>(
            IConnectionPointContainerVtbl{.FindConnectionPoint = FindConnectionPoint});
    }
    if (iid == IID_IConnectionPoint)
        return Face<IConnectionPoint>(IConnectionPointVtbl{.Advise = Advise, .Unadvise = Unadvise});
    if (iid == IID_IWebBrowser2) {
        return Face<IWebBrowser2>(
            IWebBrowser2Vtbl{.Navigate = Navigate, .get_Document = GetDocument, .put_Silent = PutSilent});
    }
    if (iid == IID_IHTMLDocument2) {
        return Face<IHTMLDocument2>(IHTMLDocument2Vtbl{
            .get_Script = GetScript, .get_body = GetBody, .get_parentWindow = GetParentWindow});
    }
    if (iid == IID_IHTMLWindow2) return Face<IHTMLWindow2>(IHTMLWindow2Vtbl{.execScript = ExecScript});
    // These two have nothing but the IUnknown part, which is enough to query onwards from the body
    // to IHTMLElementRender.
    if (iid == IID_IHTMLElement) return Face<IHTMLElement>(IHTMLElementVtbl{});
    if (iid == IID_IHTMLElement2) return Face<IHTMLElement2>(IHTMLElement2Vtbl{});
    if (iid == IID_IHTMLElementRender)
        return Face<IHTMLElementRender>(IHTMLElementRenderVtbl{.DrawToDC = DrawToDC});
    if (iid == IID_IActiveScriptSite) {
        return Face<IActiveScriptSite>(IActiveScriptSiteVtbl{.GetLCID = Answer<E_NOTIMPL>,
                                                             .OnScriptTerminate = Answer<S_OK>,
                                                             .OnStateChange = Answer<S_OK>,
                                                             .OnScriptError = Answer<S_OK>,
                                                             .OnEnterScript = Answer<S_OK>,
                                                             .OnLeaveScript = Answer<S_OK>});
    }
    return nullptr;
}

HRESULT Query(REFIID iid, void** out) {
    *out = FindFace(iid);
    if (!*out) return E_NOINTERFACE;
    ++g_browser->references;
    return S_OK;
}

}  // namespace

StandInBrowser::StandInBrowser() {
    g_browser = this;
    // COM must be initialized on this thread. FindFace adds no reference, so `references` counts
    // only what COM and the callers take.
    CoRegisterClassObject(CLSID_WebBrowser, static_cast<IUnknown*>(FindFace(IID_IClassFactory)),
                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &g_registration);
}

StandInBrowser::~StandInBrowser() {
    CoRevokeClassObject(g_registration);
    // Closing makes the engine let go of its site, a face that still counts on this browser, so it
    // has to happen while the browser exists.
    if (g_engine) g_engine->lpVtbl->Close(g_engine);
    Drop(g_parser);
    Drop(g_engine);
}

void StandInBrowser::LoadPage(const std::wstring& script) {
    CLSID jscript{};
    CLSIDFromProgID(L"JScript", &jscript);
    CoCreateInstance(jscript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                     reinterpret_cast<void**>(&g_engine));
    g_engine->lpVtbl->QueryInterface(g_engine, IID_IActiveScriptParse, reinterpret_cast<void**>(&g_parser));
    // The site has to be in place before the engine is initialized and connected. The script then
    // runs before DocumentComplete is fired, so a handler of that event already finds the page's
    // functions.
    g_engine->lpVtbl->SetScriptSite(g_engine,
                                    static_cast<IActiveScriptSite*>(FindFace(IID_IActiveScriptSite)));
    g_parser->lpVtbl->InitNew(g_parser);
    g_engine->lpVtbl->SetScriptState(g_engine, SCRIPTSTATE_CONNECTED);
    Run(script.c_str(), SCRIPTTEXT_ISVISIBLE, nullptr);
    Fire(DISPID_DOCUMENTCOMPLETE, {});
}

std::wstring StandInBrowser::Evaluate(const std::wstring& expression) {
    VARIANT value{};
    // String() turns the value into text inside the engine: 1 + 2 comes back as "3", and undefined
    // as "undefined". An expression that throws gives an empty text, the same as an empty string
    // would.
    Run((L"String(" + expression + L')').c_str(), SCRIPTTEXT_ISEXPRESSION, &value);
    std::wstring text = value.vt == VT_BSTR && value.bstrVal ? value.bstrVal : L"";
    VariantClear(&value);
    return text;
}

bool StandInBrowser::AskForNewWindow() {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // The sink answers by writing through this pointer. If there is no sink, or it writes nothing,
    // the flag stays VARIANT_FALSE and the window may open.
    VARIANT flag{};
    flag.vt = VT_BOOL | VT_BYREF;
    flag.pboolVal = &cancel;
    Fire(DISPID_NEWWINDOW2, flag);
    return cancel == VARIANT_FALSE;
}
