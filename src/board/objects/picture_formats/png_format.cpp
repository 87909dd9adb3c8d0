#include "board/objects/picture_formats/png_format.h"

namespace {

constexpr uint64_t kSignatureSize = 8;
constexpr uint64_t kChunkFrameSize = 12;

bool IsWithinFile(ByteSpan file) {
    const PictureFields png{file, true};
    for (uint64_t at = kSignatureSize; at < file.size();) {
        // Nothing is read past the end chunk, so a cut one is harmless.
        if (AsText(png.From(at + 4)).starts_with("IEND")) return true;
        const uint64_t end = at + kChunkFrameSize + png.U32(at);
        if (end > file.size()) return false;
        at = end;
    }
    return true;
}

}  // namespace

std::optional<PictureCost> WalkPng(ByteSpan file) {
    const PictureFields png{file, true};
    if (!AsText(png.From(12)).starts_with("IHDR") || !IsWithinFile(file)) return std::nullopt;
    return PixelsCost(ClaimedArea(png.U32(16), png.U32(20)));
}
