// Arithmetic on page coordinates. A peer may send any 32-bit value, so results clamp and never overflow.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "classlib/rect.h"

namespace Gdiplus {
class Graphics;
}

constexpr LONG ClampCoordinate(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Toward zero. What is not a number gives 0.
inline LONG Truncated(double value) {
    return std::isnan(value) ? 0 : static_cast<LONG>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
}

// Pixels per page unit.
struct Scale {
    int32_t numerator = 1;
    int32_t denominator = 1;

    // From pixels back to page units.
    constexpr Scale Inverse() const { return {denominator, numerator}; }
    constexpr bool operator==(const Scale&) const = default;
};

// Multiplies first, then truncates toward zero. A denominator of 0 gives 0.
constexpr LONG Scaled(LONG value, Scale scale) {
    return scale.denominator ? ClampCoordinate(int64_t{value} * scale.numerator / scale.denominator) : 0;
}

constexpr POINT Scaled(POINT point, Scale scale) {
    return {Scaled(point.x, scale), Scaled(point.y, scale)};
}

constexpr SIZE Scaled(SIZE size, Scale scale) {
    return {Scaled(size.cx, scale), Scaled(size.cy, scale)};
}

constexpr RECT Scaled(const RECT& rect, Scale scale) {
    return {Scaled(rect.left, scale), Scaled(rect.top, scale), Scaled(rect.right, scale),
            Scaled(rect.bottom, scale)};
}

constexpr LONG Sum(LONG a, LONG b) {
    return ClampCoordinate(int64_t{a} + b);
}

constexpr LONG Difference(LONG a, LONG b) {
    return ClampCoordinate(int64_t{a} - b);
}

constexpr POINT Sum(POINT a, POINT b) {
    return {Sum(a.x, b.x), Sum(a.y, b.y)};
}

constexpr POINT Difference(POINT a, POINT b) {
    return {Difference(a.x, b.x), Difference(a.y, b.y)};
}

constexpr POINT TopLeft(const RECT& rect) {
    return {rect.left, rect.top};
}

constexpr POINT BottomRight(const RECT& rect) {
    return {rect.right, rect.bottom};
}

// Width and height.
constexpr SIZE Extent(const RECT& rect) {
    return {Difference(rect.right, rect.left), Difference(rect.bottom, rect.top)};
}

constexpr bool IsEmpty(const RECT& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// The normalized rectangle with these opposite corners.
constexpr RECT RectBetween(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

[[nodiscard]] constexpr RECT NormalizeRect(const RECT& rect) {
    return RectBetween(TopLeft(rect), BottomRight(rect));
}

[[nodiscard]] constexpr RECT Moved(const RECT& rect, POINT delta) {
    return {Sum(rect.left, delta.x), Sum(rect.top, delta.y), Sum(rect.right, delta.x),
            Sum(rect.bottom, delta.y)};
}

[[nodiscard]] constexpr RECT Inflated(const RECT& rect, LONG margin) {
    return {Difference(rect.left, margin), Difference(rect.top, margin), Sum(rect.right, margin),
            Sum(rect.bottom, margin)};
}

// An empty rectangle adds nothing.
[[nodiscard]] constexpr RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return IsEmpty(b) ? RECT{} : b;
    if (IsEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// All zero when they share nothing.
[[nodiscard]] constexpr RECT Intersection(const RECT& a, const RECT& b) {
    const RECT shared = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                         std::min(a.bottom, b.bottom)};
    return IsEmpty(shared) ? RECT{} : shared;
}

constexpr bool Intersects(const RECT& a, const RECT& b) {
    return !IsEmpty(Intersection(a, b));
}

// The left and top edges are inside, the right and bottom ones outside.
constexpr bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Whether a line drawn with that pen touches the rectangle.
bool SegmentHitsRect(const RECT& rect, POINT start, POINT end, int32_t penWidth);

// From the page frame to the display frame and back. The rotation is in degrees, clockwise, and the size
// is that of the unrotated page. Any angle but 90, 180, 270 and their negatives changes nothing.
[[nodiscard]] POINT RotatePoint(int32_t rotation, SIZE pageSize, POINT point);
[[nodiscard]] POINT UnrotatePoint(int32_t rotation, SIZE pageSize, POINT point);
[[nodiscard]] RECT RotateRect(int32_t rotation, SIZE pageSize, const RECT& rect);
[[nodiscard]] RECT UnrotateRect(int32_t rotation, SIZE pageSize, const RECT& rect);

// Width and height change places unless the rotation is a multiple of 180.
constexpr SIZE RotateSize(int32_t rotation, SIZE size) {
    return rotation % 180 == 0 ? size : SIZE{size.cy, size.cx};
}

// The shift that brings a page back into view after it was turned about the origin.
POINT RotationOrigin(int32_t rotation, SIZE rotatedSize);
// Makes what is drawn in the page frame land in the display frame. The size is in pixels.
void SetRotationTransform(Gdiplus::Graphics& graphics, int32_t rotation, SIZE rotatedSize);

// How far what is drawn through a transform moves down the device for each unit that it lies across and
// down: a turned page lays a box's columns, or its diagonal, along the device's rows.
struct DeviceTurn {
    double across = 0;
    double down = 1;

    // Whether level edges stay level or turn upright, as a float's sine of a quarter turn is not quite 0.
    bool IsByQuarters() const {
        constexpr double kTilt = 1e-6;
        return std::fabs(across) <= kTilt * std::fabs(down) || std::fabs(down) <= kTilt * std::fabs(across);
    }
    // Drawn as it lies, or only shifted: neither turned nor stretched down the device.
    bool IsUpright() const { return across == 0 && down == 1; }
};
DeviceTurn TurnOf(const Gdiplus::Graphics& graphics);
DeviceTurn TurnOf(HDC dc);
// As the rotation transform turns a page.
DeviceTurn TurnOf(int32_t rotation);
