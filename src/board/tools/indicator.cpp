#include "board/tools/indicator.h"

#include "board/document/wb_doc.h"
#include "board/ports/net_doc_processor.h"
#include "board/tools/feedback.h"

namespace {

constexpr LONG kRadius = 8;
constexpr COLORREF kColor = RGB(255, 0, 0);
constexpr DWORD kQuietTimeMs = 200;
// The page and the dot are scaled apart, so they can round apart.
constexpr int kRoundingPixels = 1;

void DrawFadingDot(Gdiplus::Graphics& graphics, const RECT& square) {
    const Gdiplus::Rect bounds = ToRect(square);
    Gdiplus::GraphicsPath path;
    path.AddEllipse(bounds);
    Gdiplus::PathGradientBrush brush(&path);
    brush.SetCenterColor(ToColor(kColor));
    const Gdiplus::Color rim = ToColor(kColor, 0);
    int count = 1;
    brush.SetSurroundColors(&rim, &count);
    graphics.FillEllipse(&brush, bounds);
}

void DrawPlainDot(HDC dc, const RECT& square) {
    const CBrush red(kColor);
    const ScopedDCState state(dc);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, red);
    SetROP2(dc, R2_MASKPEN);
    Ellipse(dc, square.left, square.top, square.right, square.bottom);
}

}  // namespace

void CIndicator::Attach(const ToolBindings& bindings) {
    CWBTool::Attach(bindings);
    const SIZE size = m_doc->GetRotatedSize(GetRotation());
    m_position = {size.cx / 2, size.cy / 2};
}

void CIndicator::OnMouseMove(POINT point) {
    if (GetTickCount() - m_lastSendTime <= kQuietTimeMs) return;
    const POINT position = ViewToPagePoint(point, Frame::Page);
    if (position == m_position) return;
    m_position = position;
    if (m_netDoc) m_netDoc->SendIndicator(m_board, position);
    m_lastSendTime = GetTickCount();
}

void CIndicator::Draw(Gdiplus::Graphics* graphics, HDC dc) {
    if (!m_visible) return;
    const RECT square = Scaled(GetRect(), GetScale());
    // A peer's position may be anywhere at all, where a gradient cannot be computed.
    if (!Intersects(PageToViewRect(GetRect(), Frame::Page), {0, 0, SHRT_MAX, SHRT_MAX})) return;
    if (graphics)
        DrawFadingDot(*graphics, square);
    else
        DrawPlainDot(dc, square);
}

void CIndicator::SetPosition(POINT position) {
    InvalidateDot();
    m_position = position;
    InvalidateDot();
}

RECT CIndicator::GetRect() const {
    return Inflated(RectBetween(m_position, m_position), kRadius);
}

void CIndicator::SetVisible(bool visible) {
    m_visible = visible;
    InvalidateDot();
}

void CIndicator::InvalidateDot() const {
    InvalidateView(PageToViewRect(GetRect(), Frame::Page), kRoundingPixels);
}
