// The rules of a TIFF file: directories of tags, each tag a type, a count and its values or where they lie.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkTiff(ByteSpan file);
