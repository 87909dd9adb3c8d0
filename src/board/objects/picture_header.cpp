#include "board/objects/picture_header.h"

#include <windows.h>

#include <cstdlib>

#include "board/objects/picture_formats/emf_format.h"
#include "board/objects/picture_formats/wmf_format.h"

using namespace std::string_view_literals;

namespace {

constexpr uint64_t kUnknown = UINT64_MAX;
// Decoders keep something for every row, however narrow.
constexpr uint64_t kLeastRowPixels = 256;

// A field that lies past the end is 0.
struct Fields {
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

uint64_t Area(uint64_t width, uint64_t height) {
    return std::max(width, kLeastRowPixels) * std::max<uint64_t>(height, 1);
}

uint64_t CountPng(ByteSpan file) {
    const Fields png{file, true};
    return AsText(png.From(12)).starts_with("IHDR") ? Area(png.U32(16), png.U32(20)) : kUnknown;
}

uint64_t CountDib(ByteSpan header) {
    constexpr uint32_t kCoreHeaderSize = 12;
    const Fields dib{header};
    if (dib.U32(0) == kCoreHeaderSize) return Area(dib.U16(4), dib.U16(6));
    // Rows that run downwards have a negative height.
    const uint64_t pixels = Area(dib.U32(4), std::llabs(static_cast<int32_t>(dib.U32(8))));
    // Run-length pixels are unpacked into a second copy first.
    const bool runLength = dib.U32(16) == BI_RLE8 || dib.U32(16) == BI_RLE4;
    return runLength ? 2 * pixels : pixels;
}

uint64_t CountBmp(ByteSpan file) {
    constexpr uint64_t kFileHeaderSize = 14;
    return CountDib(Fields{file}.From(kFileHeaderSize));
}

// The directory's own sizes end at 256, but each image states its size again.
uint64_t CountIcon(ByteSpan file) {
    const Fields icon{file};
    uint64_t most = 0;
    for (uint32_t i = 0; i < icon.U16(4); ++i) {
        const ByteSpan image = icon.From(icon.U32(18 + 16 * i));
        most = std::max(most, AsText(image).starts_with("\x89PNG") ? CountPng(image) : CountDib(image));
    }
    return most;
}

uint64_t CountJpeg(ByteSpan file) {
    const Fields jpeg{file, true};
    for (uint64_t at = 2; jpeg.Holds(at);) {
        const uint8_t marker = jpeg.U8(at + 1);
        const bool hasLength = marker > 0x01 && marker != 0xFF && (marker < 0xD0 || marker > 0xD9);
        if (jpeg.U8(at) != 0xFF || !hasLength) {
            ++at;  // Decoders step over rubbish between segments.
            continue;
        }
        const bool startsFrame = marker >> 4 == 0xC && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startsFrame) return Area(jpeg.U16(at + 7), jpeg.U16(at + 5));
        at += 2 + jpeg.U16(at + 2);
    }
    return 0;
}

// A frame may be larger than its screen. All frames may be unpacked at once, at a byte to the pixel.
uint64_t CountGif(ByteSpan file) {
    const Fields gif{file};
    const auto paletteSize = [](uint8_t flags) { return flags & 0x80 ? 6 << (flags & 7) : 0; };
    uint64_t largest = Area(gif.U16(6), gif.U16(8));
    uint64_t all = 0;
    for (uint64_t at = 13 + paletteSize(gif.U8(10)); gif.U8(at) == ',' || gif.U8(at) == '!'; ++at) {
        if (gif.U8(at) == ',') {
            const uint64_t frame = Area(gif.U16(at + 5), gif.U16(at + 7));
            largest = std::max(largest, frame);
            all += frame;
            at += 9 + paletteSize(gif.U8(at + 9));
        }
        for (at += 2; gif.U8(at) != 0;) at += 1 + gif.U8(at);
    }
    return std::max(largest, all / sizeof(uint32_t));
}

// Of the first page, which is the one that is shown. A tile may be larger than its page.
uint64_t CountTiff(ByteSpan file) {
    enum : uint16_t { kClassic = 42, kShort = 3, kLong = 4 };
    enum : uint16_t { kWidth = 256, kHeight = 257, kTileWidth = 322, kTileHeight = 323 };
    const Fields tiff{file, file[0] == 'M'};
    if (tiff.U16(2) != kClassic) return kUnknown;

    const uint64_t directory = tiff.U32(4);
    uint32_t width = 0;
    uint32_t height = 0;
    for (uint32_t i = 0; i < tiff.U16(directory); ++i) {
        const uint64_t entry = directory + 2 + 12 * i;
        const uint16_t tag = tiff.U16(entry);
        if (tag != kWidth && tag != kHeight && tag != kTileWidth && tag != kTileHeight) continue;
        const uint16_t type = tiff.U16(entry + 2);
        if (type != kShort && type != kLong) return kUnknown;
        uint32_t& side = tag == kWidth || tag == kTileWidth ? width : height;
        side = std::max<uint32_t>(side, type == kShort ? tiff.U16(entry + 8) : tiff.U32(entry + 8));
    }
    return Area(width, height);
}

bool IsBmpWithinFile(ByteSpan file) {
    constexpr uint64_t kPixelOffsetAt = 10;
    return Fields{file}.U32(kPixelOffsetAt) < file.size();
}

bool IsTiffWithinFile(ByteSpan file) {
    const Fields tiff{file, file[0] == 'M'};
    constexpr uint16_t kClassic = 42;
    constexpr uint64_t kCountSize = 2;
    return tiff.U16(2) != kClassic || uint64_t{tiff.U32(4)} + kCountSize <= file.size();
}

// Each chunk is its length, its type, its data and a sum.
bool IsPngWithinFile(ByteSpan file) {
    constexpr uint64_t kSignatureSize = 8;
    constexpr uint64_t kChunkFrameSize = 12;
    const Fields png{file, true};
    for (uint64_t at = kSignatureSize; at < file.size();) {
        // Nothing is read past the end chunk, so a cut one is harmless.
        if (AsText(png.From(at + 4)).starts_with("IEND")) return true;
        const uint64_t end = at + kChunkFrameSize + png.U32(at);
        if (end > file.size()) return false;
        at = end;
    }
    return true;
}

struct RasterFormat {
    std::string_view signature;
    uint64_t (*count)(ByteSpan file);
};

constexpr RasterFormat kFormats[] = {
    {"\x89PNG", CountPng}, {"\xFF\xD8", CountJpeg}, {"BM", CountBmp},          {"GIF", CountGif},
    {"II", CountTiff},     {"MM", CountTiff},       {"\0\0\1\0"sv, CountIcon}, {"\0\0\2\0"sv, CountIcon},
};

const RasterFormat* FindFormat(ByteSpan file) {
    const auto* format = std::ranges::find_if(
        kFormats, [&](const RasterFormat& known) { return AsText(file).starts_with(known.signature); });
    return format == std::end(kFormats) ? nullptr : format;
}

// The walk of a metafile's records, or null for any other file.
PictureWalk FindMetafileWalk(ByteSpan start) {
    const Fields fields{start};
    constexpr uint32_t kEmfHeaderRecord = 1;
    constexpr uint64_t kEmfSignatureAt = 40;
    constexpr uint32_t kPlaceableWmfKey = 0x9AC6CDD7;
    constexpr uint16_t kWmfHeaderWords = 9;
    // Either mark makes some decoder take it for one.
    if (fields.U32(0) == kEmfHeaderRecord || AsText(fields.From(kEmfSignatureAt)).starts_with(" EMF"))
        return WalkEmf;
    const bool wmf = fields.U32(0) == kPlaceableWmfKey ||
                     ((fields.U16(0) == 1 || fields.U16(0) == 2) && fields.U16(2) == kWmfHeaderWords);
    return wmf ? WalkWmf : nullptr;
}

}  // namespace

