#include "board/objects/geometry.h"

#include <cmath>

#include "classlib/gdi_plus.h"

namespace {

// Clockwise, 0 to 3.
int QuarterTurns(int32_t rotation) {
    const bool rightAngle = rotation % 90 == 0 && rotation > -360 && rotation < 360;
    return rightAngle ? (rotation / 90 + 4) % 4 : 0;
}

POINT Transposed(POINT point) {
    return {point.y, point.x};
}

// A steep line moves at most one column per row, so its columns at the top and the bottom of the
// rectangle tell all that a walk over the rows would.
bool SteepLineHitsRect(const RECT& rect, POINT start, POINT end, LONG reach) {
    const double slope = (static_cast<double>(end.x) - start.x) / (static_cast<double>(end.y) - start.y);
    const double intercept = end.x - end.y * slope;
    const double atTop = std::trunc(intercept + rect.top * slope);
    const double atBottom = std::trunc(intercept + rect.bottom * slope);
    return std::min(atTop, atBottom) - reach < rect.right && std::max(atTop, atBottom) + reach > rect.left;
}

}  // namespace

bool SegmentHitsRect(const RECT& rect, POINT start, POINT end, int32_t penWidth) {
    const LONG reach = penWidth / 2 + 1;
    const RECT band = NormalizeRect(rect);
    const RECT box = Inflated(RectBetween(start, end), reach);
    if (!Intersects(band, box)) return false;
    if (Union(band, box) == band || start.x == end.x || start.y == end.y) return true;

    const bool steep = std::abs(int64_t{end.y} - start.y) >= std::abs(int64_t{end.x} - start.x);
    if (steep) return SteepLineHitsRect(band, start, end, reach);
    return SteepLineHitsRect({band.top, band.left, band.bottom, band.right}, Transposed(start),
                             Transposed(end), reach);
}

POINT RotatePoint(int32_t rotation, SIZE pageSize, POINT point) {
    switch (QuarterTurns(rotation)) {
    case 1: return {Difference(pageSize.cy, point.y), point.x};
    case 2: return {Difference(pageSize.cx, point.x), Difference(pageSize.cy, point.y)};
    case 3: return {point.y, Difference(pageSize.cx, point.x)};
    default: return point;
    }
}

POINT UnrotatePoint(int32_t rotation, SIZE pageSize, POINT point) {
    return RotatePoint(-90 * QuarterTurns(rotation), RotateSize(rotation, pageSize), point);
}

RECT RotateRect(int32_t rotation, SIZE pageSize, const RECT& rect) {
    return RectBetween(RotatePoint(rotation, pageSize, TopLeft(rect)),
                       RotatePoint(rotation, pageSize, BottomRight(rect)));
}

RECT UnrotateRect(int32_t rotation, SIZE pageSize, const RECT& rect) {
    return RectBetween(UnrotatePoint(rotation, pageSize, TopLeft(rect)),
                       UnrotatePoint(rotation, pageSize, BottomRight(rect)));
}

POINT RotationOrigin(int32_t rotation, SIZE rotatedSize) {
    return RotatePoint(rotation, RotateSize(rotation, rotatedSize), {0, 0});
}

void SetRotationTransform(Gdiplus::Graphics& graphics, int32_t rotation, SIZE rotatedSize) {
    if (rotation % 90 != 0) {
        graphics.ResetTransform();
        graphics.RotateTransform(static_cast<float>(rotation % 360));
        return;
    }
    // Whole numbers, because a computed cosine of 90 degrees is not quite 0 and shifts edges by a pixel.
    const POINT xAxis = RotatePoint(rotation % 360, {}, {1, 0});
    const POINT yAxis = RotatePoint(rotation % 360, {}, {0, 1});
    const POINT origin = RotationOrigin(rotation, rotatedSize);
    const Gdiplus::Matrix matrix(xAxis.x, xAxis.y, yAxis.x, yAxis.y, origin.x, origin.y);
    graphics.SetTransform(&matrix);
}

bool IsTurned(const Gdiplus::Graphics& graphics) {
    Gdiplus::Matrix matrix;
    Gdiplus::REAL elements[6] = {};
    if (graphics.GetTransform(&matrix) != Gdiplus::Ok || matrix.GetElements(elements) != Gdiplus::Ok)
        return true;
    return elements[0] != 1 || elements[1] != 0 || elements[2] != 0 || elements[3] != 1;
}
