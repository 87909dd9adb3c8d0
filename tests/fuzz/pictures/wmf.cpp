// Windows metafiles, with the placeable header or without: records of drawing, objects, escapes and
// bitmaps, any of them repeated thousands of times, and some whose sizes lie.
#include <algorithm>
#include <vector>

#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

namespace {

constexpr size_t kLies = 8;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kHeaderWords = 9;
constexpr uint32_t kPlaceableBytes = 22;

std::string Words(Mutator& mutator, uint32_t count, uint32_t most) {
    std::string words;
    for (uint32_t i = 0; i < count; ++i) words += Le16(mutator.Below(most));
    return words;
}

// A record is its size in 16-bit words, counting its own six bytes, then its function and parameters.
std::string Record(uint16_t function, const std::string& parameters) {
    std::string padded = parameters;
    if (padded.size() % 2) padded += '\0';
    return Le32(static_cast<uint32_t>(3 + padded.size() / 2)) + Le16(function) + padded;
}

struct Area {
    uint32_t x, y, width, height;
};

// Where a record copies from: within the bitmap, or now and then past an edge of it, before it, or far out.
Area SourceArea(Mutator& mutator, const Dib& dib) {
    const uint32_t width = std::max<uint32_t>(dib.width, 1);
    const uint32_t height = std::max<uint32_t>(dib.height, 1);
    const uint32_t x = mutator.Below(width);
    const uint32_t y = mutator.Below(height);
    Area area{x, y, 1 + mutator.Below(width - x), 1 + mutator.Below(height - y)};
    if (!Lies(mutator, 3)) return area;
    uint32_t* fields[] = {&area.x, &area.y, &area.width, &area.height};
    for (uint32_t count = 1 + mutator.Below(2); count > 0; --count) {
        const uint32_t outside[] = {width,  height, width + 1,  2 * height, 0x7FFF,
                                    0x8000, 0xFFFF, 0xFFFF - x, 0};
        *mutator.Pick(fields) = mutator.Pick(outside);
    }
    return area;
}

// The three records that copy a bitmap of their own onto the page, from a part of it that they name.
std::string BitmapRecord(Mutator& mutator, uint32_t side) {
    constexpr uint32_t kSourceCopy = 0x00CC0020;
    const Dib dib = MakeDib(mutator);
    const Area from = SourceArea(mutator, dib);
    const std::string source = Le16(from.y) + Le16(from.x);
    const std::string target = Le16(side) + Le16(side) + Le16(0) + Le16(0);
    const std::string bitmap = dib.info + dib.bits;
    switch (mutator.Below(3)) {
    case 0:  // StretchDib
        return Record(0x0F43, Joined({Le32(kSourceCopy), Le16(0), Le16(from.height), Le16(from.width), source,
                                      target, bitmap}));
    case 1:  // DibBitBlt, whose target is as large as its source
        return Record(0x0940, Joined({Le32(kSourceCopy), source, Le16(from.height), Le16(from.width), Le16(0),
                                      Le16(0), bitmap}));
    default:  // DibStretchBlt
        return Record(
            0x0B41, Joined({Le32(kSourceCopy), Le16(from.height), Le16(from.width), source, target, bitmap}));
    }
}

std::string AnyRecord(Mutator& mutator, uint32_t side) {
    const uint32_t count = 1 + mutator.Below(mutator.OneIn(4) ? 5000 : 10);
    switch (mutator.Below(13)) {
    case 0: return Record(0x0214, Words(mutator, 2, side));  // Move to.
    case 1: return Record(0x0213, Words(mutator, 2, side));  // Line to.
    case 2: return Record(0x041B, Words(mutator, 4, side));  // Rectangle.
    case 3: return Record(0x0418, Words(mutator, 4, side));  // Ellipse.
    case 4:
        return Record(0x041F,
                      Joined({Le32(mutator.Below(1 << 24)), Words(mutator, 2, side)}));  // Set a pixel.
    case 5:
        return Record(0x0325,
                      Joined({Le16(MaybeLie(mutator, count, kLies)), Words(mutator, 2 * count, side)}));
    case 6:
        return Record(0x02FA, Joined({Le16(mutator.Below(6)), Words(mutator, 2, 20), Le32(255)}));  // A pen.
    case 7: return Record(0x012D, Le16(mutator.Below(8)));  // Select it.
    case 8: return Record(0x01F0, Le16(mutator.Below(8)));  // Delete it.
    case 9: return Record(0x001E, "");                      // Save the state.
    case 10: {
        const std::string data = Filler(mutator, mutator.Below(mutator.OneIn(4) ? 60'000 : 64));
        return Record(0x0626,
                      Le16(15) + Le16(MaybeLie(mutator, static_cast<uint32_t>(data.size()), kLies)) + data);
    }
    case 11: return BitmapRecord(mutator, side);
    default: {
        const auto function = static_cast<uint16_t>(0x020B + mutator.Below(2));  // Window origin or extent.
        return Record(function, Words(mutator, 2, 5000));
    }
    }
}

std::string Placeable(Mutator& mutator, uint32_t side) {
    constexpr uint32_t kUnitsPerInch = 96;
    const std::string start = Joined(
        {Le32(kPlaceableKey), Le16(0), Le16(0), Le16(0), Le16(MaybeLie(mutator, side, kLies)),
         Le16(MaybeLie(mutator, side, kLies)), Le16(MaybeLie(mutator, kUnitsPerInch, kLies)), Le32(0)});
    uint32_t sum = 0;
    for (size_t i = 0; i < start.size(); i += 2)
        sum ^= static_cast<uint8_t>(start[i]) | static_cast<uint8_t>(start[i + 1]) << 8;
    return start + Le16(MaybeLie(mutator, sum, kLies));
}

// A size of 0 to 2 words goes nowhere or backwards; a large one runs past the end.
void LieInSize(Mutator& mutator, std::string& file, const std::vector<size_t>& starts) {
    const size_t start = mutator.Pick(starts);
    const uint32_t sizes[] = {
        0, 1, 2, 3, Lie(mutator, 3), static_cast<uint32_t>((file.size() - start) / 2 + 1)};
    file.replace(start, 4, Le32(mutator.Pick(sizes)));
}

}  // namespace

std::string MakeWmf(Mutator& mutator) {
    const LyingScope scope(mutator);
    const uint32_t side = Side(mutator, 8192);
    // Without the placeable header the size is not told; a decoder may refuse that, or a file kept on disk.
    const bool placeable = !Lies(mutator, 3);
    const size_t headerBytes = (placeable ? kPlaceableBytes : 0) + 2 * kHeaderWords;
    std::string records;
    std::vector<size_t> starts;
    size_t largest = 3;
    for (uint32_t runs = 1 + mutator.Below(5); runs > 0 && records.size() < kMaxPictureBytes; --runs) {
        const std::string record = AnyRecord(mutator, side);
        const uint32_t repeats = mutator.OneIn(3) ? Repeats(mutator, record.size(), records.size()) : 1;
        // A run may come no times at all, and then begins no record.
        if (repeats > 0) starts.push_back(headerBytes + records.size());
        records += Repeated(record, repeats);
        largest = std::max(largest, record.size() / 2);
    }
    if (!Lies(mutator, kLies)) records += Record(0, "");

    const auto words = static_cast<uint32_t>(kHeaderWords + records.size() / 2);
    std::string file = placeable ? Placeable(mutator, side) : "";
    file += Joined({Le16(Lies(mutator, 3) ? 2 : 1), Le16(MaybeLie(mutator, kHeaderWords, kLies * 2)),
                    Le16(Lies(mutator, 4) ? 0x100 : 0x300), Le32(MaybeLie(mutator, words, kLies)),
                    Le16(MaybeLie(mutator, 8, kLies)),
                    Le32(MaybeLie(mutator, static_cast<uint32_t>(largest), kLies)), Le16(0)});
    file += records;
    if (!starts.empty() && Lies(mutator, 4)) LieInSize(mutator, file, starts);
    return file;
}
