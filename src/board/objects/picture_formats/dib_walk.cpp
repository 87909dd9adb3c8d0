/*
 * Works out a device-independent bitmap's extent from its header, and refuses it when the header,
 * its colours or its pixel rows do not fit in the bytes given. ReadLayout does all the parsing and
 * keeps no state. WalkPackedDib calls it to find where the rows begin, then hands both spans to
 * WalkDib, which parses the header again and applies the pixel limit.
 */
#include "board/objects/picture_formats/dib_walk.h"

#include <windows.h>

#include <cstdlib>

#include "board/objects/picture_formats/picture_formats.h"

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaskBytes = 12;  // Three masks follow the shortest header.

struct DibLayout {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t bitCount = 0;
    uint64_t headerBytes = 0;  // With the colours.
};

bool IsKnownDepth(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Run-length and embedded compressed pixels are refused: their decoders follow the data, not the header.
std::optional<DibLayout> ReadLayout(ByteSpan header, uint32_t colourUse) {
    ByteReader in(header);
    const uint32_t size = in.U32();
    const uint64_t colourBytes = colourUse == static_cast<uint32_t>(DibColours::PaletteIndices) ? 2 : 4;
    DibLayout layout;
    if (size == kCoreHeaderSize) {
        layout.width = in.U16();
        layout.height = in.U16();
        const uint16_t planes = in.U16();
        layout.bitCount = in.U16();
        if (planes != 1) return std::nullopt;
        const uint64_t entries = layout.bitCount <= 8 ? uint64_t{1} << layout.bitCount : 0;
        // Colours after this header take three bytes, not four: 8 bits a pixel gives 12 + 256 * 3
        // = 780.
        layout.headerBytes = size + entries * (colourBytes == 4 ? 3 : 2);
    } else {
        if (size < kInfoHeaderSize || size > header.size()) return std::nullopt;
        const int32_t width = in.I32();
        const int32_t height = in.I32();
        const uint16_t planes = in.U16();
        layout.bitCount = in.U16();
        const uint32_t compression = in.U32();
        in.Bytes(12);  // Image size and resolution.
        const uint32_t used = in.U32();
        const bool masks = compression == BI_BITFIELDS;
        // A negative height means rows stored from the top down, so only its magnitude is kept
        // below.
        if (planes != 1 || width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
        if (compression != BI_RGB && !(masks && (layout.bitCount == 16 || layout.bitCount == 32)))
            return std::nullopt;
        const uint64_t most = layout.bitCount <= 8 ? uint64_t{1} << layout.bitCount : 0;
        if (used > std::max<uint64_t>(most, 256)) return std::nullopt;
        // Zero stands for the full table of the depth: 16 entries at 4 bits, none at 24.
        const uint64_t entries = used != 0 ? used : most;
        layout.width = static_cast<uint32_t>(width);
        layout.height = static_cast<uint64_t>(std::llabs(height));
        // Longer headers hold the masks within their own size, so only the 40-byte one adds them.
        layout.headerBytes =
            size + (masks && size == kInfoHeaderSize ? kMaskBytes : 0) + entries * colourBytes;
    }
    // The last bound lets WalkPackedDib cut the block at headerBytes without a check of its own.
    if (!in.Ok() || !IsKnownDepth(static_cast<uint32_t>(layout.bitCount)) || layout.width == 0 ||
        layout.height == 0 || layout.headerBytes > header.size()) {
        return std::nullopt;
    }
    return layout;
}

uint64_t RowBytes(const DibLayout& layout) {
    // Rows are padded to four bytes: three pixels of 24 bits are 72 bits, which take 12 bytes.
    return (layout.width * layout.bitCount + 31) / 32 * 4;
}

}  // namespace

bool IsWithin(const DibPart& part, const DibExtent& bitmap) {
    const auto spans = [](int64_t from, int64_t length, uint64_t side) {
        // Ordering the two ends covers mirrored parts: from 10 with length -10 spans 0 to 10.
        return std::min(from, from + length) >= 0 &&
               std::max(from, from + length) <= static_cast<int64_t>(side);
    };
    return spans(part.left, part.width, bitmap.width) && spans(part.top, part.height, bitmap.height);
}

std::optional<DibExtent> WalkDib(ByteSpan header, ByteSpan bits, uint32_t colourUse,
                                 std::optional<uint32_t> rows) {
    const auto layout = ReadLayout(header, colourUse);
    // Both sides fit in 32 bits, so the product cannot wrap.
    if (!layout || layout->width * layout->height > kMaxPicturePixels) return std::nullopt;
    // A stated count above the height is capped, while the extent returned keeps the full height.
    const uint64_t given = rows ? std::min<uint64_t>(*rows, layout->height) : layout->height;
    if (RowBytes(*layout) * given > bits.size()) return std::nullopt;
    return DibExtent{layout->width, layout->height};
}

std::optional<DibExtent> WalkPackedDib(ByteSpan block, uint32_t colourUse, std::optional<uint32_t> rows) {
    const auto layout = ReadLayout(block, colourUse);
    if (!layout) return std::nullopt;
    return WalkDib(block, block.subspan(static_cast<size_t>(layout->headerBytes)), colourUse, rows);
}
