// A window with a sunken edge that holds bars and a view.
#pragma once

#include "classlib/wnd.h"

class CFrameWnd : public CWnd {
protected:
    // The control id of the view that fills the frame.
    static constexpr UINT kFirstPaneId = 59648;

    // Starts with an empty rectangle.
    bool Create(DWORD style, HWND parent) {
        return CreateEx({.name = L"ZeloFrame",
                         .style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                         .arrowCursor = true,
                         .backgroundColor = COLOR_WINDOW},
                        {.exStyle = WS_EX_CLIENTEDGE, .style = style, .parent = parent});
    }
};
