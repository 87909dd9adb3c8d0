// An almost invisible dialog over the whole screen that takes all mouse input until it ends or Esc does. It
// paints the screen as it was before it came, which is all a display without a compositor shows of it.
#pragma once

#include <optional>

#include "board/capture/screen_capture.h"
#include "classlib/dialog.h"
#include "classlib/hot_key.h"

// `percent` is the opacity. False, with nothing changed, on a system without layered windows.
bool SetLayeredTransparency(HWND window, COLORREF colorKey, int percent, bool useColorKey);

class CWndCap : public CDialog {
public:
    // What it paints when the screen could not be read.
    static constexpr COLORREF kColor = RGB(128, 128, 128);

    CWndCap();

protected:
    virtual void OnCapKeyDown(UINT /*key*/) {}
    // Points are in screen coordinates.
    virtual void OnCapLButtonDown(POINT /*point*/) {}
    virtual void OnCapLButtonUp(POINT /*point*/) {}
    virtual void OnCapLButtonDblClk(POINT /*point*/) {}
    virtual void OnCapRButtonDown(POINT /*point*/) {}
    virtual void OnCapRButtonUp(POINT /*point*/) {}
    virtual void OnCapMouseMove(POINT /*point*/) {}
    virtual void OnOtherHotKey(WPARAM /*id*/) {}
    // Draws over the screen's picture, on a context whose origin is the screen's.
    virtual void OnCapPaint(HDC /*dc*/) {}

    bool OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Taken before the overlay runs, with whatever should not be on it out of the way.
    ScreenShot m_screen;

private:
    POINT ToScreen(LPARAM clientPoint) const;
    void OnHotKey(WPARAM id);
    void OnEraseBkgnd(HDC dc);

    std::optional<CHotKey> m_escape;
};
