#include "board/objects/picture_formats/tiff_format.h"

namespace {

enum : uint16_t { kClassic = 42, kShort = 3, kLong = 4 };
enum : uint16_t { kWidth = 256, kHeight = 257, kTileWidth = 322, kTileHeight = 323 };
constexpr uint64_t kCountSize = 2;

}  // namespace

// Of the first page, which is the one that is shown. A tile may be larger than its page.
std::optional<PictureCost> WalkTiff(ByteSpan file) {
    const PictureFields tiff{file, file[0] == 'M'};
    if (tiff.U16(2) != kClassic) return std::nullopt;
    const uint64_t directory = tiff.U32(4);
    if (directory + kCountSize > file.size()) return std::nullopt;

    uint32_t width = 0;
    uint32_t height = 0;
    for (uint32_t i = 0; i < tiff.U16(directory); ++i) {
        const uint64_t entry = directory + 2 + 12 * i;
        const uint16_t tag = tiff.U16(entry);
        if (tag != kWidth && tag != kHeight && tag != kTileWidth && tag != kTileHeight) continue;
        const uint16_t type = tiff.U16(entry + 2);
        if (type != kShort && type != kLong) return std::nullopt;
        uint32_t& side = tag == kWidth || tag == kTileWidth ? width : height;
        side = std::max<uint32_t>(side, type == kShort ? tiff.U16(entry + 8) : tiff.U32(entry + 8));
    }
    return PixelsCost(ClaimedArea(width, height));
}
