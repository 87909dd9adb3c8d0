// What a picture file says of its size. A few bytes can claim gigabytes of pixels, and some versions of GDI+
// set those aside before they tell the size, so it has to be read here first.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"
#include "foundation/byte_reader.h"

// Enough for a 48-megapixel photograph, and about what a 32-bit host can spare.
inline constexpr uint64_t kMaxPicturePixels = 50'000'000;

// Whether a file that starts like this is of a format that holds pixels. Four bytes are enough.
bool IsRasterPicture(ByteSpan start);
// Whether they can begin a picture that GDI+ decodes, raster or metafile. The first 44 bytes tell.
inline constexpr size_t kPictureStartBytes = 44;
bool IsPictureStart(ByteSpan start);
// How many pixels decoding the file may take. 0 for a metafile, and for what is no picture.
uint64_t CountClaimedPixels(ByteSpan file);
// The most that playing one metafile back may cost, in the pixels blended that the paint allowance counts:
// about a second in the 32-bit build, some 250,000 simple records.
inline constexpr uint64_t kMaxPlaybackWork = uint64_t{1} << 23;
// What playing the file back costs. Zero for a raster file, and nothing for a metafile whose records lie or
// that costs more than the most.
std::optional<PictureCost> WalkMetafile(ByteSpan file);
// False when the file points past its own end where decoders follow it without looking: a bitmap's pixel
// offset, a TIFF's first directory, a PNG chunk before the last, a metafile's records. Such a file is
// refused like any unreadable one.
bool IsLaidOutWithinFile(ByteSpan file);
