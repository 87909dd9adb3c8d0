// The world transform and the page's mapping that a metafile's strokes and blits are drawn through, as its
// records set, save and restore them, so that a pen's width and a blit's area are priced as they are
// drawn: a thin pen through a large scale strokes like a wide one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/objects/picture_formats/part_transform.h"

// A width and a height, in the units of whatever they measure.
struct PageExtent {
    double across = 0;
    double down = 0;
};

class WorldTransform {
public:
    void Set(const PartTransform& transform) { m_current.world = transform; }
    void Reset() { m_current.world = {}; }
    // `by` is applied to points before the current transform, or after it when `after`.
    void Multiply(const PartTransform& by, bool after);
    // The scale of the page's units, which applies after the world transform.
    void SetPageScale(double scale);
    // An enhanced metafile's map mode, over a reference device of that many pixels in that many millimetres
    // across and down. Its window and viewport extents scale the page in the modes that use them.
    void SetMapMode(uint32_t mode, const PageExtent& devicePixels, const PageExtent& deviceMillimetres);
    // Each is ignored where it is 0, as the platform refuses it.
    void SetWindowExtent(const PageExtent& extent);
    void SetViewportExtent(const PageExtent& extent);
    // By `across` and `down`, each a numerator and a denominator, as the platform rounds.
    void ScaleWindowExtent(int32_t acrossBy, int32_t acrossOver, int32_t downBy, int32_t downOver);
    void ScaleViewportExtent(int32_t acrossBy, int32_t acrossOver, int32_t downBy, int32_t downOver);

    // False when too many states are kept already, as no honest metafile nests.
    bool Save(uint32_t id);
    // The state last saved under that id, and those saved after it, are taken back; an unknown id leaves
    // the transform as it is.
    void Restore(uint32_t id);
    // An enhanced metafile names a state by its place: back that many when negative, or from the first.
    void RestoreAt(int32_t place);

    // A width in the picture's units as drawn through the transform, rounded up, at most the widest pen.
    uint64_t Drawn(uint64_t width) const;
    // An area in the picture's units as drawn through the transform, unbounded.
    double DrawnArea(double area) const;

private:
    enum class PageMode : uint8_t { Fixed, Extents, Isotropic };
    struct State {
        PartTransform world;
        PageMode mode = PageMode::Fixed;
        PageExtent fixed = {1, 1};  // The page's scale in a fixed mode.
        PageExtent window = {1, 1};
        PageExtent viewport = {1, 1};
    };
    struct Saved {
        uint32_t id = 0;
        State state;
    };
    // How far the page stretches what the world transform gives, across and down.
    PageExtent PageStretch() const;
    static void Scale(PageExtent& extent, int32_t acrossBy, int32_t acrossOver, int32_t downBy,
                      int32_t downOver);

    State m_current;
    std::vector<Saved> m_saved;
};

// A pen's width in the picture's units, drawn through a transform of its own, as a pen of the platform's own
// records may have.
uint64_t WidthThrough(uint64_t width, const PartTransform& transform);
