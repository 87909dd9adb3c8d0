// The world transform that a metafile's strokes are drawn through, as its records set, save and restore
// it, so that a pen's width is priced as it is drawn: a thin pen through a large scale strokes like a wide
// one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/objects/picture_formats/part_transform.h"

class WorldTransform {
public:
    void Set(const PartTransform& transform) { m_current.world = transform; }
    void Reset() { m_current.world = {}; }
    // `by` is applied to points before the current transform, or after it when `after`.
    void Multiply(const PartTransform& by, bool after);
    // The scale of the page's units, which applies after the world transform.
    void SetPageScale(double scale) { m_current.pageScale = scale; }

    // False when too many states are kept already, as no honest metafile nests.
    bool Save(uint32_t id);
    // The state last saved under that id, and those saved after it, are taken back; an unknown id leaves
    // the transform as it is.
    void Restore(uint32_t id);
    // An enhanced metafile names a state by its place: back that many when negative, or from the first.
    void RestoreAt(int32_t place);

    // A width in the picture's units as drawn through the transform, rounded up, at most the widest pen.
    uint64_t Drawn(uint64_t width) const;

private:
    struct State {
        PartTransform world;
        double pageScale = 1;
    };
    struct Saved {
        uint32_t id = 0;
        State state;
    };
    State m_current;
    std::vector<Saved> m_saved;
};

// A pen's width in the picture's units, drawn through a transform of its own, as a pen of the platform's own
// records may have.
uint64_t WidthThrough(uint64_t width, const PartTransform& transform);
