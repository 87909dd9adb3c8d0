// The rules of a bitmap: a file header, then the device-independent bitmap that an icon holds too.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkBmp(ByteSpan file);
// A bitmap as an icon holds it: no file header, the pixels straight after the palette, and a mask after
// them that the height counts in.
std::optional<PictureCost> WalkIconBitmap(ByteSpan image);
