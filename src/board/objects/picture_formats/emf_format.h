// Enhanced metafiles, walked record by record: the platform copies and plays records by the sizes that
// they state, so one that lies about its size or its inner offsets must never reach it.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkEmf(ByteSpan file);
