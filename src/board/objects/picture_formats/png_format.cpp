#include "board/objects/picture_formats/png_format.h"

#include "board/objects/picture_formats/picture_costs.h"

using namespace picture_cost;

namespace {

constexpr uint64_t kSignatureSize = 8;
constexpr uint64_t kChunkFrameSize = 12;  // Its length, its type and its sum.
constexpr uint32_t kMostChunkLength = INT32_MAX;
constexpr uint32_t kHeaderLength = 13;
constexpr uint32_t kMostSide = INT32_MAX;

// The samples of a pixel, and the bit depths allowed, of each colour type.
struct ColourType {
    uint8_t type;
    uint8_t samples;
    uint32_t depths;  // A bit for each depth.
};

constexpr uint32_t Depths(std::initializer_list<int> depths) {
    uint32_t set = 0;
    for (const int depth : depths) set |= 1U << depth;
    return set;
}

constexpr ColourType kColourTypes[] = {
    {0, 1, Depths({1, 2, 4, 8, 16})},  // Grey
    {2, 3, Depths({8, 16})},           // Colour
    {3, 1, Depths({1, 2, 4, 8})},      // Palette
    {4, 2, Depths({8, 16})},           // Grey and alpha
    {6, 4, Depths({8, 16})},           // Colour and alpha
};

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 0;
    uint8_t colourType = 0;
    uint8_t interlace = 0;
};

std::optional<Header> ReadHeader(const PictureFields& png) {
    constexpr uint64_t kHeaderAt = kSignatureSize + 8;
    if (png.U32(kSignatureSize) != kHeaderLength || !AsText(png.From(kSignatureSize + 4)).starts_with("IHDR"))
        return std::nullopt;
    const Header header{png.U32(kHeaderAt), png.U32(kHeaderAt + 4), png.U8(kHeaderAt + 8),
                        png.U8(kHeaderAt + 9), png.U8(kHeaderAt + 12)};
    const bool sized =
        header.width > 0 && header.height > 0 && header.width <= kMostSide && header.height <= kMostSide;
    if (!sized || header.interlace > 1 || header.depth > 16) return std::nullopt;
    return header;
}

// The chunks other than data, the data ones, and the bytes of the packed ones.
struct Chunks {
    uint64_t costly = 0;
    uint64_t data = 0;
    uint64_t packedBytes = 0;
};

constexpr std::string_view kPackedChunks[] = {"zTXt", "iTXt", "iCCP"};

// Nothing when a chunk runs past the end or there are too many.
std::optional<Chunks> CountChunks(const PictureFields& png) {
    Chunks chunks;
    for (uint64_t at = kSignatureSize; at < png.file.size();) {
        const std::string_view type = AsText(png.From(at + 4)).substr(0, 4);
        // Nothing is read past the end chunk, so a cut one is harmless.
        if (type == "IEND") return chunks;
        const uint32_t length = png.U32(at);
        const uint64_t end = at + kChunkFrameSize + length;
        if (length > kMostChunkLength || end > png.file.size()) return std::nullopt;
        ++(type == "IDAT" ? chunks.data : chunks.costly);
        if (std::ranges::find(kPackedChunks, type) != std::end(kPackedChunks)) chunks.packedBytes += length;
        if (chunks.costly > kMaxPngChunks || chunks.data > kMaxPngDataChunks) return std::nullopt;
        at = end;
    }
    return chunks;
}

}  // namespace

std::optional<PictureCost> WalkPng(ByteSpan file) {
    const PictureFields png{file, true};
    const auto header = ReadHeader(png);
    if (!header) return std::nullopt;
    const auto* colour = std::ranges::find(kColourTypes, header->colourType, &ColourType::type);
    if (colour == std::end(kColourTypes) || !(colour->depths & 1U << header->depth)) return std::nullopt;
    const auto chunks = CountChunks(png);
    if (!chunks) return std::nullopt;

    const uint64_t pixels = ClaimedArea(header->width, header->height);
    // Each row begins with its filter's byte. Seven passes of an interlaced picture cost about a quarter
    // more.
    const uint64_t rowBytes = (uint64_t{header->width} * colour->samples * header->depth + 7) / 8 + 1;
    const uint64_t unpacked = SaturatingProduct(rowBytes, header->height);
    const uint64_t quarters = header->interlace ? 5 : 4;
    const uint64_t decoding = SaturatingSum(SaturatingProduct(pixels, kPngPixelWork),
                                            SaturatingProduct(unpacked, kPngUnpackedByteWork));
    const uint64_t pixelBytes = header->depth == 16 ? kDeepBitmapPixelBytes : kBitmapPixelBytes;
    PictureCost cost{
        SaturatingSum(unpacked, SaturatingProduct(pixels, pixelBytes)),
        SaturatingSum(SaturatingProduct(decoding, quarters) / 4, file.size() * kPngFileByteWork +
                                                                     chunks->costly * kPngChunkWork +
                                                                     chunks->data * kPngDataChunkWork),
    };
    const uint64_t inflated = SaturatingProduct(chunks->packedBytes, kZlibLargestRatio);
    cost.pixels = uint64_t{header->width} * header->height;
    return cost += {inflated, SaturatingProduct(inflated, kPngInflatedByteWork)};
}
