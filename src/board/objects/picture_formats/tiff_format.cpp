#include "board/objects/picture_formats/tiff_format.h"

#include <algorithm>
#include <set>

#include "board/objects/picture_formats/jpeg_format.h"
#include "board/objects/picture_formats/picture_costs.h"

using namespace picture_cost;

namespace {

constexpr uint16_t kClassic = 42;
constexpr uint32_t kUncompressed = 1;
constexpr uint32_t kOldJpeg = 6;
constexpr uint32_t kJpeg = 7;
constexpr uint32_t kLzw = 5;
constexpr uint32_t kDeflate = 8;
constexpr uint32_t kOldDeflate = 32'946;
constexpr uint32_t kPackBits = 32'773;
constexpr uint64_t kCountSize = 2;
constexpr uint64_t kEntrySize = 12;
constexpr uint64_t kNextSize = 4;
constexpr uint64_t kInlineBytes = 4;
enum : uint16_t { kShort = 3, kLong = 4 };
enum : uint16_t {
    kWidth = 256,
    kHeight = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kStripByteCounts = 279,
    kTileWidth = 322,
    kTileHeight = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
};

// The bytes of a value of each type, by its number; 0 for a type that readers skip.
constexpr uint8_t kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};

uint64_t TypeSize(uint16_t type) {
    return type < std::size(kTypeSizes) ? kTypeSizes[type] : 0;
}

// What unpacking a tile costs, by the compression of its page.
struct Unpacker {
    uint32_t compression;
    TiffUnpackingWork work;
};
constexpr Unpacker kUnpackers[] = {
    {kLzw, kTiffLzwWork},
    {kDeflate, kTiffInflatingWork},
    {kOldDeflate, kTiffInflatingWork},
    {kPackBits, kTiffPackBitsWork},
};

// What the first directory, the page that is shown, says of its pixels.
struct Page {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint32_t bitsPerSample = 1;
    uint32_t samples = 1;
    uint32_t compression = kUncompressed;
    // The entries that say where the strips or tiles lie, and how long each is.
    uint64_t offsets = 0;
    uint64_t byteCounts = 0;
};

uint64_t ClaimedBytes(const PictureFields& tiff, uint64_t entry) {
    return SaturatingProduct(tiff.U32(entry + 4), TypeSize(tiff.U16(entry + 2)));
}

// Where the values of a tag lie: in the entry when they fit there.
uint64_t ValuesAt(const PictureFields& tiff, uint64_t entry) {
    return ClaimedBytes(tiff, entry) > kInlineBytes ? tiff.U32(entry + 8) : entry + 8;
}

// The value at that index of a short or long tag. Nothing for another type.
std::optional<uint32_t> Value(const PictureFields& tiff, uint64_t entry, uint64_t index = 0) {
    const uint64_t at = ValuesAt(tiff, entry);
    const uint16_t type = tiff.U16(entry + 2);
    if (type == kShort) return tiff.U16(at + 2 * index);
    if (type == kLong) return tiff.U32(at + 4 * index);
    return std::nullopt;
}

// Nothing when a size tag is of another type.
bool ReadPageTag(const PictureFields& tiff, uint64_t entry, Page& page) {
    uint32_t* field = nullptr;
    switch (tiff.U16(entry)) {
    case kStripOffsets:
    case kTileOffsets: page.offsets = entry; return true;
    case kStripByteCounts:
    case kTileByteCounts: page.byteCounts = entry; return true;
    case kWidth: field = &page.width; break;
    case kHeight: field = &page.height; break;
    case kTileWidth: field = &page.tileWidth; break;
    case kTileHeight: field = &page.tileHeight; break;
    case kBitsPerSample: field = &page.bitsPerSample; break;
    case kSamplesPerPixel: field = &page.samples; break;
    case kCompression: field = &page.compression; break;
    default: return true;
    }
    const auto value = Value(tiff, entry);
    if (!value) return false;
    *field = *value;
    return true;
}

uint64_t PixelBytes(const Page& page) {
    return (SaturatingProduct(page.bitsPerSample, page.samples) + 7) / 8;
}

// How often the tile at that index is unpacked besides the once that the page's own pixels pay for: once
// more for each row of the page that it spans, when the page is packed and more than one tile wide.
uint64_t ExtraUnpackings(const Page& page, uint64_t index) {
    if (page.tileWidth == 0 || page.tileHeight == 0 || page.compression == kUncompressed) return 0;
    const uint64_t across = (uint64_t{page.width} + page.tileWidth - 1) / page.tileWidth;
    const uint64_t down = (uint64_t{page.height} + page.tileHeight - 1) / page.tileHeight;
    if (across <= 1 || down == 0) return 0;
    // Planes that are stored apart follow one another, each tiled alike.
    const uint64_t top = (index / across % down) * page.tileHeight;
    return std::min<uint64_t>(page.tileHeight, page.height - top);
}

