// The shape that every picture format's check shares: a walk over the file's own structure that tells
// what decoding it will cost, before the platform's decoder is given it.
#pragma once

#include <algorithm>
#include <optional>

#include "board/objects/geometry.h"
#include "foundation/byte_reader.h"

struct SortedWork {
    uint64_t perKilorow = 0;
    uint64_t perKilocolumn = 0;
};

// The squares of the widths and of the heights of boxes, which a turn that is not by quarters adds to the
// pixels of the boxes around the turned ones.
struct BoxSquares {
    uint64_t across = 0;
    uint64_t down = 0;
};

// What decoding a picture will ask of the process, found by walking the file's own structure.
struct PictureCost {
    uint64_t memoryBytes = 0;
    uint64_t work = 0;  // In nanoseconds of decoding.
    // What each draw of a metafile costs, in playback units, which the paint allowance converts to its
    // own: the work of its records whatever their size, then that of the pixels that they fill, for each
    // megapixel that the metafile is drawn over.
    uint64_t playbackWork = 0;
    uint64_t paintedWorkPerMegapixel = 0;
    // And the work of sorting the edges that cross each row of a fill, which grows with the rows of the
    // device but not with their width: for each 1,024 rows and columns of the metafile as drawn, which a
    // turn lays along them. Turned by quarters, level edges stay level; turned otherwise, none are.
    SortedWork sorted;
    SortedWork obliquelySorted;
    // And the work that records do over all of the target, however little they draw: for each megapixel of
    // a target of at most a megapixel, and of a larger one, which no longer stays in the caches.
    uint64_t cachedTargetWorkPerMegapixel = 0;
    uint64_t targetWorkPerMegapixel = 0;
    // And the outlines of its round shapes, which the platform flattens at the size drawn: for each time
    // that the picture is stretched, at the larger of its two stretches over its own width and height.
    uint64_t outlineWorkPerStretch = 0;
    // And the boxes of shapes that are outlined over the whole of their box, which a turn by other than
    // quarters widens to the box around each turned one: for the squares of the stretches across and down.
    BoxSquares turnedBoxWork;
    uint64_t ownWidth = 0;
    uint64_t ownHeight = 0;
    // Of the largest picture that the file holds, as its header states them.
    uint64_t pixels = 0;
};
inline constexpr uint64_t kPixelsPerMegapixel = uint64_t{1} << 20;
inline constexpr uint64_t kRowsPerKilorow = 1024;
inline constexpr double kCachedTargetPixels = kPixelsPerMegapixel;

// What one draw of a metafile over that many pixels, `rows` by `columns` as it is drawn, costs, in the units
// of its playback work. The edges of its fills are sorted on each row of the device that they span, as the
// world's transform `turn` lays the picture's rows and columns along them.
inline double PlaybackCostOver(const PictureCost& cost, double pixels, double rows, double columns,
                               const DeviceTurn& turn) {
    const double stretch = std::max(cost.ownWidth == 0 ? 0.0 : columns / static_cast<double>(cost.ownWidth),
                                    cost.ownHeight == 0 ? 0.0 : rows / static_cast<double>(cost.ownHeight));
    const uint64_t targetWork =
        pixels <= kCachedTargetPixels ? cost.cachedTargetWorkPerMegapixel : cost.targetWorkPerMegapixel;
    const SortedWork& sorted = turn.IsByQuarters() ? cost.sorted : cost.obliquelySorted;
    // A box of w x h turned by an angle is held in one of w x h and |sin cos| (w² + h²) more.
    const double turnedSquares = turn.across * turn.across + turn.down * turn.down;
    const double widened = turnedSquares == 0 ? 0 : std::fabs(turn.across * turn.down) / turnedSquares;
    const auto squared = [](double drawn, uint64_t own) {
        return own == 0 ? 0.0 : drawn * drawn / (static_cast<double>(own) * static_cast<double>(own));
    };
    return static_cast<double>(cost.playbackWork) +
           pixels * static_cast<double>(targetWork) / kPixelsPerMegapixel +
           pixels * static_cast<double>(cost.paintedWorkPerMegapixel) / kPixelsPerMegapixel +
           (std::fabs(turn.down) * rows * static_cast<double>(sorted.perKilorow) +
            std::fabs(turn.across) * columns * static_cast<double>(sorted.perKilocolumn)) /
               kRowsPerKilorow +
           stretch * static_cast<double>(cost.outlineWorkPerStretch) +
           widened * (squared(columns, cost.ownWidth) * static_cast<double>(cost.turnedBoxWork.across) +
                      squared(rows, cost.ownHeight) * static_cast<double>(cost.turnedBoxWork.down));
}

// The same, drawn unturned.
inline double PlaybackCostOver(const PictureCost& cost, double pixels, double rows, double columns) {
    return PlaybackCostOver(cost, pixels, rows, columns, DeviceTurn{});
}

// The same over a target of whole rows.
inline double PlaybackCostOver(const PictureCost& cost, double pixels, double rows) {
    return PlaybackCostOver(cost, pixels, rows, rows == 0 ? 0 : pixels / rows);
}

// Nothing when the structure lies: a size or offset out of the file, a count past its bound.
using PictureWalk = std::optional<PictureCost> (*)(ByteSpan file);

// Fields of a file in either byte order. A field that lies past the end is 0.
struct PictureFields {
    ByteSpan file;
    bool bigEndian = false;

    ByteSpan From(uint64_t offset) const { return file.subspan(std::min<uint64_t>(offset, file.size())); }
    bool Holds(uint64_t offset) const { return offset < file.size(); }
    uint8_t U8(uint64_t offset) const { return ByteReader(From(offset)).U8(); }
    uint16_t U16(uint64_t offset) const {
        const uint16_t value = ByteReader(From(offset)).U16();
        return bigEndian ? std::rotl(value, 8) : value;
    }
    uint32_t U32(uint64_t offset) const {
        return uint32_t{U16(offset + (bigEndian ? 0 : 2))} << 16 | U16(offset + (bigEndian ? 2 : 0));
    }
};

// Sums and products that stop at the largest value rather than wrap, since fields can claim anything.
inline uint64_t SaturatingSum(uint64_t a, uint64_t b) {
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}
inline uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
    return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}
inline PictureCost& operator+=(PictureCost& total, const PictureCost& more) {
    total.memoryBytes = SaturatingSum(total.memoryBytes, more.memoryBytes);
    total.work = SaturatingSum(total.work, more.work);
    total.playbackWork = SaturatingSum(total.playbackWork, more.playbackWork);
    total.paintedWorkPerMegapixel =
        SaturatingSum(total.paintedWorkPerMegapixel, more.paintedWorkPerMegapixel);
    total.cachedTargetWorkPerMegapixel =
        SaturatingSum(total.cachedTargetWorkPerMegapixel, more.cachedTargetWorkPerMegapixel);
    total.targetWorkPerMegapixel = SaturatingSum(total.targetWorkPerMegapixel, more.targetWorkPerMegapixel);
    total.pixels = std::max(total.pixels, more.pixels);
    return total;
}

// Decoders keep something for every row, however narrow.
inline constexpr uint64_t kLeastRowPixels = 256;

inline uint64_t ClaimedArea(uint64_t width, uint64_t height) {
    return SaturatingProduct(std::max(width, kLeastRowPixels), std::max<uint64_t>(height, 1));
}
