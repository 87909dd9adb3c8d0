#include "board/objects/picture_formats/icon_format.h"

#include "board/objects/picture_formats/bmp_format.h"
#include "board/objects/picture_formats/png_format.h"

// The directory's own sizes end at 256, but each image states its size again.
std::optional<PictureCost> WalkIcon(ByteSpan file) {
    const PictureFields icon{file};
    PictureCost most;
    for (uint32_t i = 0; i < icon.U16(4); ++i) {
        const ByteSpan image = icon.From(icon.U32(18 + 16 * i));
        const auto cost = AsText(image).starts_with("\x89PNG") ? WalkPng(image) : WalkDib(image);
        if (!cost) return std::nullopt;
        if (cost->work > most.work) most = *cost;
    }
    return most;
}
