// A top-level window that notes the commands and menu notices posted to it.
#pragma once

#include <vector>

#include "support/pump.h"
#include "window/menus/menu_base.h"

class CommandWindow : public CWnd {
public:
    CommandWindow() {
        CreateEx({L"CommandWindow", 0, true, COLOR_WINDOW},
                 {.style = WS_POPUP | WS_VISIBLE, .rect = {50, 50, 850, 750}});
        SetForegroundWindow(m_hWnd);
        // Handles what creating and activating the window has posted, so that a test starts from a
        // settled window.
        PumpMessages();
    }

    std::vector<WPARAM> commands;
    LPARAM lastData = 0;
    int menuNotices = 0;

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Commands are kept in order of arrival, but lastData holds only the latest one's lParam.
        // Noting a message does not consume it: the base class still gets it.
        if (message == WM_COMMAND) {
            commands.push_back(wParam);
            lastData = lParam;
        }
        if (message == WM_MENUEX_NOTIFY) ++menuNotices;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
