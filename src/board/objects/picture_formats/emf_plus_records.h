// The records of the platform's own drawing that an enhanced metafile's comments may carry, which it plays
// as it finds them: each drawing record's counts must fit in its data, and its points, characters and fills
// are priced as those of the enhanced records are.
#pragma once

#include <array>

#include "board/objects/picture_formats/playback_cost.h"
#include "board/objects/picture_formats/world_transform.h"

// Walks the records of every comment of one metafile in turn, since objects made in one are drawn in later
// ones.
class PlusRecordWalk {
public:
    // A path's points are played each time it is drawn, so they are priced there, with the box they paint.
    struct Path {
        uint64_t points = 0;
        std::optional<RECT> box;  // None: where it paints is not known, so the whole picture.
        FilledEdges fill;         // Its edges, when it is filled.
    };
    static constexpr size_t kObjectSlots = 64;
    // A pen's width in the picture's units, before the world's transform. One given in pixels keeps to them
    // however large the picture is drawn; one given in any other unit grows with it, so that even a unit
    // of it is drawn wide.
    struct Pen {
        uint64_t width = 0;
        bool toScale = false;
    };

    // False when a record lies about its size or its counts, or holds an image that would be decoded
    // unwalked.
    bool Check(ByteSpan records, PlaybackWork& work);

private:
    std::array<Path, kObjectSlots> m_paths{};
    std::array<Pen, kObjectSlots> m_pens{};
    std::array<uint64_t, kObjectSlots> m_regionNodes{};  // With the points of their paths.
    WorldTransform m_world;
};
