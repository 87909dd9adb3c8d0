#include "board/objects/drawing_limits.h"

#include <cmath>

namespace {

// All in pixels.
constexpr RECT kDrawablePlane = Inflated({}, 1 << 24);  // As far as a float holds whole numbers.
constexpr double kMaxPathLength = 1 << 19;
constexpr double kMaxDashedLengthInPenWidths = 1 << 14;
constexpr double kMaxOpaqueRun = 1 << 12;
constexpr double kMaxTranslucentRun = 1 << 16;
constexpr LONG kMaxPenWidth = 1 << 12;
constexpr LONG kMaxStampSide = 1 << 12;
constexpr double kMaxGlyphSide = 1 << 11;
constexpr double kMaxGlyphArea = 1 << 27;  // Of all the characters of a text together.

bool IsOnDrawablePlane(const RECT& rect) {
    return Contains(kDrawablePlane, TopLeft(rect)) && Contains(kDrawablePlane, BottomRight(rect));
}

// Along the axes. For a frame's handles that is about its perimeter.
double PathLength(const CWBObject& object, Scale scale) {
    const auto points = object.GetPoints();
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const SIZE step = Extent(RectBetween(points[i - 1], points[i]));
        length += static_cast<double>(step.cx) + step.cy;
    }
    return length * scale.numerator / scale.denominator;
}

bool IsTextWithinLimits(const CWBObject& text, Scale scale) {
    const double side =
        std::max(std::fabs(Scaled(text.GetFont().lfHeight, scale)), std::fabs(text.GetFont().lfWidth));
    return side <= kMaxGlyphSide && side * side * text.GetText().size() <= kMaxGlyphArea;
}

}  // namespace

bool IsWithinDrawingLimits(const CWBObject& object, Scale scale) {
    const RECT bounds = Scaled(object.GetBoundRect(), scale);
    if (!IsOnDrawablePlane(bounds)) return false;
    switch (object.GetType()) {
    case WBObjectType::Picture: return true;  // Only the visible part is stretched.
    case WBObjectType::HandStamp: return Extent(bounds).cx <= kMaxStampSide;
    case WBObjectType::Text: return IsTextWithinLimits(object, scale);
    default:
        return Scaled(object.GetLineWidth(), scale) <= kMaxPenWidth &&
               PathLength(object, scale) <= kMaxPathLength;
    }
}

bool AreHandlesWithinDrawingLimits(const CWBObject& object, Scale scale) {
    return IsOnDrawablePlane(Scaled(object.GetBoundRect(), scale)) &&
           Scaled(CWBObject::kHandleSide, scale) <= kMaxPenWidth;
}

uint8_t GetAffordableLineStyle(const CWBObject& object, Scale scale) {
    constexpr uint8_t kSolid = 0;
    if (object.GetLineStyle() == kSolid) return kSolid;
    const bool tooMany = PathLength(object, scale) / object.GetPenWidth(scale) > kMaxDashedLengthInPenWidths;
    return tooMany ? kSolid : object.GetLineStyle();
}

size_t GetAffordablePointCount(std::span<const Gdiplus::PointF> points, LONG penWidth, bool opaque) {
    const double budget = opaque ? kMaxOpaqueRun * std::sqrt(penWidth) : kMaxTranslucentRun;
    double length = 0;
    size_t count = 1;
    for (; count < points.size() && length < budget; ++count) {
        const Gdiplus::PointF step = points[count] - points[count - 1];
        length += std::fabs(step.X) + std::fabs(step.Y) + penWidth;  // A joint is as long as it is wide.
    }
    return count;
}
