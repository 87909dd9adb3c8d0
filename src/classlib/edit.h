// The system's edit control.
#pragma once

#include "classlib/wnd.h"

class CEdit : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
        return CreateControl(L"EDIT", {.style = style | WS_CHILD, .rect = rect, .parent = parent, .id = id});
    }

    bool CanUndo() const { return Send(EM_CANUNDO) != 0; }
    bool IsReadOnly() const { return (GetWindowLongW(m_hWnd, GWL_STYLE) & ES_READONLY) != 0; }

    struct Selection {
        DWORD start = 0;
        DWORD length = 0;
    };

    Selection GetSelection() const {
        DWORD start = 0;
        DWORD end = 0;
        Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end - start};
    }
    bool HasSelection() const { return GetSelection().length != 0; }

    // Wrapped lines count too.
    int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }

    // The part of the client area that the text is laid out in.
    RECT GetFormatRect() const {
        RECT rect{};
        Send(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
        return rect;
    }

    // The character's top-left corner, in client coordinates.
    POINT PosFromChar(size_t index) const { return PointFromLParam(Send(EM_POSFROMCHAR, index)); }

    // The client width between the two margins.
    int GetLineWidth() const {
        const LRESULT margins = Send(EM_GETMARGINS);
        return Width(GetClientRect()) - LOWORD(margins) - HIWORD(margins);
    }
};
