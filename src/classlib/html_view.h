// A view that the system's WebBrowser control fills.
#pragma once

#include <ocidl.h>

#include "classlib/browser_site.h"
#include "classlib/view.h"

struct IWebBrowser2;

// On a system without the control the view stays empty, and these operations do nothing.
class CHtmlView : public CView, protected IBrowserEvents {
public:
    CHtmlView();
    ~CHtmlView() override;

    bool HasBrowser() const { return m_browser.Get() != nullptr; }
    void SetSilent(bool silent) const;
    void Navigate(const std::wstring& address) const;
    // Null until a page has been loaded.
    ComPtr<IDispatch> GetHtmlDocument() const;

protected:
    // Down the chain of first children: the window that gets the user's input.
    HWND GetInnermostWindow() const;

    void OnDocumentComplete() override {}
    bool OnNewWindow2() override { return false; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool EmbedBrowser();
    void CloseBrowser();
    void FitBrowser() const;

    ComPtr<CBrowserSite> m_site;
    ComPtr<IOleObject> m_control;
    ComPtr<IWebBrowser2> m_browser;
    ComPtr<IConnectionPoint> m_eventSource;
    DWORD m_eventCookie = 0;
};
