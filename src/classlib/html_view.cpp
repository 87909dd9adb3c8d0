#include "classlib/html_view.h"

#include <exdisp.h>

#include "classlib/variant.h"

CHtmlView::CHtmlView() = default;

CHtmlView::~CHtmlView() {
    DestroyWindow();
}

// Each call holds the browser itself, because it may pump messages that close the view.
void CHtmlView::SetSilent(bool silent) const {
    if (const ComPtr<IWebBrowser2> browser = m_browser)
        browser->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE);
}

void CHtmlView::Navigate(const std::wstring& address) const {
    CVariant none;
    if (const ComPtr<IWebBrowser2> browser = m_browser) {
        browser->Navigate(CVariant(address).bstrVal, &none, &none, &none, &none);
    }
}

ComPtr<IDispatch> CHtmlView::GetHtmlDocument() const {
    ComPtr<IDispatch> document;
    if (const ComPtr<IWebBrowser2> browser = m_browser) browser->get_Document(&document);
    return document;
}

HWND CHtmlView::GetInnermostWindow() const {
    HWND window = m_hWnd;
    while (const HWND child = GetWindow(window, GW_CHILD)) window = child;
    return window;
}

LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (!EmbedBrowser()) CloseBrowser();
        return 0;
    case WM_SIZE: FitBrowser(); return 0;
    case WM_SETFOCUS: SetFocus(GetInnermostWindow()); return 0;
    case WM_DESTROY: CloseBrowser(); return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

bool CHtmlView::EmbedBrowser() {
    m_site = MakeCom<CBrowserSite>(m_hWnd, static_cast<IBrowserEvents&>(*this));
    const RECT client = GetClientRect();
    ComPtr<IConnectionPointContainer> sources;
    return SUCCEEDED(
               CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_control))) &&
           SUCCEEDED(m_control->SetClientSite(m_site.Get())) && SUCCEEDED(m_control.As(&sources)) &&
           SUCCEEDED(sources->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_eventSource)) &&
           SUCCEEDED(m_eventSource->Advise(static_cast<IDispatch*>(m_site.Get()), &m_eventCookie)) &&
           SUCCEEDED(
               m_control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site.Get(), 0, m_hWnd, &client)) &&
           SUCCEEDED(m_control.As(&m_browser));
}

void CHtmlView::CloseBrowser() {
    if (m_site) m_site->Disconnect();
    if (m_eventCookie) m_eventSource->Unadvise(std::exchange(m_eventCookie, 0));
    m_eventSource.Reset();
    m_browser.Reset();
    if (const ComPtr<IOleObject> control = std::move(m_control)) {
        control->Close(OLECLOSE_NOSAVE);
        control->SetClientSite(nullptr);
    }
    m_site.Reset();
}

void CHtmlView::FitBrowser() const {
    ComPtr<IOleInPlaceObject> placed;
    if (!m_control || FAILED(m_control.As(&placed))) return;
    const RECT client = GetClientRect();
    placed->SetObjectRects(&client, &client);
}
