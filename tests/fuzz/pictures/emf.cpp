// Enhanced metafiles: a header, then records of drawing, objects, comments and bitmaps, any of them
// repeated thousands of times, and some whose sizes lie.
#include <algorithm>
#include <bit>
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

// Records of the newer kind that a comment carries, and that GDI+ plays in place of the others once the
// first comment says so. Their framing is honest; the counts of what they draw may lie against it.
namespace plus {

constexpr uint32_t kVersion = 0xDBC01002;
constexpr uint16_t kColour = 0x8000;              // The brush is a colour, not an object.
constexpr uint16_t kCompressed = 0x4000;          // Points of 16-bit integers rather than floats.
enum : uint16_t { kPen, kFont, kFormat, kPath };  // The objects that the drawings below use.

std::string Float(float value) {
    return Le32(std::bit_cast<uint32_t>(value));
}

std::string Record(uint16_t type, uint16_t flags, const std::string& data) {
    std::string padded = data;
    padded.resize((data.size() + 3) / 4 * 4, '\0');
    const auto size = static_cast<uint32_t>(padded.size());
    return Le16(type) + Le16(flags) + Le32(12 + size) + Le32(size) + padded;
}

std::string Comment(const std::string& records) {
    return ::Record(70, Le32(static_cast<uint32_t>(4 + records.size())) + "EMF+" + records);
}

std::string Header() {
    constexpr uint16_t kDual = 1;
    return Comment(Record(0x4001, kDual, Le32(kVersion) + Le32(1) + Le32(96) + Le32(96)));
}

std::string End() {
    return Comment(Record(0x4002, 0, ""));
}

std::string Points(Mutator& mutator, uint32_t count, uint32_t side, bool compressed) {
    std::string points;
    for (uint32_t i = 0; i < 2 * count; ++i) {
        const uint32_t value = mutator.Below(side);
        points += compressed ? Le16(value) : Float(static_cast<float>(value));
    }
    return points;
}

std::string Told(Mutator& mutator, uint32_t count) {
    return Le32(Lies(mutator, 4) ? Lie(mutator, count) : count);
}

std::string Object(uint16_t type, uint16_t id, const std::string& data) {
    return Record(0x4008, static_cast<uint16_t>(type << 8 | id), data);
}

// A pen, a font, a string format and a path, each of whose own counts may lie too.
std::string Objects(Mutator& mutator, uint32_t side) {
    enum : uint16_t { kPenObject = 2, kPathObject = 3, kFontObject = 6, kFormatObject = 7 };
    constexpr uint32_t kPixelUnit = 2;
    const std::string solid = Le32(kVersion) + Le32(0) + Le32(0xFF000000 | mutator.Below(1 << 24));
    const std::string pen = Joined({Le32(kVersion), Le32(0), Le32(0), Le32(kPixelUnit),
                                    Float(static_cast<float>(1 + mutator.Below(8))), solid});
    const std::wstring_view family = L"Tahoma";
    std::string name;
    for (const wchar_t c : family) name += Le16(c);
    const std::string font =
        Joined({Le32(kVersion), Float(static_cast<float>(4 + mutator.Below(60))), Le32(kPixelUnit), Le32(0),
                Le32(0), Told(mutator, static_cast<uint32_t>(family.size())), name});
    const uint32_t tabs = mutator.Below(4);
    const uint32_t ranges = mutator.Below(3);
    std::string format = Le32(kVersion);
    for (int i = 0; i < 12; ++i) format += Le32(0);
    format += Told(mutator, tabs) + Told(mutator, ranges);
    for (uint32_t i = 0; i < tabs; ++i) format += Float(20);
    for (uint32_t i = 0; i < ranges; ++i) format += Le32(0) + Le32(1);
    const uint32_t count = 1 + mutator.Below(mutator.OneIn(4) ? 2000 : 8);
    const bool compressed = mutator.OneIn(2);
    const std::string path = Joined({Le32(kVersion), Told(mutator, count), Le32(compressed ? kCompressed : 0),
                                     Points(mutator, count, side, compressed), std::string(count, '\1')});
    return Object(kPenObject, kPen, pen) + Object(kFontObject, kFont, font) +
           Object(kFormatObject, kFormat, format) + Object(kPathObject, kPath, path);
}

std::string Drawing(Mutator& mutator, uint32_t side) {
    const uint32_t count = 1 + mutator.Below(mutator.OneIn(4) ? 2000 : 8);
    const bool compressed = mutator.OneIn(2);
    const uint16_t packing = compressed ? kCompressed : 0;
    const std::string points = Points(mutator, count, side, compressed);
    const std::string told = Told(mutator, count);
    const std::string colour = Le32(0xFF000000 | mutator.Below(1 << 24));
    const std::string tension = Float(0.5F);
    switch (mutator.Below(10)) {
    case 0: return Record(0x400A, kColour | packing, colour + told + points + points);   // Fill rectangles.
    case 1: return Record(0x400B, kPen | packing, told + points + points);               // Draw rectangles.
    case 2: return Record(0x400C, kColour | packing, colour + told + points);            // Fill a polygon.
    case 3: return Record(0x400D, kPen | packing, told + points);                        // Draw lines.
    case 4: return Record(0x4019, kPen | packing, told + points);                        // Draw Béziers.
    case 5: return Record(0x4016, kColour | packing, colour + tension + told + points);  // A closed curve.
    case 6: {
        const std::string part = Told(mutator, 0) + Told(mutator, count > 1 ? count - 1 : 1);
        return Record(0x4018, kPen | packing, tension + part + told + points);  // A curve, from a point on.
    }
    case 7: {
        std::string text;
        for (uint32_t i = 0; i < count; ++i) text += Le16('a' + i % 26);
        const std::string box =
            Joined({Float(0), Float(0), Float(static_cast<float>(side)), Float(static_cast<float>(side))});
        return Record(0x401C, kColour | kFont, Joined({colour, Le32(kFormat), told, box, text}));
    }
    case 8: {
        std::string glyphs;
        for (uint32_t i = 0; i < count; ++i) glyphs += Le16(1 + i % 90);
        const std::string positions = Points(mutator, count, side, false);
        return Record(0x4036, kColour | kFont, Joined({colour, Le32(1), Le32(0), told, glyphs, positions}));
    }
    default: {
        const bool fill = mutator.OneIn(2);
        return fill ? Record(0x4014, kColour | kPath, colour) : Record(0x4015, kPath, Le32(kPen));
    }
    }
}

// Its objects, then a few drawings that use them.
std::string Drawings(Mutator& mutator, uint32_t side) {
    std::string records = Objects(mutator, side);
    for (uint32_t count = 1 + mutator.Below(3); count > 0; --count) records += Drawing(mutator, side);
    return Comment(records);
}

}  // namespace plus

std::string AnyRecord(Mutator& mutator, uint32_t side, bool plusRecords) {
    if (plusRecords && mutator.OneIn(2)) return plus::Drawings(mutator, side);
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
    const bool plusRecords = mutator.OneIn(3);
    std::string records = plusRecords ? plus::Header() : "";
    std::vector<size_t> starts;
    uint32_t recordCount = plusRecords ? 1 : 0;
    for (uint32_t runs = 1 + mutator.Below(5); runs > 0 && records.size() < kMaxPictureBytes; --runs) {
        const std::string record = AnyRecord(mutator, side, plusRecords);
        const uint32_t repeats = mutator.OneIn(3) ? Repeats(mutator, record.size(), records.size()) : 1;
        // A run may come no times at all, and then begins no record.
        if (repeats > 0) starts.push_back(kHeaderBytes + records.size());
        records += Repeated(record, repeats);
        recordCount += repeats;
    }
    const std::string end = Record(kEndType, Le32(0) + Le32(16) + Le32(20));
    if (!Lies(mutator, kLies)) {
        if (plusRecords) {
            records += plus::End();
            ++recordCount;
        }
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
    if (!starts.empty() && Lies(mutator, 4)) LieInSize(mutator, file, starts);
    return file;
}
