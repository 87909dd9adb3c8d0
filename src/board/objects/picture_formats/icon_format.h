// The rules of an icon or cursor file: a directory of images, each a PNG file or a bitmap without its file
// header.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkIcon(ByteSpan file);
