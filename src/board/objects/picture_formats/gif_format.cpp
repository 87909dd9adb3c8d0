#include "board/objects/picture_formats/gif_format.h"

// A frame may be larger than its screen. All frames may be unpacked at once, at a byte to the pixel.
std::optional<PictureCost> WalkGif(ByteSpan file) {
    const PictureFields gif{file};
    const auto paletteSize = [](uint8_t flags) { return flags & 0x80 ? 6 << (flags & 7) : 0; };
    uint64_t largest = ClaimedArea(gif.U16(6), gif.U16(8));
    uint64_t all = 0;
    for (uint64_t at = 13 + paletteSize(gif.U8(10)); gif.U8(at) == ',' || gif.U8(at) == '!'; ++at) {
        if (gif.U8(at) == ',') {
            const uint64_t frame = ClaimedArea(gif.U16(at + 5), gif.U16(at + 7));
            largest = std::max(largest, frame);
            all += frame;
            at += 9 + paletteSize(gif.U8(at + 9));
        }
        for (at += 2; gif.U8(at) != 0;) at += 1 + gif.U8(at);
    }
    return PixelsCost(std::max(largest, all / sizeof(uint32_t)));
}
