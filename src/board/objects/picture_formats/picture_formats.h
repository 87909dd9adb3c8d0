// What a picture file will cost to decode, found by the walk of its format before the platform's decoder
// sees it. A few bytes can claim gigabytes of pixels, or minutes of decoding.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

// Enough for a 48-megapixel photograph, and about what a 32-bit host can spare.
inline constexpr uint64_t kMaxPicturePixels = 50'000'000;

// Whether a file that starts like this is of a format that holds pixels. Four bytes are enough.
bool IsRasterPicture(ByteSpan start);
// Whether they can begin a picture that the decoder takes, raster or metafile. The first 44 bytes tell.
inline constexpr size_t kPictureStartBytes = 44;
bool IsPictureStart(ByteSpan start);
// What decoding the file will cost, with its own bytes that the decoder reads from. Nothing when its
// structure lies, when it is of no format that is walked, or when it costs more than one picture may.
std::optional<PictureCost> PriceDecoding(ByteSpan file);
