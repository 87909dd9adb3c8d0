// The shape that every picture format's check shares: a walk over the file's own structure that tells
// what decoding it will cost, before the platform's decoder is given it.
#pragma once

#include <optional>

#include "foundation/byte_reader.h"

// What decoding a picture will ask of the process, found by walking the file's own structure.
struct PictureCost {
    uint64_t memoryBytes = 0;
    uint64_t work = 0;
};
// Nothing when the structure lies: a size or offset out of the file, a count past its bound.
using PictureWalk = std::optional<PictureCost> (*)(ByteSpan file);

// Fields of a file in either byte order. A field that lies past the end is 0.
struct PictureFields {
    ByteSpan file;
    bool bigEndian = false;

    ByteSpan From(uint64_t offset) const { return file.subspan(std::min<uint64_t>(offset, file.size())); }
    bool Holds(uint64_t offset) const { return offset < file.size(); }
    uint8_t U8(uint64_t offset) const { return ByteReader(From(offset)).U8(); }
    uint16_t U16(uint64_t offset) const {
        const uint16_t value = ByteReader(From(offset)).U16();
        return bigEndian ? std::rotl(value, 8) : value;
    }
    uint32_t U32(uint64_t offset) const {
        return uint32_t{U16(offset + (bigEndian ? 0 : 2))} << 16 | U16(offset + (bigEndian ? 2 : 0));
    }
};

// Decoders keep something for every row, however narrow.
inline constexpr uint64_t kLeastRowPixels = 256;

inline uint64_t ClaimedArea(uint64_t width, uint64_t height) {
    return std::max(width, kLeastRowPixels) * std::max<uint64_t>(height, 1);
}

// The cost of decoding so many pixels, in the units that the old checks counted.
inline PictureCost PixelsCost(uint64_t pixels) {
    return {pixels * 4, pixels};
}
