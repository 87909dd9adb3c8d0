/*
 * Collects a free-hand stroke from the mouse and draws it as a smooth curve. A press adds the
 * first point and sets m_creating, moves add points that lie far enough apart, and the release
 * adds an end and commits; without a press, moves and releases are discarded. The pencil and the
 * highlighter share DrawCurve and differ in opacity, and under GDI in the raster operation.
 */
#include "board/objects/stroke_objects.h"

#include <cmath>

#include "board/objects/drawing_limits.h"
#include "board/objects/drawing_styles.h"
#include "board/objects/figure.h"
#include "board/objects/object_factory.h"

namespace {

constexpr int kShortestStep = 3;

SIZE Step(POINT from, POINT to) {
    return Extent(RectBetween(from, to));
}

}  // namespace

ToolResult CMultiPtObject::OnLButtonDown(POINT point) {
    if (!CanStartGesture()) return ToolResult::Discard;
    ChangePoints().push_back(point);
    m_creating = true;
    return ToolResult::Continue;
}

ToolResult CMultiPtObject::OnMouseMove(POINT point) {
    if (!m_creating) return ToolResult::Discard;
    const auto [dx, dy] = Step(GetPoints().back(), point);
    const int minimum = GetMinimumStep();
    // Squares are compared, which spares a root. With a minimum of 3, a step of (2, 2) gives 8 and
    // is dropped, while (3, 0) gives 9 and is kept. Steps count from the last point kept, so a
    // slow movement still adds up.
    if (int64_t{dx} * dx + int64_t{dy} * dy >= minimum * minimum) ChangePoints().push_back(point);
    return ToolResult::Continue;
}

ToolResult CMultiPtObject::OnLButtonUp(POINT point) {
    if (!m_creating) return ToolResult::Discard;
    const POINT last = GetPoints().back();
    const auto [dx, dy] = Step(last, point);
    const int minimum = GetMinimumStep();
    // The sum of both sides is an easier test than the distance used while moving: (2, 1) passes
    // at a minimum of 3, so the stroke ends nearer to the release.
    if (Sum(dx, dy) >= minimum) {
        ChangePoints().push_back(point);
    } else if (!HasShape()) {
        // A single click leaves a short diagonal.
        const int halfSquare = minimum * minimum / 2;
        // A minimum of 3 gives 9 / 2 = 4 and a side of 2, so the diagonal is about as long as the
        // shortest step.
        const auto side = static_cast<LONG>(std::sqrt(halfSquare));
        ChangePoints().push_back(Sum(last, {side, side}));
    }
    m_creating = false;
    return ToolResult::Commit;
}

std::unique_ptr<CWBObject> CMultiPtObject::CopyPart(size_t first, size_t count) const {
    // Both bounds are clamped: of 10 points, 5 from the eighth index on give the last 2, and a
    // start past the end gives none.
    const auto rest = GetPoints().subspan(std::min(first, GetPoints().size()));
    const auto points = rest.first(std::min(count, rest.size()));

    auto part = CreateObjectByType(GetId(), GetType());
    // The cast relies on the factory making the same class for the same type.
    auto& stroke = static_cast<CMultiPtObject&>(part->Copy(*this));
    stroke.ChangePoints() = std::vector(points.begin(), points.end());
    stroke.m_creating = false;
    return part;
}

void CMultiPtObject::DrawCurve(Gdiplus::Graphics& graphics, Scale scale, BYTE alpha) const {
    Gdiplus::Pen pen(ToColor(GetLineColor(), alpha), GetPenWidth(scale));
    if (!ApplyLineStyle(pen, scale)) return;
    // A click's stroke, among others of two points, is all ends. The wide pen leaves pinholes where its
    // ends meet its line, so such a stroke is filled as the one shape that the pen would cover.
    if (GetPoints().size() == 2 && pen.GetDashStyle() == Gdiplus::DashStyleSolid) {
        const auto ends = GetScaledPoints(scale);
        const Figure band = TraceCapsule(ends[0], ends[1], GetPenWidth(scale));
        const Gdiplus::SolidBrush ink(ToColor(GetLineColor(), alpha));
        graphics.FillPolygon(&ink, band.data(), static_cast<int>(band.size()));
        return;
    }
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    pen.SetLineJoin(Gdiplus::LineJoinRound);

    // All strokes share this buffer, so DrawCurve must not run on two threads at once.
    static Figure curve;  // It only grows, so that painting allocates nothing.
    TraceCurve(GetScaledPoints(scale), curve);
    // Parts of a half-transparent line would show darker where they overlap, so the call is told
    // whether the ink is opaque.
    ForEachAffordablePart(curve, GetPenWidth(scale), alpha == kOpaque,
                          [&](std::span<const Gdiplus::PointF> part) {
                              graphics.DrawLines(&pen, part.data(), static_cast<int>(part.size()));
                          });
}

// A curve stays among its control points. Each lies a sixth of two neighbouring steps from a point.
LONG CMultiPtObject::GetOvershoot() const {
    const auto points = GetPoints();
    LONG longest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto [dx, dy] = Step(points[i - 1], points[i]);
        longest = std::max({longest, dx, dy});
    }
    // Two steps of at most `longest` make a sixth of twice that, a third; the 1 covers the
    // rounding. A longest step of 20 gives 7.
    return longest / 3 + 1;
}

int CMultiPtObject::GetMinimumStep() const {
    return std::max<int>(GetLineWidth(), kShortestStep);
}

void CPencilObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC /*dc*/, Scale scale) const {
    DrawCurve(graphics, scale, kOpaque);
}

void CMaskPencilObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC /*dc*/, Scale scale) const {
    DrawCurve(graphics, scale, kHalfTransparent);
}

void CMaskPencilObject::DrawWithGdi(HDC dc, Scale scale) const {
    // The pen's colour is ANDed with what is there, so black under the highlighter stays black.
    // The old mode is put back for whoever draws next on this DC.
    const int previous = SetROP2(dc, R2_MASKPEN);
    CMultiPtObject::DrawWithGdi(dc, scale);
    SetROP2(dc, previous);
}