// One unpacking of a tile that is stored in that many bytes. A compression not measured costs what the
// dearest one does.
uint64_t UnpackingWork(const Page& page, uint64_t packedBytes) {
    TiffUnpackingWork rates = kTiffInflatingWork;
    for (const auto& [compression, work] : kUnpackers) {
        if (compression == page.compression) rates = work;
    }
    const uint64_t unpacked =
        SaturatingProduct(SaturatingProduct(page.tileWidth, page.tileHeight), PixelBytes(page));
    return SaturatingSum(kTiffTileUnpackingWork + SaturatingProduct(unpacked, rates.unpackedKibWork) / 1024,
                         SaturatingProduct(packedBytes, rates.packedByteWork));
}

// Every strip or tile must lie within the file. The JPEG stream that each one holds of a JPEG page is
// walked as the file that it is, since its decoder is the same; the walk stops once the page costs more
// than one picture may, so strips that all claim the same bytes cannot make it long. So does the walk
// of tiles that are unpacked again for each of their rows.
std::optional<PictureCost> WalkStrips(const PictureFields& tiff, const Page& page) {
    if (page.offsets == 0 || page.byteCounts == 0) return PictureCost{};
    const uint64_t strips = tiff.U32(page.offsets + 4);
    if (tiff.U32(page.byteCounts + 4) != strips) return std::nullopt;
    PictureCost cost;
    for (uint64_t i = 0; i < strips; ++i) {
        const auto offset = Value(tiff, page.offsets, i);
        const auto bytes = Value(tiff, page.byteCounts, i);
        if (!offset || !bytes || uint64_t{*offset} + *bytes > tiff.file.size()) return std::nullopt;
        cost.work = SaturatingSum(cost.work,
                                  SaturatingProduct(ExtraUnpackings(page, i), UnpackingWork(page, *bytes)));
        if (page.compression == kJpeg) {
            const auto strip = WalkJpeg(tiff.file.subspan(*offset, *bytes));
            if (!strip) return std::nullopt;
            cost += *strip;
        }
        if (cost.work > kMaxWork || cost.memoryBytes > kMaxMemoryBytes) return std::nullopt;
    }
    return cost;
}

}  // namespace

std::optional<PictureCost> WalkTiff(ByteSpan file) {
    const PictureFields tiff{file, file[0] == 'M'};
    if (tiff.U16(2) != kClassic) return std::nullopt;

    Page page;
    uint64_t tagBytes = 0;
    uint64_t entries = 0;
    std::set<uint64_t> seen;
    for (uint64_t directory = tiff.U32(4); directory != 0;) {
        // A directory that points back to one before it would be read for ever.
        if (seen.size() == kMaxTiffDirectories || !seen.insert(directory).second) return std::nullopt;
        const uint16_t count = tiff.U16(directory);
        entries += count;
        if (entries > kMaxTiffEntries ||
            directory + kCountSize + kEntrySize * count + kNextSize > file.size())
            return std::nullopt;
        for (uint16_t i = 0; i < count; ++i) {
            const uint64_t entry = directory + kCountSize + kEntrySize * i;
            if (seen.size() == 1 && !ReadPageTag(tiff, entry, page)) return std::nullopt;
            const uint64_t bytes = ClaimedBytes(tiff, entry);
            if (bytes > kInlineBytes && SaturatingSum(tiff.U32(entry + 8), bytes) > file.size())
                return std::nullopt;
            tagBytes = SaturatingSum(tagBytes, bytes);
        }
        directory = tiff.U32(directory + kCountSize + kEntrySize * count);
    }
    // Old-style JPEG points into a stream by offsets that decoders each read their own way.
    if (seen.empty() || page.compression == kOldJpeg) return std::nullopt;
    const auto strips = WalkStrips(tiff, page);
    if (!strips) return std::nullopt;

    // A tile may be larger than its page, and each one is unpacked whole.
    const uint64_t pixels =
        std::max(ClaimedArea(page.width, page.height), ClaimedArea(page.tileWidth, page.tileHeight));
    const uint64_t unpacked = SaturatingProduct(pixels, PixelBytes(page));
    const uint64_t compressed = page.compression == kUncompressed ? 0 : file.size();
    PictureCost cost = *strips;
    cost += {unpacked, SaturatingProduct(unpacked, kTiffUnpackedByteWork)};
    cost += {SaturatingProduct(pixels, kBitmapPixelBytes), SaturatingProduct(pixels, kTiffPixelWork)};
    cost += {SaturatingProduct(tagBytes, kTiffTagByteCopies), SaturatingProduct(tagBytes, kTiffTagByteWork)};
    cost += {0, compressed * kTiffCompressedByteWork + seen.size() * kTiffDirectoryWork};
    cost.pixels = SaturatingProduct(page.width, page.height);
    return cost;
}
