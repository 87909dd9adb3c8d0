// Bitmaps: every header size and bit count, colour tables, bit masks and run-length pixels.
#include <algorithm>

#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

namespace {

constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kHeaderSizes[] = {kCoreHeader, kInfoHeader, kInfoHeader, 108, 124};
constexpr uint32_t kBitCounts[] = {1, 4, 8, 16, 24, 32};
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr size_t kLies = 6;

struct Shape {
    uint32_t header;
    uint32_t width;
    uint32_t height;
    uint32_t bits;
    uint32_t compression;
    uint32_t colours;
    bool topDown;
};

uint32_t Stride(uint32_t width, uint32_t bits) {
    return (width * bits + 31) / 32 * 4;
}

Shape PickShape(Mutator& mutator, bool withMask) {
    // An icon's image has the common header; the oldest header knows no 16 or 32 bits.
    Shape shape{.header = withMask ? kInfoHeader : mutator.Pick(kHeaderSizes),
                .bits = mutator.Pick(kBitCounts)};
    shape.width = Side(mutator, 4096);
    shape.height = Side(mutator, 4096);
    if (shape.header != kCoreHeader && !withMask) {
        if (shape.bits == 8 && mutator.OneIn(3)) shape.compression = kRle8;
        if (shape.bits == 4 && mutator.OneIn(3)) shape.compression = kRle4;
        if ((shape.bits == 16 || shape.bits == 32) && mutator.OneIn(2)) shape.compression = kBitFields;
        shape.topDown = shape.compression == kRgb && mutator.OneIn(4);
    }
    if (shape.header == kCoreHeader && (shape.bits == 16 || shape.bits == 32)) shape.bits = 24;
    if (shape.bits <= 8) shape.colours = 1 << shape.bits;
    return shape;
}

// Runs along each row, ended by end-of-line, and the whole by end-of-bitmap. Lies put in deltas, runs too
// long, literal runs past the end and thousands of empty lines.
std::string RunLengths(Mutator& mutator, const Shape& shape) {
    const std::string endOfLine("\0\0", 2);
    std::string row;
    for (uint32_t left = shape.width; left > 0;) {
        const uint32_t run = std::min(left, 1 + mutator.Below(255));
        if (mutator.OneIn(3) && run >= 3) {
            const uint32_t bytes = shape.compression == kRle8 ? run : (run + 1) / 2;
            row += std::string{'\0', static_cast<char>(run)} + Filler(mutator, bytes);
            if (bytes % 2) row += '\0';
        } else {
            row += std::string{static_cast<char>(run), static_cast<char>(mutator.Below(shape.colours))};
        }
        left -= run;
    }
    std::string pixels;
    for (uint32_t y = 0; y < shape.height && pixels.size() < kMaxPictureBytes / 2; ++y)
        pixels += row + endOfLine;
    switch (Lies(mutator, 2) ? mutator.Below(8) : 8) {
    case 0: pixels.insert(0, Repeated(endOfLine, Repeats(mutator, 2))); break;
    case 1: {
        const std::string delta{'\0', '\2', static_cast<char>(mutator.Below(256)),
                                static_cast<char>(mutator.Below(256))};
        const size_t at = mutator.Below(pixels.size() + 1) & ~1U;
        pixels.insert(at, Repeated(delta, Repeats(mutator, 4)));
        break;
    }
    case 2: pixels += std::string{'\xFF', '\1'}; break;
    case 3: pixels += std::string{'\0', '\xFF'} + Filler(mutator, mutator.Below(200)); break;
    case 4: pixels.resize(mutator.Below(pixels.size() + 1)); return pixels;
    default: break;
    }
    return pixels + std::string("\0\1", 2);
}

}  // namespace

Dib MakeDib(Mutator& mutator, bool withMask) {
    const LyingScope scope(mutator);
    const Shape shape = PickShape(mutator, withMask);
    const uint32_t stride = Stride(shape.width, shape.bits);
    const uint32_t maskStride = Stride(shape.width, 1);
    Dib dib{.width = shape.width, .height = shape.height};
    if (shape.compression == kRle8 || shape.compression == kRle4) {
        dib.bits = RunLengths(mutator, shape);
    } else {
        const uint64_t rowBytes = stride + (withMask ? maskStride : 0);
        dib.bits = Filler(mutator, std::min<uint64_t>(rowBytes * shape.height, kMaxPictureBytes / 2));
        if (Lies(mutator, kLies)) dib.bits.resize(mutator.Below(dib.bits.size() + 1));
    }

    const uint32_t height = (withMask ? 2 : 1) * shape.height;
    if (shape.header == kCoreHeader) {
        dib.info = Joined({Le32(kCoreHeader), Le16(MaybeLie(mutator, shape.width, kLies)),
                           Le16(MaybeLie(mutator, height, kLies)), Le16(1),
                           Le16(MaybeLie(mutator, shape.bits, kLies))});
        dib.info += Filler(mutator, 3 * shape.colours);
        return dib;
    }
    const uint32_t signedHeight = shape.topDown ? 0 - height : height;
    const uint32_t colours = MaybeLie(mutator, mutator.OneIn(2) ? shape.colours : 0, kLies);
    dib.info = Joined(
        {Le32(MaybeLie(mutator, shape.header, kLies * 2)), Le32(MaybeLie(mutator, shape.width, kLies)),
         Le32(MaybeLie(mutator, signedHeight, kLies)), Le16(1), Le16(MaybeLie(mutator, shape.bits, kLies)),
         Le32(MaybeLie(mutator, shape.compression, kLies * 2)),
         Le32(MaybeLie(mutator, static_cast<uint32_t>(dib.bits.size()), kLies)), Le32(3780), Le32(3780),
         Le32(colours), Le32(0)});
    const std::string masks = shape.bits == 16 ? Le32(0x7C00) + Le32(0x03E0) + Le32(0x001F)
                                               : Le32(0xFF0000) + Le32(0xFF00) + Le32(0xFF);
    if (shape.header > kInfoHeader) {
        // Masks, alpha mask, colour space, end points, gammas; the larger one adds intent and profile.
        dib.info += masks + Le32(shape.bits == 32 ? 0xFF000000 : 0) + "BGRs" + std::string(48, '\0');
        if (shape.header == 124) dib.info += Le32(4) + Le32(0) + Le32(0) + Le32(0);
    } else if (shape.compression == kBitFields) {
        dib.info += masks;
    }
    dib.info += Filler(mutator, 4 * shape.colours);
    return dib;
}

std::string MakeBmp(Mutator& mutator) {
    const LyingScope scope(mutator);
    const Dib dib = MakeDib(mutator);
    const auto offset = static_cast<uint32_t>(14 + dib.info.size());
    return Joined({"BM", Le32(MaybeLie(mutator, offset + static_cast<uint32_t>(dib.bits.size()), 8)), Le32(0),
                   Le32(MaybeLie(mutator, offset, 8)), dib.info, dib.bits});
}
