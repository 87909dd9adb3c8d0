#include "board/objects/picture_formats/bmp_format.h"

#include <windows.h>

#include "board/objects/picture_formats/picture_costs.h"

using namespace picture_cost;

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kPixelOffsetAt = 10;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kHeaderSizes[] = {kCoreHeaderSize, 40, 52, 56, 64, 108, 124};
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kAlphaBitFields = 6;
constexpr uint64_t kMostColours = 256;

// The compressions that decoders take, with the bit count that each needs, 0 for any.
struct Compression {
    uint32_t type;
    uint16_t bits;
    uint16_t otherBits;
};
constexpr Compression kCompressions[] = {
    {BI_RGB, 0, 0}, {BI_RLE8, 8, 8}, {BI_RLE4, 4, 4}, {BI_BITFIELDS, 16, 32}, {kAlphaBitFields, 16, 32},
};
constexpr uint16_t kBitCounts[] = {1, 4, 8, 16, 24, 32};

struct Header {
    uint32_t size = 0;
    int64_t width = 0;
    int64_t height = 0;  // Negative for rows that run downwards.
    uint16_t bits = 0;
    uint32_t compression = BI_RGB;
    uint64_t colours = 0;
};

Header ReadHeader(const PictureFields& dib) {
    const uint32_t size = dib.U32(0);
    if (size == kCoreHeaderSize) return {size, dib.U16(4), dib.U16(6), dib.U16(10)};
    return {size,
            static_cast<int32_t>(dib.U32(4)),
            static_cast<int32_t>(dib.U32(8)),
            dib.U16(14),
            dib.U32(16),
            dib.U32(32)};
}

bool IsSound(const Header& header) {
    const auto* compression = std::ranges::find(kCompressions, header.compression, &Compression::type);
    if (compression == std::end(kCompressions) ||
        std::ranges::find(kBitCounts, header.bits) == std::end(kBitCounts))
        return false;
    const bool bitsFit =
        compression->bits == 0 || header.bits == compression->bits || header.bits == compression->otherBits;
    const bool runLength = header.compression == BI_RLE8 || header.compression == BI_RLE4;
    return std::ranges::find(kHeaderSizes, header.size) != std::end(kHeaderSizes) && bitsFit &&
           header.width > 0 && header.height != 0 && !(runLength && header.height < 0) &&
           header.colours <= kMostColours && (header.bits > 8 || header.colours <= 1U << header.bits);
}

// Where the palette ends, after the colour masks that an old header is followed by.
uint64_t PaletteEnd(const Header& header) {
    const uint64_t masks = header.size != kInfoHeaderSize          ? 0
                           : header.compression == BI_BITFIELDS    ? 12
                           : header.compression == kAlphaBitFields ? 16
                                                                   : 0;
    const uint64_t colours = header.colours != 0 || header.bits > 8 ? header.colours : 1ULL << header.bits;
    return header.size + masks + colours * (header.size == kCoreHeaderSize ? 3 : 4);
}

uint64_t Stride(int64_t width, uint16_t bits) {
    return (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
}

// Nothing when the header, the palette or the rows do not fit in the bitmap. In an icon, the height counts
// the mask's rows too.
std::optional<PictureCost> WalkBitmap(ByteSpan dib, std::optional<uint64_t> pixelsAt, bool inIcon) {
    const PictureFields fields{dib};
    const Header header = ReadHeader(fields);
    if (!IsSound(header) || PaletteEnd(header) > dib.size()) return std::nullopt;
    const uint64_t start = pixelsAt.value_or(PaletteEnd(header));
    const uint64_t rows =
        static_cast<uint64_t>(header.height < 0 ? -header.height : header.height) / (inIcon ? 2 : 1);
    const uint64_t unpacked = SaturatingProduct(Stride(header.width, header.bits), rows);
    // An icon's colour rows are followed by a mask of a bit to the pixel, which is read too.
    const uint64_t mask = inIcon ? SaturatingProduct(Stride(header.width, 1), rows) : 0;
    const bool runLength = header.compression == BI_RLE8 || header.compression == BI_RLE4;
    if (start > dib.size() || (!runLength && SaturatingSum(unpacked, mask) > dib.size() - start))
        return std::nullopt;

    // Run-length pixels are unpacked into a second copy first.
    const uint64_t pixels = ClaimedArea(header.width, rows);
    const uint64_t copies = runLength ? 2 : 1;
    PictureCost cost{
        SaturatingSum(unpacked, SaturatingProduct(pixels, kBitmapPixelBytes * copies)),
        SaturatingProduct(pixels, runLength ? kBmpRunLengthPixelWork : kBmpPixelWork),
    };
    cost.pixels = SaturatingProduct(static_cast<uint64_t>(header.width), rows);
    return cost;
}

}  // namespace

std::optional<PictureCost> WalkBmp(ByteSpan file) {
    const PictureFields fields{file};
    const uint64_t pixelsAt = fields.U32(kPixelOffsetAt);
    if (file.size() < kFileHeaderSize || pixelsAt < kFileHeaderSize) return std::nullopt;
    return WalkBitmap(file.subspan(kFileHeaderSize), pixelsAt - kFileHeaderSize, false);
}

std::optional<PictureCost> WalkIconBitmap(ByteSpan image) {
    return WalkBitmap(image, std::nullopt, true);
}
