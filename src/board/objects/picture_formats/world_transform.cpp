#include "board/objects/picture_formats/world_transform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kMaxSavedStates = 1 << 12;
constexpr double kWidestPen = 1 << 24;

// Of the linear part alone: where points go does not change how wide a stroke is.
PartTransform Product(const PartTransform& first, const PartTransform& then) {
    return {first.m11 * then.m11 + first.m12 * then.m21, first.m11 * then.m12 + first.m12 * then.m22,
            first.m21 * then.m11 + first.m22 * then.m21, first.m21 * then.m12 + first.m22 * then.m22};
}

// How far the transform stretches a length at most: its largest singular value.
double LargestStretch(const PartTransform& t) {
    const double squares = t.m11 * t.m11 + t.m12 * t.m12 + t.m21 * t.m21 + t.m22 * t.m22;
    const double rows = t.m11 * t.m11 + t.m12 * t.m12 - t.m21 * t.m21 - t.m22 * t.m22;
    const double mixed = t.m11 * t.m21 + t.m12 * t.m22;
    return std::sqrt((squares + std::sqrt(rows * rows + 4 * mixed * mixed)) / 2);
}

uint64_t Stretched(uint64_t width, double stretch) {
    const double drawn = static_cast<double>(width) * stretch;
    // A number that is not one may stroke as wide as any.
    if (!(drawn <= kWidestPen)) return static_cast<uint64_t>(kWidestPen);
    return static_cast<uint64_t>(std::ceil(drawn));
}

}  // namespace

void WorldTransform::Multiply(const PartTransform& by, bool after) {
    m_current.world = after ? Product(m_current.world, by) : Product(by, m_current.world);
}

bool WorldTransform::Save(uint32_t id) {
    if (m_saved.size() >= kMaxSavedStates) return false;
    m_saved.push_back({id, m_current});
    return true;
}

void WorldTransform::Restore(uint32_t id) {
    const auto found = std::ranges::find(m_saved.rbegin(), m_saved.rend(), id, &Saved::id);
    if (found == m_saved.rend()) return;
    m_current = found->state;
    m_saved.erase(std::prev(found.base()), m_saved.end());
}

void WorldTransform::RestoreAt(int32_t place) {
    const int64_t count = static_cast<int64_t>(m_saved.size());
    const int64_t index = place < 0 ? count + place : int64_t{place} - 1;
    if (index < 0 || index >= count) return;
    m_current = m_saved[static_cast<size_t>(index)].state;
    m_saved.resize(static_cast<size_t>(index));
}

uint64_t WorldTransform::Drawn(uint64_t width) const {
    return Stretched(width, LargestStretch(m_current.world) * std::abs(m_current.pageScale));
}

uint64_t WidthThrough(uint64_t width, const PartTransform& transform) {
    return Stretched(width, LargestStretch(transform));
}
