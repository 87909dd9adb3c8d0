// Windows metafiles, placeable or not, walked record by record before the platform plays them: every
// record size in 16-bit words within the file, and the counts inside records within their record.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkWmf(ByteSpan file);