bool IsRasterPicture(ByteSpan start) {
    return FindFormat(start) != nullptr;
}

bool IsPictureStart(ByteSpan start) {
    return IsRasterPicture(start) || FindMetafileWalk(start) != nullptr;
}

std::optional<PictureCost> WalkMetafile(ByteSpan file) {
    const PictureWalk walk = IsRasterPicture(file) ? nullptr : FindMetafileWalk(file);
    if (!walk) return PictureCost{};
    const auto cost = walk(file);
    if (!cost || cost->work > kMaxPlaybackWork) return std::nullopt;
    return cost;
}

uint64_t CountClaimedPixels(ByteSpan file) {
    const RasterFormat* format = FindFormat(file);
    return format ? format->count(file) : 0;
}

bool IsLaidOutWithinFile(ByteSpan file) {
    const std::string_view start = AsText(file);
    if (start.starts_with("BM")) return IsBmpWithinFile(file);
    if (start.starts_with("II") || start.starts_with("MM")) return IsTiffWithinFile(file);
    if (start.starts_with("\x89PNG")) return IsPngWithinFile(file);
    if (IsRasterPicture(file)) return true;
    // Anything else reaches a decoder only as a metafile whose records were walked.
    return FindMetafileWalk(file) != nullptr && WalkMetafile(file).has_value();
}
