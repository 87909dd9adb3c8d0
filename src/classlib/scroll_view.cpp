#include "classlib/scroll_view.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kPagesInTotal = 10;
constexpr int kLinesInPage = 10;
constexpr UINT kDefaultWheelLines = 3;

int Along(int bar, SIZE size) {
    return bar == SB_HORZ ? size.cx : size.cy;
}

int Along(int bar, POINT point) {
    return bar == SB_HORZ ? point.x : point.y;
}

int64_t PageStep(int total) {
    return std::max(1, total / kPagesInTotal);
}

int64_t LineStep(int total) {
    return std::max(1, total / kPagesInTotal / kLinesInPage);
}

int64_t WheelStep(int total) {
    UINT lines = kDefaultWheelLines;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // The setting for a page at a time is the largest number.
    return lines >= kLinesInPage ? PageStep(total) : lines * LineStep(total);
}

LONG WithinRange(int64_t position, int total, int visible) {
    return static_cast<LONG>(std::clamp<int64_t>(position, 0, std::max(0, total - visible)));
}

void SetBar(HWND window, int bar, bool needed, int total, int visible) {
    const SCROLLINFO info{.cbSize = sizeof(info),
                          .fMask = SIF_RANGE | SIF_PAGE,
                          .nMax = needed ? total - 1 : 0,
                          .nPage = static_cast<UINT>(std::max(1, visible))};
    SetScrollInfo(window, bar, &info, TRUE);
    ShowScrollBar(window, bar, needed);
}

}  // namespace

void CScrollView::SetScrollSizes(SIZE total) {
    m_total = {std::max(0L, total.cx), std::max(0L, total.cy)};
    UpdateBars();
}

void CScrollView::ScrollToPosition(POINT position) {
    const SIZE client = SizeOf(GetClientRect());
    const POINT target{WithinRange(position.x, m_total.cx, client.cx),
                       WithinRange(position.y, m_total.cy, client.cy)};
    if (!m_hWnd || target == m_position) return;

    const POINT shift{m_position.x - target.x, m_position.y - target.y};
    if (shift.x != 0) SetScrollPos(m_hWnd, SB_HORZ, target.x, TRUE);
    if (shift.y != 0) SetScrollPos(m_hWnd, SB_VERT, target.y, TRUE);
    m_position = target;
    if (std::abs(shift.x) < client.cx && std::abs(shift.y) < client.cy) {
        ScrollWindowEx(m_hWnd, shift.x, shift.y, nullptr, nullptr, nullptr, nullptr,
                       SW_INVALIDATE | SW_ERASE);
    } else {
        Invalidate();
    }
    MoveChildren(shift);
}

LRESULT CScrollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_SIZE:
        if (!m_updatingBars) OnSize();
        return 0;
    case WM_HSCROLL: OnScroll(SB_HORZ, wParam); return 0;
    case WM_VSCROLL: OnScroll(SB_VERT, wParam); return 0;
    case WM_MOUSEWHEEL:
        if (OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), GET_KEYSTATE_WPARAM(wParam))) return 0;
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void CScrollView::OnSize() {
    UpdateBars();
}

void CScrollView::OnScroll(int bar, WPARAM request) {
    const int total = Along(bar, m_total);
    const int position = Along(bar, m_position);
    switch (LOWORD(request)) {
    case SB_LINEUP: ScrollAlong(bar, position - LineStep(total)); break;
    case SB_LINEDOWN: ScrollAlong(bar, position + LineStep(total)); break;
    case SB_PAGEUP: ScrollAlong(bar, position - PageStep(total)); break;
    case SB_PAGEDOWN: ScrollAlong(bar, position + PageStep(total)); break;
    case SB_TOP: ScrollAlong(bar, 0); break;
    case SB_BOTTOM: ScrollAlong(bar, total); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollAlong(bar, GetThumbPosition(bar, request)); break;
    }
}

bool CScrollView::OnMouseWheel(int delta, UINT keys) {
    if (keys & (MK_CONTROL | MK_SHIFT)) return false;
    const SIZE client = SizeOf(GetClientRect());
    const int bar = m_total.cy > client.cy ? SB_VERT : SB_HORZ;
    const int total = Along(bar, m_total);
    if (total <= Along(bar, client)) return false;
    ScrollAlong(bar, Along(bar, m_position) - delta * WheelStep(total) / WHEEL_DELTA);
    return true;
}

void CScrollView::MoveChildren(POINT by) const {
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        ::GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        const auto moved = [](int64_t from, LONG distance) {
            return static_cast<int>(std::clamp<int64_t>(from + distance, SHRT_MIN, SHRT_MAX));
        };
        SetWindowPos(child, nullptr, moved(rect.left, by.x), moved(rect.top, by.y), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
}

void CScrollView::OnPaint() {
    const CPaintDC dc(m_hWnd);
    SetViewportOrgEx(dc, -m_position.x, -m_position.y, nullptr);
    OnDraw(dc);
}

void CScrollView::UpdateBars() {
    if (!m_hWnd || m_updatingBars) return;
    const SIZE room = GetSizeWithoutBars();
    const SIZE beside{room.cx - GetSystemMetrics(SM_CXVSCROLL), room.cy - GetSystemMetrics(SM_CYHSCROLL)};
    // One bar may take just the room that made the other unnecessary.
    const bool vertical = m_total.cy > (m_total.cx > room.cx ? beside.cy : room.cy);
    const bool horizontal = m_total.cx > (vertical ? beside.cx : room.cx);

    m_updatingBars = true;
    SetBar(m_hWnd, SB_HORZ, horizontal, m_total.cx, vertical ? beside.cx : room.cx);
    SetBar(m_hWnd, SB_VERT, vertical, m_total.cy, horizontal ? beside.cy : room.cy);
    m_updatingBars = false;
    ScrollToPosition(m_position);
}

SIZE CScrollView::GetSizeWithoutBars() const {
    RECT frame{};
    AdjustWindowRectEx(&frame, GetWindowLongW(m_hWnd, GWL_STYLE), FALSE, GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    const RECT window = GetWindowRect();
    return {Width(window) - Width(frame), Height(window) - Height(frame)};
}

// The message has 16 bits for the position. Beyond them only the bar knows.
int CScrollView::GetThumbPosition(int bar, WPARAM request) const {
    if (Along(bar, m_total) <= USHRT_MAX) return HIWORD(request);
    SCROLLINFO info{.cbSize = sizeof(info), .fMask = SIF_TRACKPOS};
    return GetScrollInfo(m_hWnd, bar, &info) ? info.nTrackPos : Along(bar, m_position);
}

void CScrollView::ScrollAlong(int bar, int64_t position) {
    const LONG target = WithinRange(position, Along(bar, m_total), 0);
    ScrollToPosition(bar == SB_HORZ ? POINT{target, m_position.y} : POINT{m_position.x, target});
    // The paint would wait behind the input of a drag.
    if (m_hWnd) UpdateWindow(m_hWnd);
}
