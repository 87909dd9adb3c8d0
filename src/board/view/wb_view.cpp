#include "board/view/wb_view.h"

#include <algorithm>

#include "board/ports/multi_wb_controler.h"

namespace {

constexpr SIZE kInitialDocSize{800, 600};
constexpr int64_t kWhole = 100;

// The least percentage that a follower turns into this position or beyond, so that the two meet where
// the position is one that a percentage gives.
LONG ToPercent(LONG position, LONG total) {
    return total > 0 ? static_cast<LONG>((position * kWhole + total - 1) / total) : 0;
}

POINT FromPercent(POINT percent, SIZE total) {
    const auto part = [](LONG share, LONG length) {
        return static_cast<LONG>(std::clamp<int64_t>(share, 0, kWhole) * length / kWhole);
    };
    return {part(percent.x, total.cx), part(percent.y, total.cy)};
}

}  // namespace

bool CWBView::Create(HWND parent, const RECT& rect) {
    // The class has no cursor, because the tools set theirs at every move.
    if (!CreateEx({.name = L"WBView", .style = CS_DBLCLKS},
                  {.style = WS_CHILD | WS_CLIPCHILDREN, .rect = rect, .parent = parent})) {
        return false;
    }
    SetDocSize(kInitialDocSize);
    return true;
}

CBitmap CWBView::GetImage() {
    const SIZE client = GetClientSize();
    const SIZE document = GetDocSize();
    const RECT visible =
        RectAt(GetScrollPosition(), {std::min(client.cx, document.cx), std::min(client.cy, document.cy)});
    if (IsRectEmpty(&visible)) return {};

    CBitmapDC image(CClientDC(nullptr), SizeOf(visible));
    if (!image) return {};
    SetViewportOrgEx(image, -visible.left, -visible.top, nullptr);
    if (m_controler) m_controler->Draw(m_board, image, visible);
    return image.TakeBitmap();
}

void CWBView::SetDocSize(SIZE size) {
    SetScrollSizes(size);
    PlaceDocument();
    Invalidate();
}

POINT CWBView::GetScrollOrigin() const {
    const POINT position = GetScrollPosition();
    return {position.x - m_centringOffset.x, position.y - m_centringOffset.y};
}

void CWBView::ReportScroll() {
    if (!m_controler) return;
    const POINT position = GetScrollPosition();
    const SIZE total = GetDocSize();
    m_controler->SetScroll(m_board, {ToPercent(position.x, total.cx), ToPercent(position.y, total.cy)});
}

void CWBView::ScrollToPercent(POINT percent) {
    ScrollTo(FromPercent(percent, GetDocSize()));
    if (!IsWindowVisible(m_hWnd)) m_awaitedPercent = percent;
}

void CWBView::ScrollTo(POINT position) {
    m_awaitedPercent.reset();
    ScrollToPosition(position);
}

LRESULT CWBView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: OnEraseBkgnd(reinterpret_cast<HDC>(wParam)); return TRUE;
    case WM_GETDLGCODE: return CScrollView::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: ForwardInput(message, wParam, lParam); break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != m_hWnd && m_controler) m_controler->OnCaptureLost(m_board);
        break;
    case WM_CANCELMODE:
        if (m_controler) m_controler->OnCaptureLost(m_board);
        break;
    }
    return CScrollView::WindowProc(message, wParam, lParam);
}

void CWBView::OnDraw(HDC dc) {
    m_awaitedPercent.reset();
    if (!m_controler) return;

    OffsetViewportOrgEx(dc, m_centringOffset.x, m_centringOffset.y, nullptr);
    const RECT document = RectAt({}, GetDocSize());
    RECT area{};
    GetClipBox(dc, &area);
    if (!IntersectRect(&area, &area, &document)) return;

    const CMemDC buffer(dc, area);
    const HDC target = buffer ? static_cast<HDC>(buffer) : dc;
    IntersectClipRect(target, area.left, area.top, area.right, area.bottom);
    m_controler->Draw(m_board, target, area);
}

// A fitted page follows the window first. The other way round, bars would flash up at every shrinking.
void CWBView::OnSize() {
    if (m_controler) m_controler->OnViewResized(m_board);
    const SIZE fitted = GetClientSize();
    CScrollView::OnSize();
    if (m_controler && GetClientSize() != fitted) m_controler->OnViewResized(m_board);
    PlaceDocument();
}

// Page and thumb moves are reported by the SB_ENDSCROLL that ends them.
void CWBView::OnScroll(int bar, WPARAM request) {
    const UINT code = LOWORD(request);
    if (code == SB_LINEUP || code == SB_LINEDOWN || code == SB_ENDSCROLL) ReportScroll();
    CScrollView::OnScroll(bar, request);
}

// Followers are told where the notch left the view, not where it found it. A notch comes to rest on a
// whole percentage, which followers of a view of the same size reach to the pixel.
bool CWBView::OnMouseWheel(int delta, UINT keys) {
    if (delta == 0) return CScrollView::OnMouseWheel(delta, keys);
    CScrollView::OnScroll(SB_VERT, delta < 0 ? SB_LINEDOWN : SB_LINEUP);
    const bool handled = CScrollView::OnMouseWheel(delta, keys);
    const POINT position = GetScrollPosition();
    const SIZE total = GetDocSize();
    ScrollToPosition(FromPercent({ToPercent(position.x, total.cx), ToPercent(position.y, total.cy)}, total));
    ReportScroll();
    return handled;
}

// Grey under the page would flicker through.
void CWBView::OnEraseBkgnd(HDC dc) const {
    const ScopedDCState state(dc);
    const RECT client = GetClientRect();
    if (m_controler) {
        const SIZE document = GetDocSize();
        const RECT page = RectAt(m_centringOffset,
                                 {std::min(document.cx, client.right), std::min(document.cy, client.bottom)});
        ExcludeClipRect(dc, page.left, page.top, page.right, page.bottom);
    }
    FillSolidRect(dc, client, kSurroundColor);
}

void CWBView::ForwardInput(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_controler) return;
    const POINT point = PointFromLParam(lParam);
    switch (message) {
    case WM_KEYDOWN: m_controler->OnKeyDown(m_board, KeyPress::FromMessage(wParam, lParam)); break;
    // The class asks for double clicks, whose second press would otherwise be lost.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: m_controler->OnLButtonDown(m_board, point); break;
    case WM_LBUTTONUP: m_controler->OnLButtonUp(m_board, point); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: m_controler->OnRButtonDown(m_board, point); break;
    case WM_RBUTTONUP: m_controler->OnRButtonUp(m_board, point); break;
    case WM_MOUSEMOVE: m_controler->OnMouseMove(m_board, point); break;
    }
}

// After a change of the window's size or the document's.
void CWBView::PlaceDocument() {
    UpdateCentringOffset();
    if (m_awaitedPercent) ScrollToPosition(FromPercent(*m_awaitedPercent, GetDocSize()));
}

void CWBView::UpdateCentringOffset() {
    const SIZE client = GetClientSize();
    const SIZE document = GetDocSize();
    const POINT offset{std::max(0L, client.cx - document.cx) / 2, std::max(0L, client.cy - document.cy) / 2};
    if (offset == m_centringOffset) return;

    const POINT shift{offset.x - m_centringOffset.x, offset.y - m_centringOffset.y};
    m_centringOffset = offset;
    MoveChildren(shift);
    Invalidate();
}
