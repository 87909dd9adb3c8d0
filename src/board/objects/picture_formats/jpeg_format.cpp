#include "board/objects/picture_formats/jpeg_format.h"

std::optional<PictureCost> WalkJpeg(ByteSpan file) {
    const PictureFields jpeg{file, true};
    for (uint64_t at = 2; jpeg.Holds(at);) {
        const uint8_t marker = jpeg.U8(at + 1);
        const bool hasLength = marker > 0x01 && marker != 0xFF && (marker < 0xD0 || marker > 0xD9);
        if (jpeg.U8(at) != 0xFF || !hasLength) {
            ++at;  // Decoders step over rubbish between segments.
            continue;
        }
        const bool startsFrame = marker >> 4 == 0xC && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startsFrame) return PixelsCost(ClaimedArea(jpeg.U16(at + 7), jpeg.U16(at + 5)));
        at += 2 + jpeg.U16(at + 2);
    }
    return PictureCost{};
}
