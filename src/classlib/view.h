// A child window that shows content and takes the keyboard when it is clicked.
#pragma once

#include "classlib/gdi.h"
#include "classlib/wnd.h"

class CView : public CWnd {
protected:
    virtual void OnDraw(HDC /*dc*/) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_PAINT: OnDraw(CPaintDC(m_hWnd)); return 0;
        case WM_MOUSEACTIVATE:
            // A child that has the keyboard, such as an edit box, keeps it.
            if (!IsChild(m_hWnd, GetFocus())) SetFocus(m_hWnd);
            return MA_ACTIVATE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
