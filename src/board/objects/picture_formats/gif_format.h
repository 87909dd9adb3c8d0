// The rules of a GIF file: a screen, then frames and extensions, each of sub-blocks that end at an empty one.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkGif(ByteSpan file);
