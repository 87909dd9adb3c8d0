// One line of text in a small top-most window that never takes the focus.
#pragma once

#include "classlib/wnd.h"

// Without a window every operation does nothing. The system hands a popup of a child window to that child's
// top-level window, so an owner that is a child has to destroy its tooltip itself.
class CToolTipWnd : public CWnd {
public:
    // True at once when the window exists. The owner may be null.
    bool Create(HWND owner);
    // Shows the text at the anchor's bottom right corner, on the screen. An empty text changes nothing.
    void SetTipText(const std::wstring& text, const RECT& anchor);
    void ShowTip(bool show);

    // What ShowTip was last told.
    bool IsTipVisible() const { return m_visible; }
    const std::wstring& GetTipText() const { return m_text; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint() const;

    std::wstring m_text;
    bool m_visible = false;
};
