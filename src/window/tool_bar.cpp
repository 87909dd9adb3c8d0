/*
 * Runs a row of buttons that are not windows: it finds the button under the mouse, keeps at most
 * one of them hot, and passes clicks to the derived class. A mouse move goes through HitTest to
 * OnMouseMove, which ends the old hover before it starts a new one. Leaving, hiding, disabling,
 * destruction and a failed timer check all end in EndHover. Changes of state invalidate the
 * button's rectangle, and Paint then has the derived class draw off screen.
 */
#include "window/tool_bar.h"

#include <algorithm>

#include "classlib/gdi.h"
#include "foundation/lan_text.h"

namespace {

constexpr COLORREF kGround = RGB(245, 245, 245);
// The system's notice that the mouse left can be lost, and it never comes when the bar is hidden or
// disabled under the mouse, so the hover is also checked on this timer.
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverCheckMs = 100;

// The pointer goes into the list's own storage, so it must not be kept while buttons are added.
template <class Predicate>
WBToolButton* FindIn(WBToolButtonList& buttons, Predicate fits) {
    const auto found = std::ranges::find_if(buttons, fits);
    return found == buttons.end() ? nullptr : &*found;
}

}  // namespace

bool WBToolBar::Create(HWND parent) {
    if (!parent) return false;
    m_commandTarget = parent;
    return CreateEx({m_className, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, true, COLOR_BTNFACE},
                    {.style = WS_CHILD | WS_VISIBLE, .parent = parent});
}

void WBToolBar::ReloadTexts() {
    // The tooltip on show still has the old text. The next mouse move brings it back with the new
    // one.
    EndHover();
    for (WBToolButton& button : m_buttons) button.tooltip = LanText(button.tooltipId);
}

void WBToolBar::SetImages(const SkinImageMap& images) {
    m_skin.SetImages(images);
    Invalidate(false);
}

void WBToolBar::SetHighlightColor(uint32_t color) {
    // 0x85D2F6 becomes RGB(133, 210, 246). Nothing is repainted here, so a new colour appears with
    // the next painting.
    m_highlightColor = RGB(color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF);
}

WBToolButton* WBToolBar::FindButton(int key) {
    return FindIn(m_buttons, [&](const WBToolButton& button) { return button.key == key; });
}

// Disabled buttons are found as well, so the callers check for them.
WBToolButton* WBToolBar::HitTest(POINT point) {
    return FindIn(m_buttons, [&](const WBToolButton& button) {
        return button.visible && !button.separator && PtInRect(&button.rect, point);
    });
}

LRESULT WBToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The temporary paint context lives until the end of the statement, so painting ends after the
    // drawing is done.
    case WM_PAINT: Paint(CPaintDC(m_hWnd), &WBToolBar::Draw); return 0;
    case WM_ERASEBKGND: Paint(reinterpret_cast<HDC>(wParam), &WBToolBar::DrawErased); return TRUE;
    // The base class still gets the message after the click was handled, so this object must exist
    // even if the click destroyed the window.
    case WM_LBUTTONUP: OnLButtonUp(PointFromLParam(lParam)); break;
    case WM_MOUSEMOVE: OnMouseMove(PointFromLParam(lParam)); break;
    case WM_MOUSELEAVE: EndHover(); return 0;
    case WM_SHOWWINDOW:
    case WM_ENABLE:
        if (!wParam) EndHover();
        break;
    case WM_TIMER:
        if (wParam != kHoverTimer) break;
        if (!HoverHolds()) EndHover();
        return 0;
    case WM_DESTROY:
        // The window handle is still valid here, so the timer can be stopped.
        EndHover();
        m_toolTip.DestroyWindow();
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void WBToolBar::AddButton(WBToolButton button) {
    button.tooltip = LanText(button.tooltipId);
    button.hotImage = kHotImage;
    m_buttons.AddButton(std::move(button));
}

void WBToolBar::SetButtonState(WBToolButton& button, uint32_t bits, bool on) const {
    const uint32_t before = button.state;
    button.SetState(bits, on);
    if (button.state != before) InvalidateButton(button);
}

void WBToolBar::SetButtonEnabled(int key, bool enabled) {
    WBToolButton* button = FindButton(key);
    if (!button) return;
    // OnMouseMove does not make a disabled button hot, so the hover must go first. Once enabled
    // again, the button turns hot at the next mouse move.
    if (!enabled && button->IsHot()) EndHover();
    SetButtonState(*button, ToolButtonState::Disabled, !enabled);
}

void WBToolBar::SelectInGroup(int group, int key) {
    const WBToolButton* chosen = FindButton(key);
    if (!chosen || chosen->IsChecked()) return;
    for (WBToolButton& button : m_buttons) {
        // The chosen button is checked even if it belongs to another group. Group -1 would take in
        // the buttons that have no group.
        if (button.key == key || button.group == group) {
            SetButtonState(button, ToolButtonState::Checked, button.key == key);
        }
    }
}

void WBToolBar::PostCommand(UINT command) const {
    if (m_hWnd) PostMessageW(m_commandTarget, WM_COMMAND, command, 0);
}

void WBToolBar::Paint(HDC dc, void (WBToolBar::*draw)(HDC) const) const {
    const CMemDC offScreen(dc, GetClientRect(), kGround);
    // Draw is virtual, and a call through the member pointer still reaches the derived class's
    // override.
    if (offScreen) (this->*draw)(offScreen);
}

void WBToolBar::OnLButtonUp(POINT point) {
    WBToolButton* button = HitTest(point);
    if (button && !button->IsDisabled()) OnButtonClick(*button);
}

void WBToolBar::OnMouseMove(POINT point) {
    WBToolButton* button = HitTest(point);
    if (button && button->IsDisabled()) button = nullptr;
    // Staying on the same button must not restart the tooltip and the timer with each move.
    if (button && button == FindHotButton()) return;
    EndHover();
    if (!button) return;

    TrackMouseLeave();
    SetButtonState(*button, ToolButtonState::Hot, true);
    m_toolTip.Create(m_hWnd);
    m_toolTip.SetTipText(button->tooltip, ToScreen(button->rect));
    SetTimer(m_hWnd, kHoverTimer, kHoverCheckMs, nullptr);
}

void WBToolBar::EndHover() {
    if (m_hWnd) KillTimer(m_hWnd, kHoverTimer);
    if (WBToolButton* hot = FindHotButton()) SetButtonState(*hot, ToolButtonState::Hot, false);
    m_toolTip.ShowTip(false);
}

bool WBToolBar::HoverHolds() {
    const WBToolButton* hot = FindHotButton();
    // A modal dialog disables the root window but not its children, so the root is asked
    // separately.
    if (!hot || hot->IsDisabled() || !IsWindowVisible(m_hWnd) || !IsWindowEnabled(m_hWnd) ||
        !IsWindowEnabled(GetAncestor(m_hWnd, GA_ROOT))) {
        return false;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // Another window may cover the bar at this point.
    if (WindowFromPoint(cursor) != m_hWnd) return false;
    ScreenToClient(m_hWnd, &cursor);
    return PtInRect(&hot->rect, cursor);
}

WBToolButton* WBToolBar::FindHotButton() {
    return FindIn(m_buttons, &WBToolButton::IsHot);
}
