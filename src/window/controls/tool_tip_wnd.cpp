/*
 * Shows a line of text in a small popup window sized to fit it. SetTipText stores the text,
 * measures it, and places and shows the window in one step, while ShowTip changes visibility alone
 * and records it. Create has to succeed first, since both return early without a window, and
 * OnPaint draws whatever text was stored last.
 */
#include "window/controls/tool_tip_wnd.h"

#include <algorithm>

#include "classlib/gdi.h"
#include "window/skin_images.h"

namespace {

constexpr WindowClass kWindowClass{L"CToolTipWnd", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, true, COLOR_BTNFACE};
constexpr int kHeight = 20;
constexpr int kMinMargin = 4;
constexpr COLORREF kBackground = RGB(255, 255, 225);
constexpr COLORREF kInk = RGB(0, 0, 0);

// The system font is larger than ours and so leaves a margin, except for characters that it lacks.
int WidthFor(HDC dc, const std::wstring& text) {
    const LONG roomy = GetTextSize(dc, text).cx;
    const ScopedSelect font(dc, GetSharedToolbarFont());
    // If the system font needs 60 pixels and ours 50, the result is max(60, 58) = 60. If both need
    // 50, the added margins win with 58.
    return std::max(roomy, GetTextSize(dc, text).cx + 2 * kMinMargin);
}

}  // namespace

bool CToolTipWnd::Create(HWND owner) {
    return m_hWnd ||
           CreateEx(kWindowClass,
                    {.exStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, .style = WS_POPUP, .parent = owner});
}

void CToolTipWnd::SetTipText(const std::wstring& text, const RECT& anchor) {
    if (text.empty() || !m_hWnd) return;
    m_text = text;
    const int width = WidthFor(CClientDC(m_hWnd), m_text);
    // A new text of the same width leaves the window's size unchanged, and then moving it alone
    // would not repaint the contents.
    Invalidate();
    // The window appears here without m_visible being touched; that flag follows ShowTip.
    SetWindowPos(m_hWnd, HWND_TOPMOST, anchor.right, anchor.bottom, width, kHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CToolTipWnd::ShowTip(bool show) {
    if (!m_hWnd) return;
    m_visible = show;
    // The zeros are placeholders: the flags keep the position and size that SetTipText gave.
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

LRESULT CToolTipWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_KILLFOCUS: ShowTip(false); break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CToolTipWnd::OnPaint() const {
    const CPaintDC paint(m_hWnd);
    const RECT client = GetClientRect();
    const CMemDC dc(paint, client, kBackground);
    Draw3dRect(dc, client, kInk, kInk);
    DrawTextLine(dc, m_text, client, GetSharedToolbarFont(), kInk, DT_CENTER);
}
