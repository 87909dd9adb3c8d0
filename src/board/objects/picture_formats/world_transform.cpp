#include "board/objects/picture_formats/world_transform.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kMaxSavedStates = 1 << 12;
constexpr double kWidestPen = 1 << 24;

// The map modes whose logical unit is of a fixed size: its length in millimetres.
struct FixedMode {
    uint32_t mode;
    double millimetres;
};
constexpr FixedMode kFixedModes[] = {
    {MM_TEXT, 0},  // A pixel of the device.
    {MM_LOMETRIC, 0.1},     {MM_HIMETRIC, 0.01},     {MM_LOENGLISH, 0.254},
    {MM_HIENGLISH, 0.0254}, {MM_TWIPS, 25.4 / 1440},
};
// An isotropic mode starts from the extents of a tenth of a millimetre.
constexpr double kIsotropicMillimetres = 0.1;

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

PartTransform Scaling(const PageExtent& by) {
    return {by.across, 0, 0, by.down};
}

uint64_t Stretched(uint64_t width, double stretch) {
    const double drawn = static_cast<double>(width) * stretch;
    // A number that is not one may stroke as wide as any.
    if (!(drawn <= kWidestPen)) return static_cast<uint64_t>(kWidestPen);
    return static_cast<uint64_t>(std::ceil(drawn));
}

}  // namespace

void WorldTransform::SetPageScale(double scale) {
    m_current.mode = PageMode::Fixed;
    m_current.fixed = {scale, scale};
}

void WorldTransform::SetMapMode(uint32_t mode, const PageExtent& devicePixels,
                                const PageExtent& deviceMillimetres) {
    const auto unitExtents = [&](double millimetres) {
        m_current.window = {deviceMillimetres.across / millimetres, deviceMillimetres.down / millimetres};
        m_current.viewport = devicePixels;
    };
    if (mode == MM_ANISOTROPIC) {
        m_current.mode = PageMode::Extents;
        return;
    }
    if (mode == MM_ISOTROPIC) {
        m_current.mode = PageMode::Isotropic;
        unitExtents(kIsotropicMillimetres);
        return;
    }
    const auto* fixed = std::ranges::find(kFixedModes, mode, &FixedMode::mode);
    if (fixed == std::end(kFixedModes)) return;
    m_current.mode = PageMode::Fixed;
    if (fixed->millimetres == 0) {
        m_current.window = m_current.viewport = {1, 1};
    } else {
        unitExtents(fixed->millimetres);
    }
    m_current.fixed = {m_current.viewport.across / m_current.window.across,
                       m_current.viewport.down / m_current.window.down};
}

void WorldTransform::SetWindowExtent(const PageExtent& extent) {
    if (extent.across != 0 && extent.down != 0) m_current.window = extent;
}

void WorldTransform::SetViewportExtent(const PageExtent& extent) {
    if (extent.across != 0 && extent.down != 0) m_current.viewport = extent;
}

void WorldTransform::Scale(PageExtent& extent, int32_t acrossBy, int32_t acrossOver, int32_t downBy,
                           int32_t downOver) {
    if (acrossOver == 0 || downOver == 0) return;
    const PageExtent scaled = {std::trunc(extent.across * acrossBy / acrossOver),
                               std::trunc(extent.down * downBy / downOver)};
    if (scaled.across != 0 && scaled.down != 0) extent = scaled;
}

void WorldTransform::ScaleWindowExtent(int32_t acrossBy, int32_t acrossOver, int32_t downBy,
                                       int32_t downOver) {
    Scale(m_current.window, acrossBy, acrossOver, downBy, downOver);
}

void WorldTransform::ScaleViewportExtent(int32_t acrossBy, int32_t acrossOver, int32_t downBy,
                                         int32_t downOver) {
    Scale(m_current.viewport, acrossBy, acrossOver, downBy, downOver);
}

PageExtent WorldTransform::PageStretch() const {
    if (m_current.mode == PageMode::Fixed)
        return {std::abs(m_current.fixed.across), std::abs(m_current.fixed.down)};
    const PageExtent ratio = {std::abs(m_current.viewport.across / m_current.window.across),
                              std::abs(m_current.viewport.down / m_current.window.down)};
    if (m_current.mode == PageMode::Extents) return ratio;
    // The platform shrinks the viewport until both scales are the smaller one.
    const double smaller = std::min(ratio.across, ratio.down);
    return {smaller, smaller};
}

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
    return Stretched(width, LargestStretch(Product(m_current.world, Scaling(PageStretch()))));
}

double WorldTransform::DrawnArea(double area) const {
    const PartTransform& t = m_current.world;
    const PageExtent page = PageStretch();
    return area * std::abs(t.m11 * t.m22 - t.m12 * t.m21) * page.across * page.down;
}

uint64_t WidthThrough(uint64_t width, const PartTransform& transform) {
    return Stretched(width, LargestStretch(transform));
}
