// What one format's walk tells of a picture file before any decoder sees it.
#pragma once

#include "foundation/byte_reader.h"

#include <optional>

struct PictureCost {
    uint64_t memoryBytes = 0;
    uint64_t work = 0;
};
using PictureWalk = std::optional<PictureCost> (*)(ByteSpan file);  // nothing when the structure lies
