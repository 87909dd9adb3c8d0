// The rules of a bitmap: a file header, then the device-independent bitmap that an icon holds too.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkBmp(ByteSpan file);
// A bitmap's header, palette and pixels, as a bitmap file or an icon holds them.
std::optional<PictureCost> WalkDib(ByteSpan dib);
