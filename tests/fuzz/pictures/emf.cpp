// Enhanced metafiles: a header, then records of drawing, objects, comments and bitmaps, any of them
// repeated thousands of times, and some whose sizes lie.
#include <algorithm>
#include <vector>

#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

namespace {

constexpr size_t kLies = 8;
constexpr uint32_t kHeaderType = 1, kEndType = 14;
constexpr uint32_t kHeaderBytes = 108;

std::string Points(Mutator& mutator, uint32_t count, uint32_t most) {
    std::string points;
    for (uint32_t i = 0; i < 2 * count; ++i) points += Le32(mutator.Below(most));
    return points;
}

std::string Box(uint32_t right, uint32_t bottom) {
    return Le32(0) + Le32(0) + Le32(right) + Le32(bottom);
}

// A record is its type and its size in bytes, which counts those eight and is a multiple of four.
std::string Record(uint32_t type, const std::string& body) {
    std::string padded = body;
    padded.resize((body.size() + 3) / 4 * 4, '\0');
    return Le32(type) + Le32(static_cast<uint32_t>(8 + padded.size())) + padded;
}

// A bitmap stretched onto the page, its header and bits after the record's fixed part.
std::string StretchedBitmap(Mutator& mutator, uint32_t side) {
    constexpr uint32_t kFixedBytes = 80;
    constexpr uint32_t kSourceCopy = 0x00CC0020;
    const Dib dib = MakeDib(mutator);
    const auto infoBytes = static_cast<uint32_t>(dib.info.size());
    const auto bitsBytes = static_cast<uint32_t>(dib.bits.size());
    const uint32_t width = dib.info.size() >= 8 ? static_cast<uint8_t>(dib.info[4]) : 1;
    return Record(
        81, Joined({Box(side, side), Le32(0), Le32(0), Le32(0), Le32(0), Le32(width), Le32(width),
                    Le32(MaybeLie(mutator, kFixedBytes, kLies)), Le32(MaybeLie(mutator, infoBytes, kLies)),
                    Le32(MaybeLie(mutator, kFixedBytes + infoBytes, kLies)),
                    Le32(MaybeLie(mutator, bitsBytes, kLies)), Le32(0), Le32(kSourceCopy), Le32(side),
                    Le32(side), dib.info, dib.bits}));
}

std::string AnyRecord(Mutator& mutator, uint32_t side) {
    const uint32_t count = 1 + mutator.Below(mutator.OneIn(4) ? 5000 : 10);
    switch (mutator.Below(14)) {
    case 0: return Record(27, Points(mutator, 1, side));  // Move to.
    case 1: return Record(54, Points(mutator, 1, side));  // Line to.
    case 2: return Record(43, Points(mutator, 2, side));  // Rectangle.
    case 3: return Record(42, Points(mutator, 2, side));  // Ellipse.
    case 4:
        return Record(15, Joined({Points(mutator, 1, side), Le32(mutator.Below(1 << 24))}));  // Set a pixel.
    case 5: {
        std::string points;
        for (uint32_t i = 0; i < 2 * count; ++i) points += Le16(mutator.Below(side));
        return Record(87, Box(side, side) + Le32(MaybeLie(mutator, count, kLies)) + points);  // Polyline.
    }
    case 6:
        return Record(38, Joined({Le32(1 + mutator.Below(4)), Le32(mutator.Below(6)), Points(mutator, 1, 20),
                                  Le32(255)}));
    case 7: return Record(37, Le32(mutator.OneIn(2) ? 1 + mutator.Below(4) : 0x80000000 + mutator.Below(20)));
    case 8: return Record(40, Le32(mutator.Below(5)));  // Delete an object.
    case 9: return Record(33, "");                      // Save the state.
    case 10: return Record(34, Le32(0 - 1 - mutator.Below(3)));
    case 11: {
        const std::string data = Filler(mutator, mutator.Below(mutator.OneIn(4) ? 60'000 : 64));
        return Record(70,
                      Le32(MaybeLie(mutator, static_cast<uint32_t>(data.size()), kLies)) + data);  // Comment.
    }
    case 12: return StretchedBitmap(mutator, side);
    default: {
        const uint32_t type = 9 + 2 * mutator.Below(2);  // Window or viewport extent.
        return Record(type, Points(mutator, 1, 5000));
    }
    }
}

// A size of 0 or 4 goes nowhere, an odd one is misaligned, and a large one runs past the end.
void LieInSize(Mutator& mutator, std::string& records, const std::vector<size_t>& starts) {
    const size_t start = mutator.Pick(starts);
    const uint32_t sizes[] = {
        0, 4, 7, 9, 1, Lie(mutator, 8), static_cast<uint32_t>(records.size() - start + 4)};
    records.replace(start + 4, 4, Le32(mutator.Pick(sizes)));
}

}  // namespace

std::string MakeEmf(Mutator& mutator) {
    const LyingScope scope(mutator);
    const uint32_t side = Side(mutator, 8192);
    std::string records;
    std::vector<size_t> starts;
    uint32_t recordCount = 0;
    for (uint32_t runs = 1 + mutator.Below(5); runs > 0 && records.size() < kMaxPictureBytes; --runs) {
        const std::string record = AnyRecord(mutator, side);
        const uint32_t repeats = mutator.OneIn(3) ? Repeats(mutator, record.size(), records.size()) : 1;
        starts.push_back(kHeaderBytes + records.size());
        records += Repeated(record, repeats);
        recordCount += repeats;
    }
    const std::string end = Record(kEndType, Le32(0) + Le32(16) + Le32(20));
    if (!Lies(mutator, kLies)) {
        records += end;
        ++recordCount;
    }

    const auto bytes = static_cast<uint32_t>(kHeaderBytes + records.size());
    std::string file = Joined({Le32(kHeaderType),
                               Le32(MaybeLie(mutator, kHeaderBytes, kLies * 2)),
                               Box(side, side),
                               Box(side * 25, side * 25),
                               " EMF",
                               Le32(0x10000),
                               Le32(MaybeLie(mutator, bytes, kLies)),
                               Le32(MaybeLie(mutator, recordCount + 1, kLies)),
                               Le16(MaybeLie(mutator, 5, kLies)),
                               Le16(0),
                               Le32(0),
                               Le32(0),
                               Le32(MaybeLie(mutator, 0, kLies * 2)),
                               Le32(1600),
                               Le32(1000),
                               Le32(400),
                               Le32(250),
                               Le32(0),
                               Le32(0),
                               Le32(0),
                               Le32(400'000) + Le32(250'000)});
    file += records;
    if (Lies(mutator, 4)) LieInSize(mutator, file, starts);
    return file;
}
