#include "board/objects/picture_formats/bmp_format.h"

#include <windows.h>

#include <cstdlib>

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kPixelOffsetAt = 10;

}  // namespace

std::optional<PictureCost> WalkDib(ByteSpan dib) {
    constexpr uint32_t kCoreHeaderSize = 12;
    const PictureFields fields{dib};
    if (fields.U32(0) == kCoreHeaderSize) return PixelsCost(ClaimedArea(fields.U16(4), fields.U16(6)));
    // Rows that run downwards have a negative height.
    const uint64_t pixels = ClaimedArea(fields.U32(4), std::llabs(static_cast<int32_t>(fields.U32(8))));
    // Run-length pixels are unpacked into a second copy first.
    const bool runLength = fields.U32(16) == BI_RLE8 || fields.U32(16) == BI_RLE4;
    return PixelsCost(runLength ? 2 * pixels : pixels);
}

std::optional<PictureCost> WalkBmp(ByteSpan file) {
    if (PictureFields{file}.U32(kPixelOffsetAt) >= file.size()) return std::nullopt;
    return WalkDib(PictureFields{file}.From(kFileHeaderSize));
}
