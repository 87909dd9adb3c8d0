// The rules of a JPEG file: segments, each a marker and a length, with entropy-coded scans between them.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkJpeg(ByteSpan file);
