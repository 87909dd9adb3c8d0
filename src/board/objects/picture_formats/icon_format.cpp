#include "board/objects/picture_formats/icon_format.h"

#include "board/objects/picture_formats/bmp_format.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/png_format.h"

using namespace picture_cost;

namespace {

constexpr uint64_t kDirectorySize = 6;
constexpr uint64_t kEntrySize = 16;
constexpr uint16_t kIcon = 1;
constexpr uint16_t kCursor = 2;

}  // namespace

// The directory's own sizes end at 256, but each image states its size again, and is walked as the PNG
// file or the bitmap that it is.
std::optional<PictureCost> WalkIcon(ByteSpan file) {
    const PictureFields icon{file};
    const uint16_t type = icon.U16(2);
    const uint16_t count = icon.U16(4);
    if (icon.U16(0) != 0 || (type != kIcon && type != kCursor) || count == 0 || count > kMaxIconImages ||
        kDirectorySize + kEntrySize * count > file.size())
        return std::nullopt;
    PictureCost all;
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t entry = kDirectorySize + kEntrySize * i;
        const uint64_t size = icon.U32(entry + 8);
        const uint64_t offset = icon.U32(entry + 12);
        if (size == 0 || offset + size > file.size()) return std::nullopt;
        const ByteSpan image = file.subspan(offset, size);
        const auto cost = AsText(image).starts_with("\x89PNG") ? WalkPng(image) : WalkIconBitmap(image);
        if (!cost) return std::nullopt;
        all += *cost;
    }
    return all;
}
