/*
 * Shows a status text, a percentage and a row of running dots side by side. The setters store what
 * they are given and invalidate the window, and the drawing happens in WM_PAINT, off screen.
 * WM_SIZE works out the three areas that the drawing uses. A timer, started by Create and ended by
 * StopTimer, moves the dots on.
 */
#include "window/status_tool_bar.h"

#include "classlib/gdi.h"
#include "foundation/lan_text.h"
#include "window/skin_images.h"

namespace {

// The three colours have equal channels, so the byte order of a COLORREF does not matter.
constexpr COLORREF kFrameColor = 0xBEBEBE;
constexpr COLORREF kBackgroundColor = 0xEBEBEB;
constexpr COLORREF kTextColor = 0;

constexpr int kLeftMargin = 10;
constexpr int kProgressWidth = 90;

constexpr UINT_PTR kDotsTimer = 1000;
constexpr UINT kDotsPeriodMs = 500;
constexpr size_t kMaxDots = 5;

void DrawLine(HDC dc, const std::wstring& text, const RECT& area) {
    // DT_NOPREFIX makes an ampersand in the text appear as itself.
    DrawTextLine(dc, text, area, GetSharedToolbarFont(), kTextColor, DT_NOPREFIX);
}

}  // namespace

bool WBStatusToolBar::Create(HWND parent) {
    if (!CreateEx(
            {.name = L"STATUSTOOLBAREX", .style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, .arrowCursor = true},
            {.title = L"StatusBar", .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, .parent = parent})) {
        return false;
    }
    SetTimer(m_hWnd, kDotsTimer, kDotsPeriodMs, nullptr);
    return true;
}

void WBStatusToolBar::StopTimer() const {
    if (m_hWnd) KillTimer(m_hWnd, kDotsTimer);
}

void WBStatusToolBar::SetStatusText(const std::wstring& text) {
    m_statusText = text;
    Invalidate(false);
}

void WBStatusToolBar::SetProgress(int percent) {
    m_percent = percent;
    if (percent >= 0) m_dotsShown = percent < 100;
    Invalidate(false);
}

LRESULT WBStatusToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: RecalcLayout(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return TRUE;  // OnPaint covers every pixel.
    case WM_TIMER: OnTimer(wParam); return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void WBStatusToolBar::RecalcLayout() {
    const SIZE client = SizeOf(GetClientRect());
    // A client 900 wide gives the text 10 to 610, the progress 610 to 700 and the dots 700 to 900.
    // At 300 or less the dots have no room left.
    m_statusArea = RectAt({kLeftMargin, 0}, {client.cx * 2 / 3, client.cy});
    m_progressArea = RectAt({m_statusArea.right, 0}, {kProgressWidth, client.cy});
    m_dotsArea = {m_progressArea.right, 0, client.cx, client.cy};
}

void WBStatusToolBar::OnPaint() const {
    const CPaintDC target(m_hWnd);
    const RECT client = GetClientRect();
    const CMemDC dc(target, client, kBackgroundColor);
    if (!dc) return;
    FillSolidRect(dc, RectAt({}, {1, client.bottom}), kFrameColor);
    DrawContent(dc);
}

void WBStatusToolBar::DrawContent(HDC dc) const {
    if (m_statusText.empty()) return;
    DrawLine(dc, m_statusText, m_statusArea);
    // Tests whether a number was ever set, not its value, so 0 is drawn too.
    if (m_percent) DrawLine(dc, FillPlaceholder(LanText(TextId::Progress), *m_percent), m_progressArea);
    if (m_dotsShown) DrawLine(dc, std::wstring(m_dotCount, L'.'), m_dotsArea);
}

void WBStatusToolBar::OnTimer(UINT_PTR timer) {
    if (timer != kDotsTimer) return;
    // Runs from 1 to 5 and back to 1. It counts on while the dots are hidden.
    m_dotCount = m_dotCount % kMaxDots + 1;
    if (m_dotsShown && !m_statusText.empty()) Invalidate(m_dotsArea, false);
}
