#include "board/objects/picture_formats/part_transform.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any bitmap, and well within the integers of a part.
constexpr double kFarthest = 1LL << 40;
// Products of the platform's single-precision numbers may round to equal where ours differ.
constexpr double kSingularTolerance = 1e-6;

DibPart Union(const DibPart& a, const DibPart& b) {
    const auto low = [](int64_t from, int64_t length) { return std::min(from, from + length); };
    const auto high = [](int64_t from, int64_t length) { return std::max(from, from + length); };
    const int64_t left = std::min(low(a.left, a.width), low(b.left, b.width));
    const int64_t top = std::min(low(a.top, a.height), low(b.top, b.height));
    const int64_t right = std::max(high(a.left, a.width), high(b.left, b.width));
    const int64_t bottom = std::max(high(a.top, a.height), high(b.top, b.height));
    return {left, top, right - left, bottom - top};
}

std::optional<DibPart> Mapped(const DibPart& part, const PartTransform& t) {
    double left = kFarthest;
    double top = kFarthest;
    double right = -kFarthest;
    double bottom = -kFarthest;
    for (const double x : {part.left, part.left + part.width}) {
        for (const double y : {part.top, part.top + part.height}) {
            const double mappedX = std::floor(x * t.m11 + y * t.m21 + t.dx + 0.5);
            const double mappedY = std::floor(x * t.m12 + y * t.m22 + t.dy + 0.5);
            if (!(std::abs(mappedX) <= kFarthest && std::abs(mappedY) <= kFarthest)) return std::nullopt;
            left = std::min(left, mappedX);
            right = std::max(right, mappedX);
            top = std::min(top, mappedY);
            bottom = std::max(bottom, mappedY);
        }
    }
    return DibPart{static_cast<int64_t>(left), static_cast<int64_t>(top), static_cast<int64_t>(right - left),
                   static_cast<int64_t>(bottom - top)};
}

}  // namespace

std::optional<DibPart> TransformedPart(const DibPart& part, const PartTransform& transform) {
    const double numbers[] = {transform.m11, transform.m12, transform.m21,
                              transform.m22, transform.dx,  transform.dy};
    if (!std::ranges::all_of(numbers, [](double number) { return std::abs(number) <= kFarthest; }))
        return std::nullopt;
    // The platform refuses a transform that it cannot invert, and reads the part as written.
    const double kept = transform.m11 * transform.m22;
    const double swapped = transform.m12 * transform.m21;
    if (kept == swapped) return part;
    const auto mapped = Mapped(part, transform);
    if (!mapped) return std::nullopt;
    // Where the platform might find it not invertible, either reading must hold.
    if (std::abs(kept - swapped) <= kSingularTolerance * (std::abs(kept) + std::abs(swapped)))
        return Union(part, *mapped);
    return mapped;
}
