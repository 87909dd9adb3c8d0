// The bitmaps that metafile records carry: a header with its colours, and rows of pixels.
#pragma once

#include "foundation/byte_reader.h"

#include <optional>

// How the colour table of a bitmap in a record is made.
enum class DibColours : uint32_t { Rgb = 0, PaletteIndices = 1 };

// A bitmap's width and height in pixels.
struct DibExtent {
    uint64_t width = 0;
    uint64_t height = 0;

    uint64_t Pixels() const { return width * height; }
};

// The part of a bitmap that a record draws, from its corner. A part drawn mirrored has a negative width or
// height, and runs back from the corner.
struct DibPart {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
};

// The platform reads the part by its numbers, past the bitmap's rows if they say so.
bool IsWithin(const DibPart& part, const DibExtent& bitmap);

// The bitmap's extent, or nothing when its header or its colours do not fit in `header`, or `bits` holds
// fewer rows than playback reads. `rows` is the number of rows given, when the record says so.
std::optional<DibExtent> WalkDib(ByteSpan header, ByteSpan bits, uint32_t colourUse,
                                 std::optional<uint32_t> rows = std::nullopt);
// The same for a bitmap whose rows follow its header in one block.
std::optional<DibExtent> WalkPackedDib(ByteSpan block, uint32_t colourUse,
                                       std::optional<uint32_t> rows = std::nullopt);
