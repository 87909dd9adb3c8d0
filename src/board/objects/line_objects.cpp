/*
 * Creates, hit-tests and draws shapes that are defined by two points. A press sets both points to
 * the same spot, moves drag the second, and the release fixes it and ends the gesture. Drawing
 * reads the points back scaled: with GDI+ the pen's caps finish the ends, while for GDI the arrow
 * computes its own head.
 */
#include "board/objects/line_objects.h"

#include <cmath>

#include "board/objects/drawing_styles.h"
#include "board/objects/figure.h"

namespace {

// The head that an arrow draws for itself with GDI.
constexpr LONG kHeadLengthInPenWidths = 10;
constexpr double kHeadHalfAngle = 3.1415926 / 14;

void DrawSegment(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen, std::span<const POINT> ends) {
    graphics.DrawLine(&pen, ToFigurePoint(ends[0].x, ends[0].y), ToFigurePoint(ends[1].x, ends[1].y));
}

}  // namespace

ToolResult CTwoPtObject::OnLButtonDown(POINT point) {
    if (!CanStartGesture()) return ToolResult::Discard;
    // Both ends exist from the press on, so a move only has to replace the last one.
    ChangePoints() = {point, point};
    m_creating = true;
    return ToolResult::Continue;
}

ToolResult CTwoPtObject::OnMouseMove(POINT point) {
    // A move without an accepted press is discarded and leaves a finished line alone.
    if (!m_creating || !HasShape()) return ToolResult::Discard;
    ChangePoints().back() = point;
    return ToolResult::Continue;
}

ToolResult CTwoPtObject::OnLButtonUp(POINT point) {
    // The release counts as a last move, so the line ends where the button came up.
    if (OnMouseMove(point) == ToolResult::Discard) return ToolResult::Discard;
    m_creating = false;
    return ToolResult::Commit;
}

bool CTwoPtObject::HitTestRect(const RECT& rect) const {
    return HasShape() && SegmentHitsRect(rect, GetPoints()[0], GetPoints()[1], GetLineWidth());
}

bool CTwoPtObject::HitTestPoint(POINT point) const {
    // A point spans an empty rectangle, so it is grown by 1 each way: (10, 10) tests 9 to 11.
    return HitTestRect(Inflated(RectBetween(point, point), 1));
}

void CLineObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC /*dc*/, Scale scale) const {
    Gdiplus::Pen pen(ToColor(GetLineColor()), GetPenWidth(scale));
    if (!ApplyLineStyle(pen, scale)) return;
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    DrawSegment(graphics, pen, GetScaledPoints(scale));
}

void CArrowObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC /*dc*/, Scale scale) const {
    Gdiplus::Pen pen(ToColor(GetLineColor()), GetPenWidth(scale));
    if (!ApplyLineStyle(pen, scale)) return;
    pen.SetEndCap(Gdiplus::LineCapArrowAnchor);
    DrawSegment(graphics, pen, GetScaledPoints(scale));
}

void CArrowObject::DrawWithGdi(HDC dc, Scale scale) const {
    const CPen pen = CreateGdiPen(scale);
    if (!pen) return;

    const POINT direction = Difference(GetPoints()[1], GetPoints()[0]);
    // With both points equal the angle is 0, so the head points right.
    const double angle = std::atan2(direction.y, direction.x);
    const LONG length = Scaled(GetLineWidth() * kHeadLengthInPenWidths, scale);
    const POINT tip = Scaled(GetPoints()[1], scale);
    // Steps back from the tip, against the arrow's direction.
    const auto barb = [&](double toward) {
        return Difference(tip, {static_cast<LONG>(length * std::cos(toward)),
                                static_cast<LONG>(length * std::sin(toward))});
    };
    // For width 2 at full scale, from (0, 0) to (100, 0), the length is 20 and the barbs land at
    // (81, 4) and (81, -4).
    const POINT head[] = {barb(angle - kHeadHalfAngle), barb(angle + kHeadHalfAngle), tip};
    // The shaft stops midway between the barbs, (81, 0) in that example, so that a thick pen does
    // not blunt the tip.
    const POINT shaft[] = {Scaled(GetPoints()[0], scale), Scaled(Sum(head[0], head[1]), {1, 2})};

    const CBrush brush(GetLineColor());
    // Declared after the pen and brush, so these selections end before either is destroyed.
    const ScopedSelect selectedPen(dc, pen);
    const ScopedSelect selectedBrush(dc, brush);
    Polyline(dc, shaft, std::size(shaft));
    Polygon(dc, head, std::size(head));
}

LONG CArrowObject::GetOvershoot() const {
    return GetLineWidth() * kHeadLengthInPenWidths;
}
