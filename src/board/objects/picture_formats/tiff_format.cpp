#include "board/objects/picture_formats/tiff_format.h"

#include <set>

#include "board/objects/picture_formats/picture_costs.h"

using namespace picture_cost;

namespace {

constexpr uint16_t kClassic = 42;
constexpr uint32_t kUncompressed = 1;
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
    kSamplesPerPixel = 277,
    kTileWidth = 322,
    kTileHeight = 323,
};

// The bytes of a value of each type, by its number; 0 for a type that readers skip.
constexpr uint8_t kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};

uint64_t TypeSize(uint16_t type) {
    return type < std::size(kTypeSizes) ? kTypeSizes[type] : 0;
}

// What the first directory, the page that is shown, says of its pixels.
struct Page {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint32_t bitsPerSample = 1;
    uint32_t samples = 1;
    uint32_t compression = kUncompressed;
};

uint64_t ClaimedBytes(const PictureFields& tiff, uint64_t entry) {
    return SaturatingProduct(tiff.U32(entry + 4), TypeSize(tiff.U16(entry + 2)));
}

// The first value of a short or long tag, which lies elsewhere when they do not fit in the entry. Nothing
// for another type.
std::optional<uint32_t> Number(const PictureFields& tiff, uint64_t entry) {
    const uint64_t at = ClaimedBytes(tiff, entry) > kInlineBytes ? tiff.U32(entry + 8) : entry + 8;
    const uint16_t type = tiff.U16(entry + 2);
    if (type == kShort) return tiff.U16(at);
    if (type == kLong) return tiff.U32(at);
    return std::nullopt;
}

// Nothing when a size tag is of another type.
bool ReadPageTag(const PictureFields& tiff, uint64_t entry, Page& page) {
    uint32_t* field = nullptr;
    switch (tiff.U16(entry)) {
    case kWidth: field = &page.width; break;
    case kHeight: field = &page.height; break;
    case kTileWidth: field = &page.tileWidth; break;
    case kTileHeight: field = &page.tileHeight; break;
    case kBitsPerSample: field = &page.bitsPerSample; break;
    case kSamplesPerPixel: field = &page.samples; break;
    case kCompression: field = &page.compression; break;
    default: return true;
    }
    const auto value = Number(tiff, entry);
    if (!value) return false;
    *field = *value;
    return true;
}

}  // namespace

std::optional<PictureCost> WalkTiff(ByteSpan file) {
    const PictureFields tiff{file, file[0] == 'M'};
    if (tiff.U16(2) != kClassic) return std::nullopt;

    Page page;
    uint64_t tagBytes = 0;
    std::set<uint64_t> seen;
    for (uint64_t directory = tiff.U32(4); directory != 0;) {
        // A directory that points back to one before it would be read for ever.
        if (seen.size() == kMaxTiffDirectories || !seen.insert(directory).second) return std::nullopt;
        const uint16_t count = tiff.U16(directory);
        if (directory + kCountSize + kEntrySize * count + kNextSize > file.size()) return std::nullopt;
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
    if (seen.empty()) return std::nullopt;

    // A tile may be larger than its page, and each one is unpacked whole.
    const uint64_t pixels =
        std::max(ClaimedArea(page.width, page.height), ClaimedArea(page.tileWidth, page.tileHeight));
    const uint64_t pixelBytes = (SaturatingProduct(page.bitsPerSample, page.samples) + 7) / 8;
    const uint64_t unpacked = SaturatingProduct(pixels, pixelBytes);
    const uint64_t compressed = page.compression == kUncompressed ? 0 : file.size();
    PictureCost cost{unpacked, SaturatingProduct(unpacked, kTiffUnpackedByteWork)};
    cost += {SaturatingProduct(pixels, kBitmapPixelBytes), SaturatingProduct(pixels, kTiffPixelWork)};
    cost += {SaturatingProduct(tagBytes, kTiffTagByteCopies), SaturatingProduct(tagBytes, kTiffTagByteWork)};
    cost += {0, compressed * kTiffCompressedByteWork + seen.size() * kTiffDirectoryWork};
    return cost;
}
