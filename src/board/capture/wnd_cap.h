// An almost invisible dialog over the whole screen that takes all mouse input until it ends or Esc does.
#pragma once

#include <optional>

#include "classlib/dialog.h"
#include "classlib/hot_key.h"

// `percent` is the opacity. False, with nothing changed, on a system without layered windows.
bool SetLayeredTransparency(HWND window, COLORREF colorKey, int percent, bool useColorKey);

class CWndCap : public CDialog {
public:
    // What it paints, which a display without a compositor shows in full.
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

    bool OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    POINT ToScreen(LPARAM clientPoint) const;
    void OnHotKey(WPARAM id);

    std::optional<CHotKey> m_escape;
};
