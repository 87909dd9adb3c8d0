// A hidden window that brings one message from any thread onto ours.
#pragma once

#include <functional>

#include "classlib/wnd.h"

class CNotifyWindow : public CWnd {
public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

    CNotifyWindow(UINT message, Handler handler) : m_message(message), m_handler(std::move(handler)) {}

    // Succeeds at once when the window exists already.
    bool Create(const wchar_t* className, const wchar_t* title) {
        return m_hWnd ||
               CreateEx(
                   {.name = className, .style = CS_HREDRAW | CS_VREDRAW, .backgroundColor = COLOR_WINDOW},
                   {.exStyle = WS_EX_TOOLWINDOW, .title = title, .style = WS_POPUP, .rect = {0, 0, 1, 1}});
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return message == m_message ? m_handler(wParam, lParam) : CWnd::WindowProc(message, wParam, lParam);
    }

private:
    UINT m_message;
    Handler m_handler;
};
