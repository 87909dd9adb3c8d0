#include "board/objects/picture_formats/playback_cost.h"

#include <algorithm>

namespace {

// As measured in the 32-bit build, against the 4 that a stretched picture's pixel costs the paint allowance:
// a record took 2-4 µs, a point 0.7 µs, a character 2.5 µs, a pixel of a bitmap 9 ns and one filled 0.2 ns,
// where a stretched pixel took 0.6 µs. Each is rounded up.
constexpr uint64_t kRecordWork = 32;
constexpr uint64_t kPointWork = 5;
constexpr uint64_t kCharacterWork = 16;
constexpr uint64_t kBitmapPixelsPerWork = 8;
constexpr uint64_t kPaintedPixelsPerWork = 256;
// The platform keeps a copy of the file and one of each bitmap that it plays, and a table of handles.
constexpr uint64_t kCopiesOfTheFile = 2;
constexpr uint64_t kBitmapPixelBytes = 4;
constexpr uint64_t kHandleBytes = 16;

uint64_t Side(LONG from, LONG to) {
    return to > from ? static_cast<uint64_t>(int64_t{to} - from) : 0;
}

uint64_t AreaOf(const RECT& box) {
    return Side(box.left, box.right + 1) * Side(box.top, box.bottom + 1);
}

}  // namespace

void PlaybackWork::AddBitmap(uint64_t pixels) {
    bitmapPixels += pixels;
    largestBitmap = std::max(largestBitmap, pixels);
}

void PlaybackWork::AddPainted(const RECT& box) {
    const RECT normal = {std::min(box.left, box.right), std::min(box.top, box.bottom),
                         std::max(box.left, box.right), std::max(box.top, box.bottom)};
    const uint64_t width = Side(std::max(normal.left, bounds.left), std::min(normal.right, bounds.right) + 1);
    const uint64_t height =
        Side(std::max(normal.top, bounds.top), std::min(normal.bottom, bounds.bottom) + 1);
    paintedPixels = SaturatingSum(paintedPixels, width * height);
}

std::optional<PictureCost> PlaybackWork::Cost(uint64_t fileBytes, uint64_t handles) const {
    const uint64_t work = records * kRecordWork + points * kPointWork + characters * kCharacterWork +
                          bitmapPixels / kBitmapPixelsPerWork;
    if (work + paintedPixels / kPaintedPixelsPerWork > kMaxPlaybackWork) return std::nullopt;
    // The fills cover the same share of what the picture is stretched over as of its own bounds.
    const uint64_t area = AreaOf(bounds);
    const uint64_t paintedPerMegapixel =
        area == 0 ? 0 : SaturatingProduct(paintedPixels, kPixelsPerMegapixel / kPaintedPixelsPerWork) / area;
    return PictureCost{.memoryBytes = fileBytes * kCopiesOfTheFile + largestBitmap * kBitmapPixelBytes +
                                      handles * kHandleBytes,
                       .playbackWork = work,
                       .paintedWorkPerMegapixel = paintedPerMegapixel};
}
