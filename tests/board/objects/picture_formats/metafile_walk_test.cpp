// Metafiles whose records lie about their sizes, and those that the platform's recorder writes.
#include <gmock/gmock.h>

#include <windows.h>

#include <array>
#include <cstring>
#include <limits>

#include "board/objects/drawing_limits.h"
#include "board/objects/picture_formats/emf_format.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/picture_formats.h"
#include "board/objects/picture_formats/wmf_format.h"
#include "classlib/gdi_plus.h"
#include "support/doc_frames.h"
#include "support/drawing.h"
#include "support/picture_bytes.h"

namespace {

using wire::U16;
using wire::U32;

struct Lie {
    const char* what;
    std::string bytes;
};

std::string Patched(std::string file, size_t at, const std::string& bytes) {
    return file.replace(at, bytes.size(), bytes);
}

// The hand-made one: a header of 88 bytes, a rectangle of 24 and the end record of 20.
std::string Emf() {
    return PictureClaiming(PictureFormat::Emf, 10, 10);
}

// With a record that stretches a bitmap of `width` x 1 pixels, `given` of which are there, before its end.
std::string EmfWithBitmap(uint32_t width = 1, uint32_t given = 1, uint32_t bitsAt = 120) {
    const std::string header =
        U32(40) + U32(width) + U32(1) + U16(1) + U16(32) + U32(BI_RGB) + std::string(20, '\0');
    const std::string bits(4 * given, '\x40');
    const std::string record = U32(EMR_STRETCHDIBITS) + U32(120 + bits.size()) + std::string(40, '\0') +
                               U32(80) + U32(40) + U32(bitsAt) + U32(bits.size()) + U32(DIB_RGB_COLORS) +
                               U32(SRCCOPY) + U32(1) + U32(1) + header + bits;
    return EmfWithRecord(record);
}

// A plus object record of `kind` (1 a brush, 2 a pen) that holds `data`.
std::string PlusObject(uint16_t kind, const std::string& data) {
    return U16(0x4008) + U16(kind << 8) + U32(12 + data.size()) + U32(data.size()) + data;
}

std::string PlusBrush(uint32_t type) {
    return U32(0xDBC01002) + U32(type) + U32(0xFF000000) + U32(0);
}

// A pen of width 1 with two dashes, which come before its brush.
std::string PlusPen(uint32_t brushType) {
    constexpr uint32_t kDashes = 0x0100;
    const std::string one = U32(0x3F800000);
    return U32(0xDBC01002) + U32(0) + U32(kDashes) + U32(0) + one + U32(2) + one + one + PlusBrush(brushType);
}

// A pen that fills its strokes with a 1 x 1 bitmap of 256 colours of kind `colourUse`, stored as it says.
std::string EmfWithPatternPen(uint32_t colourUse) {
    const uint64_t colours = 256 * (colourUse == DIB_PAL_COLORS ? 2 : 4);
    const std::string header = U32(40) + U32(1) + U32(1) + U16(1) + U16(8) + U32(BI_RGB) +
                               std::string(20, '\0') + std::string(colours, '\0');
    const uint32_t bitsAt = 52 + header.size();
    const std::string record = U32(EMR_EXTCREATEPEN) + U32(bitsAt + 4) + U32(1) + U32(52) +
                               U32(header.size()) + U32(bitsAt) + U32(4) + U32(PS_GEOMETRIC) + U32(1) +
                               U32(BS_DIBPATTERNPT) + U32(colourUse) + U32(0) + U32(0) + header + U32(0);
    return EmfWithRecord(record, 2);
}

// A region of one rectangle filled with the brush of handle `brush`.
std::string EmfWithFilledRegion(uint32_t brush) {
    const std::string box = U32(0) + U32(0) + U32(4) + U32(4);
    const std::string region = U32(32) + U32(1) + U32(1) + U32(16) + box + box;
    return EmfWithRecord(U32(EMR_FILLRGN) + U32(32 + region.size()) + box + U32(region.size()) + U32(brush) +
                         region);
}

TEST(MetafileWalk, TakesWhatTheRecordersWriteAndCountsTheirWork) {
    const std::string emf = RecordedEmf();
    const std::string wmf = RecordedWmf();
    for (const std::string& honest :
         {emf, wmf, Emf(), PictureClaiming(PictureFormat::Wmf, 10, 10), EmfWithBitmap(),
          EmfWithPlusRecords(""), EmfWithPlusRecords(PlusObject(1, PlusBrush(0)) + PlusObject(2, PlusPen(0))),
          EmfWithPatternPen(DIB_PAL_COLORS), EmfWithPatternPen(DIB_RGB_COLORS),
          EmfWithFilledRegion(0x80000000 | BLACK_BRUSH)}) {
        EXPECT_TRUE(PriceDecoding(AsBytes(honest)).has_value()) << honest.size();
    }
    // The 16-bit records need no placeable header either.
    EXPECT_TRUE(WalkWmf(AsBytes(wmf).subspan(22)));

    const auto emfCost = WalkEmf(AsBytes(emf));
    const auto wmfCost = WalkWmf(AsBytes(wmf));
    ASSERT_TRUE(emfCost && wmfCost);
    EXPECT_GT(emfCost->playbackWork, WalkEmf(AsBytes(Emf()))->playbackWork);
    EXPECT_GE(emfCost->memoryBytes, 2 * emf.size());
    // A bitmap costs its pixels.
    EXPECT_GT(WalkEmf(AsBytes(EmfWithBitmap(100'000, 100'000)))->playbackWork,
              WalkEmf(AsBytes(EmfWithBitmap()))->playbackWork + 10'000);
}

TEST(MetafileWalk, RefusesEveryRecordThatLiesAboutItsSize) {
    const std::string emf = Emf();
    const Lie lies[] = {
        {"a record of 0 bytes", EmfWithRecordSize(0)},
        {"a record of 4 bytes", EmfWithRecordSize(4)},
        {"a record of 6 bytes", EmfWithRecordSize(6)},
        {"a record shorter than its fields", EmfWithRecordSize(8)},
        {"a record past the end", EmfWithRecordSize(0x1000)},
        {"a header of 0 bytes", Patched(emf, 4, U32(0))},
        {"a header past the end", Patched(emf, 4, U32(0x10000))},
        {"more bytes than the file", Patched(emf, 48, U32(emf.size() + 4))},
        {"fewer bytes than its records", Patched(emf, 48, U32(emf.size() - 20))},
        {"more records than it has", Patched(emf, 52, U32(4))},
        {"fewer records than it has", Patched(emf, 52, U32(2))},
        {"a huge record count", Patched(emf, 52, U32(0xFFFFFFFF))},
        {"no end record", Patched(emf, 112, U32(EMR_SETBKMODE))},
        {"an end record before the last", Patched(emf, 88, U32(EMR_EOF))},
        {"a second header", Patched(emf, 88, U32(EMR_HEADER))},
        {"a record of no known type", Patched(emf, 88, U32(0x7FFF))},
        {"no handle table", Patched(emf, 56, U16(0))},
        {"a device of no size", Patched(emf, 72, U32(0))},
        {"an upside-down frame", Patched(emf, 24, U32(0x7FFFFF))},
        {"palette past the end record", Patched(emf, 120, U32(100))},
        {"bits past their record", EmfWithBitmap(1, 1, 0x1000)},
        {"fewer bits than the rows", EmfWithBitmap(2, 1)},
        {"a bitmap of a billion pixels", EmfWithBitmap(1'000'000'000, 1)},
        {"a plus record past its comment", EmfWithPlusRecords(U16(0x4009) + U16(0) + U32(0x1000) + U32(0))},
        {"a plus record of 0 bytes", EmfWithPlusRecords(U16(0x4009) + U16(0) + U32(0) + U32(0))},
        {"a plus image", EmfWithPlusRecords(U16(0x4008) + U16(0x0500) + U32(12) + U32(0))},
        {"a plus brush with a texture", EmfWithPlusRecords(PlusObject(1, PlusBrush(2)))},
        {"a plus pen with a textured brush", EmfWithPlusRecords(PlusObject(2, PlusPen(2)))},
        {"a plus pen cut before its brush", EmfWithPlusRecords(PlusObject(2, PlusPen(0).substr(0, 32)))},
        {"a pattern's colours cut short",
         Patched(EmfWithPatternPen(DIB_PAL_COLORS), 88 + 40, U32(DIB_RGB_COLORS))},
        {"a region filled with no brush", EmfWithFilledRegion(7)},
        {"no end at all", emf.substr(0, 112) + std::string(20, '\0')},
        {"a cut file", emf.substr(0, 100)},
    };
    for (const auto& [what, bytes] : lies) {
        EXPECT_FALSE(PriceDecoding(AsBytes(bytes)).has_value()) << what;
    }
    EXPECT_EQ(EmfWithRecordSize(4).size(), 124U);
    EXPECT_TRUE(PriceDecoding(AsBytes(EmfWithRecordSize(16))).has_value());
}

TEST(MetafileWalk, RefusesEveryWindowsMetafileThatLies) {
    const std::string wmf = PictureClaiming(PictureFormat::Wmf, 10, 10);
    const std::string polygon = U32(6) + U16(0x0324) + U16(100) + U32(0);
    // A comment escape, with its bytes.
    const auto withComment = [&](const std::string& data) {
        return WmfWithRecord(U32(5 + data.size() / 2) + U16(0x0626) + U16(15) + U16(data.size()) + data);
    };
    // Stretches a 2 x 2 bitmap of that depth, with that count of colours, over the picture.
    const auto withBitmap = [&](uint16_t bits, uint32_t used, uint32_t headerSize = 40) {
        const uint32_t colours = bits > 8 ? 0 : used != 0 ? used : 1U << bits;
        const std::string header = headerSize == 12
                                       ? U32(12) + U16(2) + U16(2) + U16(1) + U16(bits)
                                       : U32(40) + U32(2) + U32(2) + U16(1) + U16(bits) + U32(BI_RGB) +
                                             U32(0) + U32(0) + U32(0) + U32(used) + U32(0);
        const std::string dib = header + std::string(colours * (headerSize == 12 ? 3 : 4), '\x40') +
                                std::string((2 * bits + 31) / 32 * 4 * 2, '\1');
        const std::string params = U32(SRCCOPY) + U16(DIB_RGB_COLORS) + U16(2) + U16(2) + U16(0) + U16(0) +
                                   U16(10) + U16(10) + U16(0) + U16(0) + dib;
        const std::string record = U32(3 + params.size() / 2) + U16(0x0F43) + params;
        return Patched(WmfWithRecord(record), 34, U32(record.size() / 2));
    };
    for (const auto& [bits, used] : {std::pair<uint16_t, uint32_t>{1, 0}, {4, 16}, {8, 2}, {24, 0}}) {
        EXPECT_TRUE(PriceDecoding(AsBytes(withBitmap(bits, used))).has_value()) << bits << " " << used;
    }
    const std::string embedded = "WMFC" + U32(1) + U32(0x10000) + U16(0) + U32(0) + U32(1) +
                                 U32(Emf().size()) + U32(0) + U32(Emf().size()) + Emf();
    const Lie lies[] = {
        {"16 colours left to the depth", withBitmap(4, 0)},
        {"256 colours left to the depth", withBitmap(8, 0)},
        {"256 colours of the old header", withBitmap(8, 0, 12)},
        {"a wrong checksum", Patched(wmf, 20, U16(0))},
        {"no units to the inch", Patched(wmf, 14, U16(0))},
        {"a header of 8 words", Patched(wmf, 24, U16(8))},
        {"more words than the file", Patched(wmf, 28, U32(20))},
        {"a record of 0 words", PicturePointingPastItsEnd(PictureFormat::Wmf)},
        {"a record of 2 words", Patched(wmf, kWmfRecordAt, U32(2))},
        {"a record past the end", Patched(wmf, kWmfRecordAt, U32(0x1000))},
        {"a record larger than the largest", Patched(wmf, 34, U32(6))},
        {"no end record", Patched(wmf, 58, U16(0x0102))},
        {"points past their record", WmfWithRecord(polygon)},
        {"a function of no known kind", Patched(wmf, 44, U16(0x7777))},
        {"an object that is not there", WmfWithRecord(U32(4) + U16(0x012D) + U16(3))},
        {"an embedded enhanced metafile", withComment(embedded)},
        {"a cut file", wmf.substr(0, 50)},
    };
    for (const auto& [what, bytes] : lies) {
        EXPECT_FALSE(PriceDecoding(AsBytes(bytes)).has_value()) << what;
    }
    EXPECT_TRUE(PriceDecoding(AsBytes(WmfWithRecord(U32(6) + U16(0x0324) + U16(1) + U32(0)))).has_value());
    EXPECT_TRUE(PriceDecoding(AsBytes(withComment("a note"))).has_value());
}

// The player keeps each object in a slot of the metafile's table until a record deletes it, and deletes
// what is left at the end. One made over another, or with every slot full, is never deleted.
TEST(MetafileWalk, RefusesObjectsThatThePlayerWouldNeverDelete) {
    const auto pen = [](uint32_t slot) {
        return U32(EMR_CREATEPEN) + U32(28) + U32(slot) + U32(PS_SOLID) + U32(1) + U32(0) + U32(0);
    };
    const auto deleted = [](uint32_t slot) { return U32(EMR_DELETEOBJECT) + U32(12) + U32(slot); };
    const std::string oldPen = U32(8) + U16(0x02FA) + U16(PS_SOLID) + U32(1) + U32(0);
    const auto oldDeleted = [](uint16_t slot) { return U32(4) + U16(0x01F0) + U16(slot); };
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"pens in slots of their own", EmfWithRecord(pen(1) + pen(2), 3, 2), true},
        {"a pen in a slot deleted first", EmfWithRecord(pen(1) + deleted(1) + pen(1), 2, 3), true},
        {"a pen over another", EmfWithRecord(pen(1) + pen(1), 2, 2), false},
        {"a pen over another once an empty slot is deleted",
         EmfWithRecord(pen(1) + deleted(2) + pen(1), 3, 3), false},
        {"16-bit pens in the free slots", WmfWithRecord(oldPen + oldPen + oldDeleted(0) + oldPen, 2), true},
        {"a 16-bit pen with every slot full", WmfWithRecord(oldPen + oldPen + oldPen, 2), false},
        {"a 16-bit pen with every slot full once an empty slot is deleted",
         WmfWithRecord(oldPen + oldPen + oldDeleted(1) + oldDeleted(1) + oldPen + oldPen, 2), false},
    };
    for (const auto& [what, bytes, taken] : cases) {
        EXPECT_EQ(PriceDecoding(AsBytes(bytes)).has_value(), taken) << what;
    }
}

// Points of floats, from (1, 1) one unit apart.
std::string FloatPoints(uint32_t count) {
    std::string points;
    for (uint32_t i = 0; i < count; ++i) points += Float(1.0F + static_cast<float>(i)) + Float(1);
    return points;
}

std::string Utf16(std::string_view text) {
    std::string wide;
    for (const char c : text) wide += U16(static_cast<uint8_t>(c));
    return wide;
}

constexpr uint16_t kShortCoordinates = 0x4000;
constexpr uint16_t kRelativePoints = 0x0800;
constexpr uint16_t kSolidColour = 0x8000;

TEST(MetafileWalk, PricesDrawingsOfThePlatformsOwnRecordsAsTheEnhancedOnes) {
    const std::string rect = Float(0) + Float(0) + Float(5) + Float(5);
    // Ten points as lines, and as a polyline record of the enhanced kind.
    const auto lines = WalkEmf(AsBytes(EmfWithPlusRecords(PlusRecord(0x400D, 0, U32(10) + FloatPoints(10)))));
    std::string polyline = U32(EMR_POLYLINE) + U32(28 + 80) + U32(1) + U32(1) + U32(10) + U32(1) + U32(10);
    for (uint32_t i = 0; i < 10; ++i) polyline += U32(1 + i) + U32(1);
    const auto empty = WalkEmf(AsBytes(EmfWithPlusRecords("")));
    const auto enhanced = WalkEmf(AsBytes(EmfWithRecord(polyline)));
    const auto plain = WalkEmf(AsBytes(Emf()));
    ASSERT_TRUE(lines && empty && enhanced && plain);
    EXPECT_EQ(lines->playbackWork - empty->playbackWork, enhanced->playbackWork - plain->playbackWork);

    // The same for five characters of text.
    const auto text = WalkEmf(AsBytes(EmfWithPlusRecords(
        PlusRecord(0x401C, kSolidColour, U32(0) + U32(0) + U32(5) + rect + Utf16("hello")))));
    const std::string textOut = U32(EMR_EXTTEXTOUTW) + U32(76 + 12) + std::string(28, '\0') + U32(1) +
                                U32(1) + U32(5) + U32(76) + U32(0) + std::string(16, '\0') + U32(0) +
                                Utf16("hello") + U16(0);
    const auto enhancedText = WalkEmf(AsBytes(EmfWithRecord(textOut)));
    ASSERT_TRUE(text && enhancedText);
    EXPECT_EQ(text->playbackWork - empty->playbackWork, enhancedText->playbackWork - plain->playbackWork);

    // A path's points are paid for at each draw, not once where it is made.
    const std::string path =
        PlusObject(3, U32(0xDBC01002) + U32(50) + U32(0) + FloatPoints(50) + std::string(52, '\0'));
    const std::string draw = PlusRecord(0x4015, 0, U32(0));
    const auto once = WalkEmf(AsBytes(EmfWithPlusRecords(path + draw)));
    const auto twice = WalkEmf(AsBytes(EmfWithPlusRecords(path + draw + draw)));
    ASSERT_TRUE(once && twice);
    EXPECT_GE(twice->playbackWork - once->playbackWork, 50 * 5);

    // A fill of the whole picture costs a coat of it; the hand-made one's rectangle is another.
    const auto fill = WalkEmf(AsBytes(EmfWithPlusRecords(
        PlusRecord(0x400A, kSolidColour, U32(0) + U32(1) + Float(0) + Float(0) + Float(10) + Float(10)))));
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->paintedWorkPerMegapixel, 2 * plain->paintedWorkPerMegapixel);
}

// Points of floats that run from the top of the hand-made picture to its bottom and back, or along a row.
std::string ZigzagPoints(uint32_t count, bool acrossRows) {
    std::string points;
    for (uint32_t i = 0; i < count; ++i)
        points += Float(static_cast<float>(i % 10)) + Float(acrossRows ? static_cast<float>(i % 2 * 10) : 5);
    return points;
}

TEST(MetafileWalk, PricesCurvesAndFillsByHowThePlatformPlaysThem) {
    // A curve's points are each flattened into several: as many as a line's are let in, but not as a curve.
    constexpr uint32_t kMany = 250'000;
    const auto lines = U32(kMany) + ZigzagPoints(kMany, false);
    EXPECT_TRUE(WalkEmf(AsBytes(EmfWithPlusRecords(PlusRecord(0x400D, 0, lines)))));
    EXPECT_FALSE(WalkEmf(AsBytes(EmfWithPlusRecords(PlusRecord(0x4019, 0, lines)))));
    EXPECT_FALSE(
        WalkEmf(AsBytes(EmfWithPlusRecords(PlusRecord(0x4016, kSolidColour, U32(0) + Float(0.5F) + lines)))));

    // Each edge of a fill that runs across every row costs about a coat of the picture, wherever it is drawn.
    constexpr uint64_t kCoat = (1 << 20) / 256;
    constexpr uint32_t kEdges = 100;
    const auto fills = [&](uint16_t type, const std::string& before, bool acrossRows) {
        return WalkEmf(AsBytes(EmfWithPlusRecords(PlusRecord(
            type, kSolidColour, before + U32(kEdges + 1) + ZigzagPoints(kEdges + 1, acrossRows)))));
    };
    const auto path = [](bool acrossRows) {
        return WalkEmf(AsBytes(EmfWithPlusRecords(PlusObject(3, U32(0xDBC01002) + U32(kEdges + 1) + U32(0) +
                                                                    ZigzagPoints(kEdges + 1, acrossRows) +
                                                                    std::string(kEdges + 4, '\0')) +
                                                  PlusRecord(0x4014, kSolidColour, U32(0)))));
    };
    const std::optional<PictureCost> fillCosts[][2] = {
        {fills(0x400C, U32(0), false), fills(0x400C, U32(0), true)},
        {fills(0x4016, U32(0) + Float(0.5F), false), fills(0x4016, U32(0) + Float(0.5F), true)},
        {path(false), path(true)},
    };
    for (const auto& [alongRow, acrossRows] : fillCosts) {
        ASSERT_TRUE(alongRow && acrossRows);
        EXPECT_LT(alongRow->paintedWorkPerMegapixel, 2 * kEdges * kCoat / 10);
        EXPECT_GT(acrossRows->paintedWorkPerMegapixel, kEdges * kCoat);
    }
}

// A font of the face Tahoma, as the recorder writes one.
std::string PlusFont() {
    return PlusObject(6, U32(0xDBC01002) + Float(17) + U32(2) + U32(0) + U32(0) + U32(6) + Utf16("Tahoma"));
}

// A path of one point at (0, 1), drawn with a pen of width 1.
std::string PointDrawn() {
    const std::string path = U32(0xDBC01002) + U32(1) + U32(0) + Float(0) + Float(1) + U32(1);
    return PlusObject(2, PlusPen(0)) + PlusObject(3, path) + PlusRecord(0x4015, 0, U32(0));
}

TEST(MetafileWalk, PricesTheObjectsThatRecordsMake) {
    const auto repeated = [](uint32_t count, const std::string& records) {
        std::string all;
        for (uint32_t i = 0; i < count; ++i) all += records;
        return WalkEmf(AsBytes(EmfWithPlusRecords(all)));
    };
    // Making a font took 70-110 us, whatever was drawn with it: 20,000 points drawn, each after a font of
    // its own, took 2 s to play, and as many without the fonts 45 ms.
    EXPECT_FALSE(repeated(20'000, PlusFont() + PointDrawn()));
    EXPECT_TRUE(repeated(20'000, PointDrawn()));
    // At 0.15 us to the unit of work, each font costs more than the 70 us seen.
    const auto fonts = repeated(1'000, PlusFont() + PointDrawn());
    const auto points = repeated(1'000, PointDrawn());
    ASSERT_TRUE(fonts && points);
    EXPECT_GE(fonts->playbackWork - points->playbackWork, 1'000 * 70'000 / 150);
    // A picture of a few hundred records, each drawn with a font of its own, still shows.
    EXPECT_TRUE(repeated(100, PlusFont() + PointDrawn()));
}

// A black brush as the platform's player takes it, which strokes nothing with a byte more or less.
std::string BlackBrush() {
    return U32(0xDBC01002) + U32(0) + U32(0xFF000000);
}

// A plain pen of `width` in `unit`: 0 the picture's own, 2 pixels, 4 inches; with a transform of its own
// when one is given.
std::string PenOf(float width, uint32_t unit, const std::string& transform = "") {
    constexpr uint32_t kTransformed = 0x0001;
    return PlusObject(2, U32(0xDBC01002) + U32(0) + U32(transform.empty() ? 0 : kTransformed) + U32(unit) +
                             Float(width) + transform + BlackBrush());
}

// `count` rectangles of a unit at the middle of the hand-made picture, outlined with the pen of id 0.
std::string PointRects(uint32_t count) {
    std::string rects;
    for (uint32_t i = 0; i < count; ++i) rects += Float(5) + Float(5) + Float(1) + Float(1);
    return PlusRecord(0x400B, 0, U32(count) + rects);
}

// The six numbers of a transform that scales by `by`.
std::string Scaling(float by) {
    return Float(by) + Float(0) + Float(0) + Float(by) + Float(0) + Float(0);
}

TEST(MetafileWalk, PricesAStrokeByTheWidthOfItsPen) {
    // Each point of a stroke is outlined at a cost that grows with the pen's width in the picture's units:
    // 3,429 rectangles of no size took 0.03 s to play with a pen of width 1, and 5.5 s with one of 500.
    struct Pen {
        float width;
        uint32_t unit;
        bool shows;
    };
    constexpr Pen kPens[] = {{1, 2, true}, {5, 2, true}, {500, 2, false}, {500, 0, false}, {5, 4, false}};
    for (const auto& [width, unit, shows] : kPens) {
        EXPECT_EQ(WalkEmf(AsBytes(EmfWithPlusRecords(PenOf(width, unit) + PointRects(1'000)))).has_value(),
                  shows)
            << width << " in unit " << unit;
    }

    // A pen is as wide as it is drawn, through the transforms of the world, of the page and its own: 300
    // such rectangles took 1.1 s to play with a pen 500 pixels wide, and 11-12 s with one of a unit
    // through a world or a page scaled 500 times, however little of it could be seen; a thousand are
    // priced here.
    const std::string world = PlusRecord(0x402A, 0, Scaling(500));
    const std::string reset = PlusRecord(0x402B, 0, "");
    const std::string saved = PlusRecord(0x4025, 0, U32(7));
    const std::string restored = PlusRecord(0x4026, 0, U32(7));
    const std::string container = PlusRecord(
        0x4027, 0,
        Float(0) + Float(0) + Float(500) + Float(500) + Float(0) + Float(0) + Float(1) + Float(1) + U32(3));
    const struct {
        const char* what;
        std::string records;
        bool shows;
    } kTransformed[] = {
        {"the world's", world, false},
        {"the world's, multiplied back", world + PlusRecord(0x402C, 0, Scaling(0.002F)), true},
        {"the world's, reset", world + reset, true},
        {"the world's scale", PlusRecord(0x402E, 0, Float(1) + Float(500)), false},
        {"the page's", PlusRecord(0x4030, 2, Float(500)), false},
        {"the world's, restored to what was saved before it", saved + world + restored, true},
        {"the world's, restored after a reset", world + saved + reset + restored, false},
        {"a container's", container, false},
        {"a container's, ended", container + PlusRecord(0x4029, 0, U32(3)), true},
    };
    for (const auto& [what, records, shows] : kTransformed) {
        EXPECT_EQ(WalkEmf(AsBytes(EmfWithPlusRecords(records + PenOf(1, 0) + PointRects(1'000)))).has_value(),
                  shows)
            << what;
    }
    EXPECT_FALSE(WalkEmf(AsBytes(EmfWithPlusRecords(PenOf(1, 2, Scaling(500)) + PointRects(1'000)))));
    EXPECT_TRUE(WalkEmf(AsBytes(EmfWithPlusRecords(PenOf(1, 2, Scaling(1)) + PointRects(1'000)))));

    // At 0.15 us to the unit of work, 45 us a point was seen at a width of 50.
    const auto lines = [](float width) {
        return WalkEmf(AsBytes(
            EmfWithPlusRecords(PenOf(width, 2) + PlusRecord(0x400D, 0, U32(100) + FloatPoints(100)))));
    };
    const auto wide = lines(50);
    const auto narrow = lines(1);
    ASSERT_TRUE(wide && narrow);
    EXPECT_GE(wide->playbackWork - narrow->playbackWork, 100 * 45'000 / 150);

    // A wide pen paints past what it strokes: here all of the hand-made picture, as its rectangle does.
    // One of the picture's units also widens the box that the outline is drawn over; one of pixels, which
    // keeps to them however large the picture is drawn, hardly does.
    const auto plain = WalkEmf(AsBytes(Emf()));
    const auto dot = WalkEmf(AsBytes(EmfWithPlusRecords(PenOf(20, 2) + PointRects(1))));
    const auto grownDot = WalkEmf(AsBytes(EmfWithPlusRecords(PenOf(20, 0) + PointRects(1))));
    ASSERT_TRUE(plain && dot && grownDot);
    EXPECT_GT(dot->paintedWorkPerMegapixel, 2 * plain->paintedWorkPerMegapixel);
    EXPECT_LT(dot->paintedWorkPerMegapixel, 4 * plain->paintedWorkPerMegapixel);
    EXPECT_EQ(grownDot->paintedWorkPerMegapixel,
              (2 + picture_cost::kPlusOutlineBoxCoats) * plain->paintedWorkPerMegapixel);

    // A picture of a few hundred strokes with pens a few units wide still shows.
    std::string strokes;
    for (int i = 0; i < 300; ++i) strokes += PenOf(3, 2) + PlusRecord(0x400D, 0, U32(20) + FloatPoints(20));
    EXPECT_TRUE(PriceDecoding(AsBytes(EmfWithPlusRecords(strokes))));
}

// An enhanced pen of `width`: a plain one, or an extended one of `style`.
std::string PlainPen(int32_t width, uint32_t style = PS_SOLID) {
    return U32(EMR_CREATEPEN) + U32(28) + U32(1) + U32(style) + U32(width) + U32(0) + U32(0);
}

std::string ExtendedPen(int32_t width, uint32_t style) {
    return U32(EMR_EXTCREATEPEN) + U32(52) + U32(1) + U32(52) + U32(0) + U32(52) + U32(0) + U32(style) +
           U32(width) + U32(BS_SOLID) + U32(0) + U32(0) + U32(0);
}

// How many enhanced records follow one another in `records`, by their sizes.
uint32_t RecordCount(const std::string& records) {
    uint32_t count = 0;
    for (size_t at = 0; at + 8 <= records.size(); ++count) {
        uint32_t size = 0;
        std::memcpy(&size, records.data() + at + 4, sizeof size);
        at += size;
    }
    return count;
}

std::string EmfTransform(uint32_t type, float by, uint32_t mode = 0) {
    return U32(type) + U32(mode == 0 ? 32 : 36) + Scaling(by) + (mode == 0 ? "" : U32(mode));
}

// Records that set the map mode, and the window's or the viewport's extent.
std::string MapMode(uint32_t mode) {
    return U32(EMR_SETMAPMODE) + U32(12) + U32(mode);
}

std::string Extent(uint32_t type, int32_t across, int32_t down) {
    return U32(type) + U32(16) + U32(across) + U32(down);
}

// Logical units drawn `by` device units each, across and down.
std::string Magnified(int32_t by) {
    return MapMode(MM_ANISOTROPIC) + Extent(EMR_SETWINDOWEXTEX, 1, 1) + Extent(EMR_SETVIEWPORTEXTEX, by, by);
}

TEST(MetafileWalk, PricesAnEnhancedStrokeByTheWidthOfItsPenAsDrawn) {
    // 8,000 points from (0, 0) to (1, 1) and back took 1.25 s to play with a pen 500 units wide, 1.8 s with
    // one of a unit through a world scaled 500 times, and 10 ms with one of a unit.
    constexpr uint32_t kPoints = 8'000;
    std::string lines =
        U32(EMR_POLYLINE) + U32(28 + 8 * kPoints) + U32(0) + U32(0) + U32(1) + U32(1) + U32(kPoints);
    for (uint32_t i = 0; i < kPoints; ++i) lines += U32(i % 2) + U32(i % 2);
    const std::string selected = U32(EMR_SELECTOBJECT) + U32(12) + U32(1);
    const std::string world = EmfTransform(EMR_SETWORLDTRANSFORM, 500);
    const std::string saved = U32(EMR_SAVEDC) + U32(8);
    const std::string restored = U32(EMR_RESTOREDC) + U32(12) + U32(-1);
    const std::string path = U32(EMR_BEGINPATH) + U32(8);
    const std::string pathEnd = U32(EMR_ENDPATH) + U32(8);
    const std::string box = U32(0) + U32(0) + U32(1) + U32(1);
    const struct {
        const char* what;
        std::string records;
        bool shows;
    } kPens[] = {
        {"a pen of a unit", PlainPen(1) + selected + lines, true},
        {"a pen of 500 units", PlainPen(500) + selected + lines, false},
        {"a pen of 500 units that draws nothing", PlainPen(500, PS_NULL) + selected + lines, true},
        {"a geometric pen of 500 units", ExtendedPen(500, PS_GEOMETRIC) + selected + lines, false},
        {"a cosmetic pen, a pixel wide whatever it says", ExtendedPen(500, PS_COSMETIC) + selected + lines,
         true},
        {"a pen of 500 units, made but not selected", PlainPen(500) + lines, true},
        {"a pen of 500 units, then a stock one",
         PlainPen(500) + selected + U32(EMR_SELECTOBJECT) + U32(12) + U32(0x80000000 | BLACK_PEN) + lines,
         true},
        {"a pen of 500 units stroking a path",
         PlainPen(500) + selected + path + lines + pathEnd + U32(EMR_STROKEPATH) + U32(24) + box, false},
        {"a pen of 500 units filling a path",
         PlainPen(500) + selected + path + lines + pathEnd + U32(EMR_FILLPATH) + U32(24) + box, true},
        {"a pen of a unit through a world scaled 500 times", world + PlainPen(1) + selected + lines, false},
        {"the same, multiplied back",
         world + EmfTransform(EMR_MODIFYWORLDTRANSFORM, 0.002F, MWT_LEFTMULTIPLY) + PlainPen(1) + selected +
             lines,
         true},
        {"the same, multiplied further",
         EmfTransform(EMR_MODIFYWORLDTRANSFORM, 500, MWT_RIGHTMULTIPLY) + PlainPen(1) + selected + lines,
         false},
        {"the same, reset",
         world + EmfTransform(EMR_MODIFYWORLDTRANSFORM, 1, MWT_IDENTITY) + PlainPen(1) + selected + lines,
         true},
        {"the same, restored to what was saved before it",
         saved + world + restored + PlainPen(1) + selected + lines, true},
        {"the same, restored after a reset",
         world + saved + EmfTransform(EMR_MODIFYWORLDTRANSFORM, 1, MWT_IDENTITY) + restored + PlainPen(1) +
             selected + lines,
         false},
        // The page's mapping applies after the world's: a pen of a unit through a viewport 500 times its
        // window took 1.1 s over 200 x 200, and 5.5 s over 1000 x 1000.
        {"a pen of a unit through a viewport 500 times its window",
         Magnified(500) + PlainPen(1) + selected + lines, false},
        {"the same in the mode of device units, which keeps to them",
         Extent(EMR_SETWINDOWEXTEX, 1, 1) + Extent(EMR_SETVIEWPORTEXTEX, 500, 500) + PlainPen(1) + selected +
             lines,
         true},
        {"the same, isotropic, which scales by the smaller extent",
         MapMode(MM_ISOTROPIC) + Extent(EMR_SETWINDOWEXTEX, 1, 1) + Extent(EMR_SETVIEWPORTEXTEX, 500, 1) +
             PlainPen(1) + selected + lines,
         true},
        {"the same, its window scaled back",
         Magnified(500) + U32(EMR_SCALEWINDOWEXTEX) + U32(24) + U32(500) + U32(1) + U32(500) + U32(1) +
             PlainPen(1) + selected + lines,
         true},
        {"the same, restored to what was saved before it",
         saved + Magnified(500) + restored + PlainPen(1) + selected + lines, true},
        // Of the hand-made picture's device, 4 pixels to the millimetre: 20 pixels.
        {"a pen of 500 hundredths of a millimetre", MapMode(MM_HIMETRIC) + PlainPen(500) + selected + lines,
         true},
    };
    for (const auto& [what, records, shows] : kPens) {
        EXPECT_EQ(PriceDecoding(AsBytes(EmfWithRecord(records, 2, RecordCount(records)))).has_value(), shows)
            << what;
    }
}

// A region object of the platform's own records, the union of `rects` rectangles of a unit side by side, as
// nodes that each combine the two that follow them.
std::string PlusRegion(uint32_t rects) {
    std::string nodes;
    for (uint32_t i = 1; i < rects; ++i) nodes += U32(2);
    for (uint32_t i = 0; i < rects; ++i)
        nodes += U32(0x10000000) + Float(static_cast<float>(i % 10)) + Float(0) + Float(1) + Float(1);
    return U32(0xDBC01002) + U32(2 * rects - 2) + nodes;
}

TEST(MetafileWalk, PricesEachRegionOfThePlatformsOwnRecordsByItsNodesEveryTimeThatItIsUsed) {
    // Filling a region took 0.4-0.7 ms and 120-240 us more for each of its nodes; clipping 1-1.5 us a node.
    const std::string fill = PlusRecord(0x4013, kSolidColour, U32(0xFF000000));
    const std::string clip = PlusRecord(0x4034, 0, "");
    const auto uses = [](uint32_t rects, const std::string& use, uint32_t count) {
        std::string records = PlusObject(4, PlusRegion(rects));
        for (uint32_t i = 0; i < count; ++i) records += use;
        return EmfWithPlusRecords(records);
    };
    const struct {
        const char* what;
        std::string bytes;
        bool plays;
    } cases[] = {
        {"10 rectangles filled 50 times, 50-95 ms", uses(10, fill, 50), true},
        {"1,000 rectangles clipped with 50 times, 0.16-0.4 s", uses(1'000, clip, 50), true},
        {"100 rectangles filled 50 times, 1.2-1.3 s", uses(100, fill, 50), false},
        {"1,000 rectangles filled 50 times, 10-12 s", uses(1'000, fill, 50), false},
        // The platform reads each node within its parent: this many overflowed its stack.
        {"30,000 rectangles clipped with once", uses(30'000, clip, 1), false},
    };
    for (const auto& [what, bytes, plays] : cases) {
        const auto cost = PriceDecoding(AsBytes(bytes));
        EXPECT_EQ(cost && PlaybackCostOver(*cost, 320.0 * 320, 320) <= picture_cost::kMaxPlaybackWork, plays)
            << what;
    }

    const std::string region = PlusRegion(3);
    const std::string rect = U32(0x10000000) + Float(0) + Float(0) + Float(1) + Float(1);
    const Lie lies[] = {
        {"more nodes than it has", PlusRegion(3).replace(4, 4, U32(6))},
        {"fewer nodes than it has", PlusRegion(3).replace(4, 4, U32(2))},
        {"a node of no known kind", U32(0xDBC01002) + U32(0) + U32(0x10000007)},
        {"a rectangle cut short", U32(0xDBC01002) + U32(0) + rect.substr(0, 12)},
        {"a path past its node", U32(0xDBC01002) + U32(0) + U32(0x10000001) + U32(1'000) + rect},
    };
    for (const auto& [what, data] : lies) {
        EXPECT_FALSE(PriceDecoding(AsBytes(EmfWithPlusRecords(PlusObject(4, data) + clip)))) << what;
    }
    const std::string path = U32(0xDBC01002) + U32(2) + U32(0) + FloatPoints(2) + U16(0) + U16(0);
    EXPECT_TRUE(PriceDecoding(AsBytes(EmfWithPlusRecords(
        PlusObject(4, U32(0xDBC01002) + U32(0) + U32(0x10000001) + U32(path.size()) + path) + fill))));
}

// The same bytes with a frame that ends at the pixel `last` each way, of a quarter millimetre each, as the
// bounds of a picture of `last` + 1 units would. The helpers' frame is of 10 x 10 pixels, whatever the
// bounds.
std::string FramedTo(const std::string& emf, uint32_t last) {
    constexpr size_t kFrameAt = 24;
    constexpr uint32_t kHundredthsPerPixel = 25;
    const uint32_t end = last * kHundredthsPerPixel;
    return Patched(emf, kFrameAt, U32(0) + U32(0) + U32(end) + U32(end));
}

// The same bytes with a frame as large as their bounds of 100 x 100 units.
std::string FramedAsItsBounds(const std::string& emf) {
    return FramedTo(emf, 99);
}

// The picture spread over 2000 x 2000 units: a fill's rows are the picture's.
std::string Spread(const std::string& emf) {
    return FramedTo(Patched(emf, 16, U32(1999) + U32(1999)), 1999);
}

// Rectangles of floats, `count` of them side by side, each half the spread picture wide and `height` high.
std::string FloatRects(uint32_t count, uint32_t height) {
    std::string rects;
    for (uint32_t i = 0; i < count; ++i)
        rects += Float(static_cast<float>(i * 7 % 1000)) +
                 Float(static_cast<float>(i * 13 % (2001 - height))) + Float(1000) +
                 Float(static_cast<float>(height));
    return rects;
}

TEST(MetafileWalk, PricesAFillByTheEdgesThatCrossEachOfItsRows) {
    // Each row of a fill sorts the edges that cross it: 500 rectangles across every row took 2 s to play,
    // and as many 10 rows high 0.1 s.
    constexpr uint32_t kRects = 500;
    const auto rects = [](uint32_t height) {
        return PriceDecoding(AsBytes(Spread(EmfWithPlusRecords(
            PlusRecord(0x400A, kSolidColour, U32(0) + U32(kRects) + FloatRects(kRects, height))))));
    };
    EXPECT_FALSE(rects(2000));
    EXPECT_TRUE(rects(10));
}

// A record of `type` with the box of the spread picture, then `counts` and `points`.
std::string SpreadRecord(uint32_t type, const std::string& counts, const std::string& points) {
    const std::string fields = U32(0) + U32(0) + U32(1999) + U32(1999) + counts + points;
    return U32(type) + U32(8 + fields.size()) + fields;
}

// `count` points that run from the top of the spread picture to its bottom and back, across its width.
std::string SpreadZigzag(uint32_t count, bool small) {
    std::string points;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t x = i * 2;
        const uint32_t y = i % 2 * 1999;
        points += small ? U16(x) + U16(y) : U32(x) + U32(y);
    }
    return points;
}

TEST(MetafileWalk, PricesTheEnhancedFillsByTheEdgesThatCrossEachOfTheirRows) {
    // Filled, 1000 such points took 2 s to play, whatever the picture's width; drawn as lines, 30 ms.
    constexpr uint32_t kPoints = 1000;
    const std::string zigzag = SpreadZigzag(kPoints, false);
    const std::string count = U32(kPoints);
    const std::string halves = U32(2) + count + U32(kPoints / 2) + U32(kPoints / 2);
    const std::string path = U32(EMR_BEGINPATH) + U32(8);
    const std::string pathEnd = U32(EMR_ENDPATH) + U32(8);
    const std::string fillBox = U32(0) + U32(0) + U32(1999) + U32(1999);
    const auto emf = [](const std::string& records, uint32_t recordCount) {
        return Spread(EmfWithRecord(records, 1, recordCount));
    };
    const Lie fills[] = {
        {"a polygon", emf(SpreadRecord(EMR_POLYGON, count, zigzag), 1)},
        {"a polygon of 16 bits", emf(SpreadRecord(EMR_POLYGON16, count, SpreadZigzag(kPoints, true)), 1)},
        {"polygons", emf(SpreadRecord(EMR_POLYPOLYGON, halves, zigzag), 1)},
        {"a filled path of lines", emf(path + SpreadRecord(EMR_POLYLINE, count, zigzag) + pathEnd +
                                           U32(EMR_FILLPATH) + U32(24) + fillBox,
                                       4)},
        {"a stroked and filled path of lines from the pen",
         emf(path + U32(EMR_MOVETOEX) + U32(16) + U32(0) + U32(0) +
                 SpreadRecord(EMR_POLYLINETO, count, zigzag) + pathEnd + U32(EMR_STROKEANDFILLPATH) +
                 U32(24) + fillBox,
             5)},
    };
    for (const auto& [what, bytes] : fills) EXPECT_FALSE(PriceDecoding(AsBytes(bytes))) << what;

    const Lie lines[] = {
        {"lines", emf(SpreadRecord(EMR_POLYLINE, count, zigzag), 1)},
        {"a curve", emf(SpreadRecord(EMR_POLYBEZIER, U32(kPoints - 2), zigzag.substr(16)), 1)},
        {"a stroked path", emf(path + SpreadRecord(EMR_POLYLINE, count, zigzag) + pathEnd +
                                   U32(EMR_STROKEPATH) + U32(24) + fillBox,
                               4)},
        {"a path given up", emf(path + SpreadRecord(EMR_POLYLINE, count, zigzag) + U32(EMR_ABORTPATH) +
                                    U32(8) + U32(EMR_FILLPATH) + U32(24) + fillBox,
                                4)},
    };
    for (const auto& [what, bytes] : lines) EXPECT_TRUE(PriceDecoding(AsBytes(bytes))) << what;
}

TEST(MetafileWalk, RefusesDrawingsOfThePlatformsOwnRecordsWhoseCountsOverrunTheirData) {
    const std::string rect = Float(0) + Float(0) + Float(5) + Float(5);
    const std::string shortRect = U16(0) + U16(0) + U16(5) + U16(5);
    const auto plus = [](const std::string& records) { return EmfWithPlusRecords(records); };
    const Lie honest[] = {
        {"lines", plus(PlusRecord(0x400D, 0, U32(2) + FloatPoints(2)))},
        {"a relative polygon",
         plus(PlusRecord(0x400C, kRelativePoints | kSolidColour,
                         U32(0) + U32(3) + std::string("\x01\x01\x81\x00\x7F\x01\x02", 7)))},
        {"short rectangles", plus(PlusRecord(0x400B, kShortCoordinates, U32(2) + shortRect + shortRect))},
        {"an ellipse", plus(PlusRecord(0x400E, kSolidColour, U32(0) + rect))},
        {"a box far out",
         plus(PlusRecord(0x400E, kSolidColour,
                         U32(0) + Float(1e20F) + Float(-1e20F) + Float(1e20F) + Float(-1e20F)))},
        {"a curve", plus(PlusRecord(0x4018, 0, Float(0.5F) + U32(0) + U32(1) + U32(2) + FloatPoints(2)))},
        {"an image's corners", plus(PlusRecord(0x401B, 0, U32(0) + U32(2) + rect + U32(3) + FloatPoints(3)))},
        {"glyphs", plus(PlusRecord(0x4036, kSolidColour,
                                   U32(0) + U32(0) + U32(0) + U32(2) + U16(1) + U16(2) + FloatPoints(2)))},
        {"a short path", plus(PlusObject(3, U32(0xDBC01002) + U32(2) + U32(0) + FloatPoints(2) + U32(0)))},
    };
    for (const auto& [what, bytes] : honest) EXPECT_TRUE(WalkEmf(AsBytes(bytes))) << what;

    const Lie lies[] = {
        {"a thousand lines in two points", plus(PlusRecord(0x400D, 0, U32(1000) + FloatPoints(2)))},
        {"a count that wraps", plus(PlusRecord(0x400D, 0, U32(0xFFFFFFFF) + FloatPoints(2)))},
        {"relative points cut short",
         plus(PlusRecord(0x400C, kRelativePoints, U32(0) + U32(3) + std::string("\x81\x00\x01", 3)))},
        {"rectangles past their data", plus(PlusRecord(0x400A, 0, U32(0) + U32(0x40000000) + rect))},
        {"short rectangles past their data", plus(PlusRecord(0x400B, kShortCoordinates, U32(2) + shortRect))},
        {"an ellipse without its box", plus(PlusRecord(0x400E, 0, U32(0)))},
        {"a curve past its points",
         plus(PlusRecord(0x4018, 0, Float(0.5F) + U32(1) + U32(1) + U32(2) + FloatPoints(2)))},
        {"an image of four corners",
         plus(PlusRecord(0x401B, 0, U32(0) + U32(2) + rect + U32(4) + FloatPoints(4)))},
        {"a text longer than its data",
         plus(PlusRecord(0x401C, kSolidColour, U32(0) + U32(0) + U32(100) + rect + Utf16("hello")))},
        {"glyphs without their places",
         plus(PlusRecord(0x4036, kSolidColour, U32(0) + U32(0) + U32(0) + U32(10) + U16(1) + U16(2)))},
        {"a path of a million points",
         plus(PlusObject(3, U32(0xDBC01002) + U32(1'000'000) + U32(0x1000) + U32(0)))},
    };
    for (const auto& [what, bytes] : lies) EXPECT_FALSE(PriceDecoding(AsBytes(bytes)).has_value()) << what;
}

// Stretches or copies a part of a 2 x 2 bitmap over the picture, with the record of that function.
std::string WmfWithBitmapPart(uint16_t function, int left, int top, int width, int height) {
    const std::string dib = U32(40) + U32(2) + U32(2) + U16(1) + U16(24) + U32(BI_RGB) +
                            std::string(20, '\0') + std::string(16, '\x40');
    const std::string target = U16(10) + U16(10) + U16(0) + U16(0);
    const std::string part = U16(height) + U16(width) + U16(top) + U16(left);
    const std::string corner = U16(top) + U16(left) + U16(height) + U16(width);
    std::string params;
    switch (function) {
    case 0x0940: params = U32(SRCCOPY) + corner + U16(0) + U16(0); break;
    case 0x0B41: params = U32(SRCCOPY) + part + target; break;
    case 0x0F43: params = U32(SRCCOPY) + U16(DIB_RGB_COLORS) + part + target; break;
    case 0x0D33: params = U16(DIB_RGB_COLORS) + U16(2) + U16(0) + corner + U16(0) + U16(0); break;
    }
    params += dib;
    return WmfWithRecord(U32(3 + params.size() / 2) + U16(function) + params);
}

TEST(MetafileWalk, PricesEachBitmapOfAnOldMetafileOverTheWholePicture) {
    // However small, each took 6-7 ns for each pixel that the picture was drawn over: a dozen coats.
    constexpr uint64_t kCoat = (1 << 20) / 256;
    const auto plain = PriceDecoding(AsBytes(PictureClaiming(PictureFormat::Wmf, 10, 10)));
    ASSERT_TRUE(plain);
    for (const uint16_t function : {0x0940, 0x0B41, 0x0F43, 0x0D33}) {
        SCOPED_TRACE(function);
        const auto blit = PriceDecoding(AsBytes(WmfWithBitmapPart(function, 0, 0, 1, 1)));
        ASSERT_TRUE(blit);
        EXPECT_GT(blit->paintedWorkPerMegapixel, plain->paintedWorkPerMegapixel + 12 * kCoat);
    }
}

// `count` copies of a 16-bit record of `function`, whose `words` end with the box of 2 x 2 units at the top
// left.
std::string WmfRecords(uint16_t function, const std::string& words, uint32_t count) {
    std::string records;
    for (uint32_t i = 0; i < count; ++i) records += U32(3 + words.size() / 2) + U16(function) + words;
    return WmfWithRecord(records);
}

const std::string kSmallBox = U16(2) + U16(2) + U16(0) + U16(0);

TEST(MetafileWalk, PricesEachShapeOfAnOldMetafileOverAllOfWhatItIsDrawnOn) {
    // However small, each took about as long, and the longer the larger the picture was drawn: 50,000
    // rectangles took 6.1-6.6 s over 640 x 640 pixels. In microseconds over those pixels, as measured:
    struct Shape {
        const char* what;
        uint16_t function;
        std::string words;
        uint64_t micros;
    };
    const std::string arc = U16(0) + U16(2) + U16(2) + U16(0) + kSmallBox;
    const Shape kShapes[] = {
        {"a rectangle", 0x041B, kSmallBox, 80},
        {"a polygon", 0x0324, U16(3) + U16(0) + U16(0) + U16(2) + U16(0) + U16(2) + U16(2), 80},
        {"a pattern blit", 0x061D, U32(PATCOPY) + kSmallBox, 80},
        {"an arc", 0x0817, arc, 80},
        {"an ellipse", 0x0418, kSmallBox, 240},
        {"a pie", 0x081A, arc, 250},
        {"a rounded rectangle", 0x061C, U16(1) + U16(1) + kSmallBox, 140},
        {"a text", 0x0521, U16(2) + "AA" + U16(0) + U16(0), 500},
    };
    constexpr uint32_t kCount = 1'000;
    constexpr double kSide = 640;
    for (const auto& [what, function, words, micros] : kShapes) {
        const auto cost = PriceDecoding(AsBytes(WmfRecords(function, words, kCount)));
        ASSERT_TRUE(cost) << what;  // A thousand of them still show, where they are drawn small enough.
        // At 0.15 us to the unit of work.
        EXPECT_GE(PlaybackCostOver(*cost, kSide * kSide, kSide), kCount * micros * 1'000 / 150.0) << what;
    }
}

TEST(MetafileWalk, PricesEachShapeOfAnOldMetafileByWhatItCostsOverLargeTargets) {
    // Over a target that no longer stays in the caches, a small rectangle took 2.3-3.0 ms over 1280 x 1280
    // pixels and 2.8 ms over 1920 x 1080, where 640 x 640 would make it 1.3 ms.
    struct Target {
        double width, height;
        uint64_t micros;
    };
    constexpr Target kTargets[] = {{1280, 1280, 2'800}, {1920, 1080, 2'800}};
    constexpr uint32_t kCount = 100;
    const auto cost = PriceDecoding(AsBytes(WmfRecords(0x041B, kSmallBox, kCount)));
    ASSERT_TRUE(cost);
    for (const auto& [width, height, micros] : kTargets) {
        EXPECT_GE(PlaybackCostOver(*cost, width * height, height), kCount * micros * 1'000 / 150.0) << width;
    }
}

TEST(MetafileWalk, PricesTheShapesOfAnOldMetafileByTheSizeOfWhatTheyAreDrawnOn) {
    // Each small shape that overlaps the one before costs about 0.3 ns for each pixel of a target of up to a
    // megapixel, and several times as much over larger ones: a few thousand still play in well under a
    // second at usual sizes, where 50,000 rectangles took 4-14 s over 640 x 640 pixels.
    const std::string arc = U16(0) + U16(2) + U16(2) + U16(0) + kSmallBox;
    struct Drawing {
        const char* what;
        uint16_t function;
        std::string words;
        uint32_t count;
        double width, height;
        bool plays;
    };
    const Drawing kDrawings[] = {
        {"rectangles over 320 x 320", 0x041B, kSmallBox, 5'000, 320, 320, true},
        {"rectangles over 640 x 640", 0x041B, kSmallBox, 2'500, 640, 640, true},
        {"polygons over 800 x 600", 0x0324, U16(3) + U16(0) + U16(0) + U16(2) + U16(0) + U16(2) + U16(2),
         2'500, 800, 600, true},
        {"ellipses over 640 x 640", 0x0418, kSmallBox, 1'000, 640, 640, true},
        {"pies over 1024 x 768", 0x081A, arc, 600, 1024, 768, true},
        {"texts over 640 x 640", 0x0521, U16(2) + "AA" + U16(0) + U16(0), 800, 640, 640, true},
        {"the fuzzer's rectangles over 640 x 640", 0x041B, kSmallBox, 50'000, 640, 640, false},
        // Each outline is flattened at its size drawn, however few pixels the target has: 50,000 ellipses
        // drawn 109 pixels wide took 1.5 s over 245 x 4, and 0.4 s drawn 9 pixels wide over 20 x 20.
        {"the fuzzer's ellipses over 245 x 4", 0x0418, kSmallBox, 50'000, 245, 4, false},
        {"as many ellipses over 20 x 20", 0x0418, kSmallBox, 50'000, 20, 20, true},
        {"ellipses over 960 x 960", 0x0418, kSmallBox, 3'000, 960, 960, false},
        {"rectangles over 1280 x 1280", 0x041B, kSmallBox, 1'000, 1280, 1280, false},
        {"rectangles over 1920 x 1080", 0x041B, kSmallBox, 500, 1920, 1080, false},
        {"texts over 2000 x 2000", 0x0521, U16(2) + "AA" + U16(0) + U16(0), 200, 2000, 2000, false},
    };
    for (const auto& [what, function, words, count, width, height, plays] : kDrawings) {
        const auto cost = PriceDecoding(AsBytes(WmfRecords(function, words, count)));
        ASSERT_TRUE(cost) << what;
        EXPECT_EQ(PlaybackCostOver(*cost, width * height, height) <= picture_cost::kMaxPlaybackWork, plays)
            << what;
    }
}

// Each outline is flattened at its size drawn, however few pixels the target has: 50,000 ellipses of an
// enhanced metafile 9 units by 7 took 0.77 s drawn 245 x 4 of it and 0.86 s drawn 100 x 100, as 100,000
// would take twice that; drawn 20 x 20, 0.28 s.
TEST(MetafileWalk, PricesTheOutlinesOfRoundShapesByTheirSizeDrawn) {
    // Through a viewport 100 times its window, 20,000 took 2.9 s over 200 x 200.
    const struct {
        uint32_t count;
        double width, height;
        bool plays;
        std::string before;
    } kDrawings[] = {
        {100'000, 245, 4, false, ""}, {100'000, 100, 100, false, ""},
        {20'000, 20, 20, true, ""},   {20'000, 20, 20, false, Magnified(100)},
        {1'000, 640, 640, true, ""},
    };
    for (const auto& [count, width, height, plays, before] : kDrawings) {
        std::string ellipses = before;
        for (uint32_t i = 0; i < count; ++i)
            ellipses += U32(EMR_ELLIPSE) + U32(24) + U32(1) + U32(1) + U32(9) + U32(7);
        const auto cost = PriceDecoding(AsBytes(EmfWithRecord(ellipses, 1, RecordCount(ellipses))));
        ASSERT_TRUE(cost) << count;
        EXPECT_EQ(PlaybackCostOver(*cost, width * height, height) <= picture_cost::kMaxPlaybackWork, plays)
            << count << " over " << width << " x " << height;
    }
}

// A 16-bit region of `rects` rectangles side by side in one band, made into slot 1 after a brush in slot 0,
// then `uses` of it.
std::string WmfRegionUses(uint16_t function, const std::string& words, uint32_t rects, uint32_t uses) {
    std::string bands = U16(2 * rects) + U16(0) + U16(1);
    for (uint32_t i = 0; i < rects; ++i) bands += U16(2 * i) + U16(2 * i + 1);
    bands += U16(2 * rects);
    const std::string header = U16(0) + U16(6) + U32(0) + U16(22 + bands.size()) + U16(1) + U16(2 * rects) +
                               U16(0) + U16(0) + U16(2 * rects) + U16(1);
    const std::string region = header + bands;
    std::string records = U32(7) + U16(0x02FC) + U16(BS_SOLID) + U32(0) + U16(0);
    records += U32(3 + region.size() / 2) + U16(0x06FF) + region;
    for (uint32_t i = 0; i < uses; ++i) records += U32(3 + words.size() / 2) + U16(function) + words;
    return WmfWithRecord(records, 2);
}

// An enhanced one's region of `rects` rectangles, in `uses` records of `type`, each with `fixed` bytes
// before it: the box, the region's length, then perhaps a brush of handle 1 and a frame's size.
std::string EmfRegionUses(uint32_t type, const std::string& fixed, uint32_t rects, uint32_t uses) {
    std::string region =
        U32(32) + U32(1) + U32(rects) + U32(16 * rects) + U32(0) + U32(0) + U32(2 * rects) + U32(1);
    for (uint32_t i = 0; i < rects; ++i) region += U32(2 * i) + U32(0) + U32(2 * i + 1) + U32(1);
    std::string records = U32(EMR_CREATEBRUSHINDIRECT) + U32(24) + U32(1) + U32(BS_SOLID) + U32(0) + U32(0);
    const std::string use = fixed + region;
    for (uint32_t i = 0; i < uses; ++i) records += U32(type) + U32(8 + use.size()) + use;
    return EmfWithRecord(records, 2, 1 + uses);
}

TEST(MetafileWalk, PricesEachRegionByItsRectanglesEveryTimeThatItIsUsed) {
    // Fifty uses of a region of a thousand rectangles took this long over 320 x 320 pixels, whatever the
    // size drawn, where the region was priced once or not at all.
    constexpr uint32_t kRects = 1'000;
    constexpr uint32_t kUses = 50;
    const std::string box = U32(0) + U32(0) + U32(10) + U32(10);
    const std::string length = U32(32 + 16 * kRects);
    struct Use {
        const char* what;
        std::string bytes;
        uint64_t millis;
    };
    const Use kUsesOfRegions[] = {
        {"a 16-bit fill", WmfRegionUses(0x0228, U16(0) + U16(1), kRects, kUses), 361},
        {"a 16-bit frame", WmfRegionUses(0x0429, U16(1) + U16(1) + U16(0) + U16(1), kRects, kUses), 551},
        {"a 16-bit paint", WmfRegionUses(0x012B, U16(1), kRects, kUses), 309},
        {"a 16-bit inversion", WmfRegionUses(0x012A, U16(1), kRects, kUses), 304},
        {"a 16-bit clip", WmfRegionUses(0x012C, U16(1), kRects, kUses), 331},
        {"an enhanced fill", EmfRegionUses(EMR_FILLRGN, box + length + U32(1), kRects, kUses), 344},
        {"an enhanced frame",
         EmfRegionUses(EMR_FRAMERGN, box + length + U32(1) + U32(1) + U32(1), kRects, kUses), 731},
        {"an enhanced inversion", EmfRegionUses(EMR_INVERTRGN, box + length, kRects, kUses), 294},
        {"an enhanced clip", EmfRegionUses(EMR_EXTSELECTCLIPRGN, length + U32(RGN_COPY), kRects, kUses), 321},
    };
    for (const auto& [what, bytes, millis] : kUsesOfRegions) {
        const auto cost = PriceDecoding(AsBytes(bytes));
        ASSERT_TRUE(cost) << what;
        EXPECT_GE(PlaybackCostOver(*cost, 320.0 * 320, 320), millis * 1'000'000 / 150.0) << what;
    }
    // Four times as many cost more than a playback may.
    EXPECT_FALSE(
        PriceDecoding(AsBytes(WmfRegionUses(0x0429, U16(1) + U16(1) + U16(0) + U16(1), kRects, 4 * kUses))));
}

TEST(MetafileWalk, PricesEachRegionThatAnOldMetafilePaintsOverAllOfWhatItIsDrawnOn) {
    // However few its rectangles: over 1280 x 1280 and 1920 x 1080 pixels, a fill or a paint took
    // 2.2-3.0 ms, an inversion 3.6-3.7 ms. A frame does no such work.
    struct Use {
        const char* what;
        uint16_t function;
        std::string words;
        uint64_t micros;
    };
    const Use kUsesOfRegions[] = {
        {"a fill", 0x0228, U16(0) + U16(1), 2'900},
        {"a paint", 0x012B, U16(1), 2'900},
        {"an inversion", 0x012A, U16(1), 3'700},
    };
    constexpr uint32_t kUses = 100;
    for (const auto& [what, function, words, micros] : kUsesOfRegions) {
        const auto cost = PriceDecoding(AsBytes(WmfRegionUses(function, words, 1, kUses)));
        ASSERT_TRUE(cost) << what;
        EXPECT_GE(PlaybackCostOver(*cost, 1920.0 * 1080, 1080), kUses * micros * 1'000 / 150.0) << what;
    }
}

// Parts of a 2 x 2 bitmap, and whether they lie within it.
struct Part {
    int left, top, width, height;
    bool within;
};
constexpr Part kParts[] = {
    {0, 0, 2, 2, true},   {1, 1, 1, 1, true},       {0, 0, 0, 0, true},  {0, 0, 3, 2, false},
    {0, 0, 2, 3, false},  {1, 0, 2, 2, false},      {0, 1, 2, 2, false}, {-1, 0, 2, 2, false},
    {0, -1, 1, 1, false}, {0, 0, 0x7FFF, 1, false},
};

TEST(MetafileWalk, RefusesABitmapPartOutsideItsBitmap) {
    for (const uint16_t function : {0x0940, 0x0B41, 0x0F43, 0x0D33}) {
        for (const auto& [left, top, width, height, within] : kParts) {
            const std::string wmf = WmfWithBitmapPart(function, left, top, width, height);
            EXPECT_EQ(PriceDecoding(AsBytes(wmf)).has_value(), within)
                << std::hex << function << std::dec << ": " << left << ", " << top << ", " << width << " x "
                << height;
        }
    }
    // A stretch may mirror the part, which then runs back from its corner.
    EXPECT_TRUE(PriceDecoding(AsBytes(WmfWithBitmapPart(0x0F43, 2, 0, -2, 2))));
    EXPECT_FALSE(PriceDecoding(AsBytes(WmfWithBitmapPart(0x0F43, 1, 0, -2, 2))));
}
// Where an enhanced record that draws a part of a bitmap keeps that bitmap's fields and names its part.
struct BitmapRecord {
    const char* name;
    uint32_t type;
    uint32_t fixedBytes;
    uint32_t fieldsAt;  // The offset and size of the header, then of the bits.
    uint32_t leftAt, topAt, widthAt, heightAt;
    uint32_t transformAt;  // Of the source transform; 0: none.
};
constexpr BitmapRecord kBitmapRecords[] = {
    {"BitBlt", EMR_BITBLT, 100, 84, 44, 48, 32, 36, 52},
    {"StretchBlt", EMR_STRETCHBLT, 108, 84, 44, 48, 100, 104, 52},
    {"MaskBlt", EMR_MASKBLT, 128, 84, 44, 48, 32, 36, 52},
    {"MaskBlt's mask", EMR_MASKBLT, 128, 112, 100, 104, 32, 36, 0},
    {"PlgBlt", EMR_PLGBLT, 140, 96, 48, 52, 56, 60, 64},
    {"PlgBlt's mask", EMR_PLGBLT, 140, 124, 112, 116, 56, 60, 0},
    {"SetDIBitsToDevice", EMR_SETDIBITSTODEVICE, 76, 48, 32, 36, 40, 44, 0},
    {"StretchDIBits", EMR_STRETCHDIBITS, 80, 48, 32, 36, 40, 44, 0},
    {"AlphaBlend", EMR_ALPHABLEND, 108, 84, 44, 48, 100, 104, 52},
    {"TransparentBlt", EMR_TRANSPARENTBLT, 108, 84, 44, 48, 100, 104, 52},
};

// The record with a 2 x 2 bitmap of 24 bits after its fixed fields, of which it draws `part`, read through
// `transform` where it has one.
std::string BitmapPartRecord(const BitmapRecord& kind, const Part& part, const std::string& transform = "") {
    constexpr uint32_t kHeaderBytes = 40;
    constexpr uint32_t kBitBytes = 16;
    constexpr uint32_t kScansAt = 72;  // Of SetDIBitsToDevice: all rows are given.
    std::string record(kind.fixedBytes, '\0');
    record = Patched(record, 0, U32(kind.type) + U32(kind.fixedBytes + kHeaderBytes + kBitBytes));
    record = Patched(
        record, kind.fieldsAt,
        U32(kind.fixedBytes) + U32(kHeaderBytes) + U32(kind.fixedBytes + kHeaderBytes) + U32(kBitBytes));
    if (kind.type == EMR_SETDIBITSTODEVICE) record = Patched(record, kScansAt, U32(2));
    record = Patched(record, kind.leftAt, U32(part.left));
    record = Patched(record, kind.topAt, U32(part.top));
    record = Patched(record, kind.widthAt, U32(part.width));
    record = Patched(record, kind.heightAt, U32(part.height));
    if (!transform.empty()) record = Patched(record, kind.transformAt, transform);
    return record + U32(kHeaderBytes) + U32(2) + U32(2) + U16(1) + U16(24) + U32(BI_RGB) +
           std::string(20, '\0') + std::string(kBitBytes, '\x40');
}

std::string EmfWithBitmapPart(const BitmapRecord& kind, const Part& part, const std::string& transform = "") {
    return EmfWithRecord(BitmapPartRecord(kind, part, transform));
}

// `count` records of `kind` that draw all of their bitmap over `width` x `height` units, as written.
std::string BlitsOver(const BitmapRecord& kind, int32_t width, int32_t height, uint32_t count) {
    constexpr uint32_t kDestinationAt = 32;
    constexpr uint32_t kBitsDestinationAt = 72;
    const std::string record = Patched(BitmapPartRecord(kind, {0, 0, 2, 2, true}),
                                       kind.type == EMR_STRETCHDIBITS ? kBitsDestinationAt : kDestinationAt,
                                       U32(width) + U32(height));
    std::string records;
    for (uint32_t i = 0; i < count; ++i) records += record;
    return records;
}

}  // namespace

TEST(MetafileWalk, RefusesAnEnhancedBitmapPartOutsideItsBitmap) {
    for (const BitmapRecord& kind : kBitmapRecords) {
        for (const Part& part : kParts) {
            EXPECT_EQ(PriceDecoding(AsBytes(EmfWithBitmapPart(kind, part))).has_value(), part.within)
                << kind.name << ": " << part.left << ", " << part.top << ", " << part.width << " x "
                << part.height;
        }
    }
    // A stretch may mirror the part, which then runs back from its corner.
    EXPECT_TRUE(PriceDecoding(AsBytes(EmfWithBitmapPart(kBitmapRecords[1], {2, 0, -2, 2, true}))));
    EXPECT_FALSE(PriceDecoding(AsBytes(EmfWithBitmapPart(kBitmapRecords[1], {1, 0, -2, 2, false}))));
}

// A blit's source is a device context of its own, whose transform the record gives: the part is read
// through it.
TEST(MetafileWalk, RefusesABlitWhoseSourceTransformReadsOutsideItsBitmap) {
    constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        Part part;
        std::array<float, 6> transform;
    } cases[] = {
        {"the identity", {0, 0, 2, 2, true}, {1, 0, 0, 1, 0, 0}},
        {"a part twice the bitmap, halved", {0, 0, 4, 4, true}, {0.5F, 0, 0, 0.5F, 0, 0}},
        {"a part shifted back into the bitmap", {1, 1, 1, 1, true}, {1, 0, 0, 1, -1, -1}},
        {"a quarter turn about the bitmap's middle", {0, 0, 2, 2, true}, {0, 1, -1, 0, 2, 0}},
        {"one that cannot be inverted, which the platform ignores", {0, 0, 2, 2, true}, {0, 0, 0, 0, 50, 50}},
        {"the whole bitmap, doubled", {0, 0, 2, 2, false}, {2, 0, 0, 2, 0, 0}},
        {"a shift past the right", {0, 0, 1, 1, false}, {1, 0, 0, 1, 5, 0}},
        {"a shift above the top", {0, 0, 1, 1, false}, {1, 0, 0, 1, 0, -1}},
        {"a quarter turn about the corner", {0, 0, 2, 2, false}, {0, 1, -1, 0, 0, 0}},
        {"a shear", {0, 0, 2, 2, false}, {1, 0, 1, 1, 0, 0}},
        {"one that may or may not be inverted",
         {0, 0, 4, 4, false},
         {0.25F, 0.25F, 0.25F, 0.25000003F, 0, 0}},
        {"a huge scale", {0, 0, 1, 1, false}, {1e30F, 0, 0, 1e30F, 0, 0}},
        {"no number", {0, 0, 1, 1, false}, {kNoNumber, 0, 0, 1, 0, 0}},
    };
    for (const BitmapRecord& kind : kBitmapRecords) {
        if (kind.transformAt == 0) continue;
        for (const auto& [what, part, numbers] : cases) {
            std::string transform;
            for (const float number : numbers) transform += Float(number);
            EXPECT_EQ(PriceDecoding(AsBytes(EmfWithBitmapPart(kind, part, transform))).has_value(),
                      part.within)
                << kind.name << ": " << what;
        }
    }
}

// A blit draws its bitmap over its destination as the transforms draw it, wherever that lies: a stretch blit
// took 0.7 us a pixel drawn however small its bitmap and its destination as written, through a world's
// transform or a viewport's, and a stretch of bits 4-5 ns.
TEST(MetafileWalk, PricesABlitByTheAreaThatItDraws) {
    const BitmapRecord& stretch = kBitmapRecords[1];
    const BitmapRecord& bits = kBitmapRecords[7];
    const struct {
        const char* what;
        std::string records;
        bool playsOverAMegapixel;
    } kBlits[] = {
        {"two stretch blits over all of the picture", BlitsOver(stretch, 11, 11, 2), false},
        {"two of a unit through a world scaled 11 times",
         EmfTransform(EMR_SETWORLDTRANSFORM, 11) + BlitsOver(stretch, 1, 1, 2), false},
        {"two of a unit through a viewport 11 times its window", Magnified(11) + BlitsOver(stretch, 1, 1, 2),
         false},
        {"two of a unit", BlitsOver(stretch, 1, 1, 2), true},
        {"one over a fifth of the picture", BlitsOver(stretch, 5, 5, 1), true},
        {"ten stretches of bits over all of the picture", BlitsOver(bits, 11, 11, 10), true},
    };
    for (const auto& [what, records, plays] : kBlits) {
        const auto cost = PriceDecoding(AsBytes(EmfWithRecord(records, 1, RecordCount(records))));
        ASSERT_TRUE(cost) << what;
        EXPECT_EQ(PlaybackCostOver(*cost, 1024 * 1024, 1024) <= picture_cost::kMaxPlaybackWork, plays)
            << what;
        EXPECT_LE(PlaybackCostOver(*cost, 100 * 100, 100), picture_cost::kMaxPlaybackWork) << what;
    }
}

TEST(MetafileWalk, RefusesPlaybackOfMoreThanASecond) {
    // Each record that sets the background mode takes a few microseconds to play.
    const auto withModes = [](uint32_t count) {
        std::string records;
        for (uint32_t i = 0; i < count; ++i) records += U32(EMR_SETBKMODE) + U32(12) + U32(TRANSPARENT);
        return EmfWithRecord(records, 1, count);
    };
    EXPECT_TRUE(WalkEmf(AsBytes(withModes(150'000))));
    EXPECT_FALSE(WalkEmf(AsBytes(withModes(220'000))));
}

TEST(MetafileWalk, PricesEachFillByWhatItCanCover) {
    // One coat of the whole picture, in the work of each megapixel that it is drawn over, besides what the
    // hand-made one costs.
    constexpr uint64_t kCoat = (1 << 20) / 256;
    const std::string box = U16(10) + U16(10) + U16(0) + U16(0);
    struct Fill {
        const char* what;
        PictureFormat format;
        std::string bytes;
        uint64_t coats = 1;
    };
    const Fill fills[] = {
        {"a flood fill", PictureFormat::Wmf, WmfWithRecord(U32(7) + U16(0x0419) + U32(0) + U16(5) + U16(5))},
        {"a flood fill to a border", PictureFormat::Wmf,
         WmfWithRecord(U32(8) + U16(0x0548) + U16(0) + U32(0) + U16(5) + U16(5))},
        {"a pattern blit", PictureFormat::Wmf, WmfWithRecord(U32(9) + U16(0x061D) + U32(PATCOPY) + box)},
        {"an enhanced flood fill", PictureFormat::Emf,
         EmfWithRecord(U32(EMR_EXTFLOODFILL) + U32(24) + U32(5) + U32(5) + U32(0) + U32(FLOODFILLSURFACE))},
        {"a short text in a box", PictureFormat::Emf,
         EmfWithRecord(U32(108) + U32(56) + U32(0) + U32(0) + U32(1) + U32(0) + U32(1) + U32(0) + U32(0) +
                       U32(0) + U32(0) + U32(10) + U32(10) + U32(0x41))},
    };
    for (const auto& [what, format, bytes, coats] : fills) {
        const auto plain = PriceDecoding(AsBytes(PictureClaiming(format, 10, 10)));
        const auto cost = PriceDecoding(AsBytes(bytes));
        ASSERT_TRUE(plain && cost) << what;
        EXPECT_EQ(cost->paintedWorkPerMegapixel, plain->paintedWorkPerMegapixel + coats * kCoat) << what;
    }
}

// Of the platform's own records, `count` rectangles over the whole hand-made picture, filled in one record.
std::string EmfFillingRects(uint32_t count) {
    std::string rects;
    for (uint32_t i = 0; i < count; ++i) rects += Float(0) + Float(0) + Float(10) + Float(10);
    return EmfWithPlusRecords(PlusRecord(0x400A, kSolidColour, U32(0) + U32(count) + rects));
}

// The platform fills them as one shape whose every row crosses all their edges: 3,000 such rectangles took
// 7 s over a megapixel, and a third of a second and more over 40 rows.
TEST(MetafileWalk, PricesTheRectanglesOfOneFillByTheSquareOfTheirCount) {
    const auto few = PriceDecoding(AsBytes(EmfFillingRects(100)));
    const auto many = PriceDecoding(AsBytes(EmfFillingRects(1000)));
    const auto most = PriceDecoding(AsBytes(EmfFillingRects(3000)));
    ASSERT_TRUE(few && many && most);
    EXPECT_GT(many->sorted.perKilorow, 20 * few->sorted.perKilorow);
    EXPECT_LT(PlaybackCostOver(*few, 1 << 20, 1024), picture_cost::kMaxPlaybackWork);
    EXPECT_GT(PlaybackCostOver(*most, 1 << 20, 1024), picture_cost::kMaxPlaybackWork);
    EXPECT_GT(PlaybackCostOver(*most, 40 * 40, 40), picture_cost::kMaxPlaybackWork);
    // The sorting grows with the rows drawn, not with the width.
    EXPECT_LT(PlaybackCostOver(*few, 1 << 20, 1024), 2 * PlaybackCostOver(*few, 1024 * 512, 1024));
    EXPECT_LT(few->playbackWork, picture_cost::kMaxPlaybackWork / 100);
}

// A wide pen strokes all the rectangles of one record as one fill of their outlines, whose rows cross all
// their edges: 2,000 small ones took 2.6 s over 200 x 200 with a pen 20 pixels wide, against 0.5 s drawn
// one to a record and 0.03 s with a pen of a pixel.
TEST(MetafileWalk, PricesTheRectanglesThatAWidePenStrokesInOneRecordByTheSquareOfTheirCount) {
    std::string oneToARecord;
    for (int i = 0; i < 2'000; ++i) oneToARecord += PointRects(1);
    const struct {
        const char* what;
        std::string records;
        bool plays;
    } kStrokes[] = {
        {"2,000 in one record, with a pen of 20", PenOf(20, 2) + PointRects(2'000), false},
        {"as many, one to a record", PenOf(20, 2) + oneToARecord, true},
        {"as many in one record, with a pen of a pixel", PenOf(1, 2) + PointRects(2'000), true},
        {"a hundred in one record, with a pen of 20", PenOf(20, 2) + PointRects(100), true},
    };
    for (const auto& [what, records, plays] : kStrokes) {
        const auto cost = WalkEmf(AsBytes(EmfWithPlusRecords(records)));
        EXPECT_EQ(cost && PlaybackCostOver(*cost, 200 * 200, 200) <= picture_cost::kMaxPlaybackWork, plays)
            << what;
    }
}

// The hand-made picture with the platform's own `records`, its bounds and frame grown to 100 x 100 units.
std::string HundredUnitsWith(const std::string& records) {
    return FramedAsItsBounds(EmfWithPlusRecords(records).replace(16, 8, U32(99) + U32(99)));
}

// Whether a metafile plays over `columns` x `rows` pixels turned by `degrees`, as a board or an export
// draws it.
bool PlaysOver(const std::string& bytes, int32_t columns, int32_t rows, int32_t degrees = 0) {
    const auto cost = PriceDecoding(AsBytes(bytes));
    return cost && PlaybackCostOver(*cost, double{1.0} * columns * rows, rows, columns, TurnOf(degrees)) <=
                       picture_cost::kMaxPlaybackWork;
}

// The platform outlines each rectangle, ellipse, arc or pie pixel by pixel over the whole of its box,
// smoothed as the board draws: 200 of them over the whole picture with a pen of a unit took 0.2 s over 1000 x
// 40 pixels, 1.2-1.3 s turned by 127 degrees there, whose box then spans 630 x 820, and 2.5-2.7 s over 1000 x
// 1000; a quarter turn took what upright did. It fills an ellipse or a pie so too: 0.15 s, 1.3 s and 3.4 s.
TEST(MetafileWalk, PricesTheOutlinesOfShapesAndTheFillsOfRoundOnesByTheirBoxesAsDrawn) {
    const std::string whole = Float(0) + Float(0) + Float(99) + Float(99);
    const std::string angles = Float(0) + Float(270);
    const std::string blue = U32(0xFF0000FF);
    const std::pair<const char*, std::string> kOutlines[] = {
        {"ellipses", PlusRecord(0x400F, 0, whole)},
        {"arcs", PlusRecord(0x4012, 0, angles + whole)},
        {"pies", PlusRecord(0x4011, 0, angles + whole)},
        {"rectangles, one to a record", PlusRecord(0x400B, 0, U32(1) + whole)},
        {"filled ellipses", PlusRecord(0x400E, kSolidColour, blue + whole)},
        {"filled pies", PlusRecord(0x4010, kSolidColour, blue + angles + whole)},
    };
    struct Drawn {
        int32_t columns;
        int32_t rows;
        int32_t degrees;
        bool plays;
    };
    constexpr Drawn kDrawn[] = {
        {1000, 40, 0, true}, {1000, 40, 90, true}, {1000, 40, 127, false}, {1000, 1000, 0, false}};
    for (const auto& [what, outline] : kOutlines) {
        std::string records = PenOf(1, 0);
        for (int i = 0; i < 200; ++i) records += outline;
        for (const auto& [columns, rows, degrees, plays] : kDrawn) {
            EXPECT_EQ(PlaysOver(HundredUnitsWith(records), columns, rows, degrees), plays)
                << what << " over " << columns << " x " << rows << " turned " << degrees;
        }
    }
}

// A pen of the picture's own units grows with the drawing, so that even one of a unit is wide once the
// picture is drawn larger, and outlines all the rectangles of a record as one fill: 2,000 of 20 units took
// 3.2 s over 200 x 200 pixels with a pen of a unit, and 0.06 s with one of a pixel, which keeps to pixels.
TEST(MetafileWalk, PricesTheRectanglesOfOneRecordAsWideOnesWithAPenThatGrowsWithTheDrawing) {
    std::string rects;
    for (int i = 0; i < 2'000; ++i)
        rects +=
            Float(static_cast<float>(i % 50)) + Float(static_cast<float>(i % 37)) + Float(20) + Float(20);
    const std::string record = PlusRecord(0x400B, 0, U32(2'000) + rects);
    const struct {
        const char* what;
        std::string pen;
        bool plays;
    } kPens[] = {
        {"a pen of a unit", PenOf(1, 0), false},
        {"a pen of half a unit", PenOf(0.5F, 0), false},
        {"a pen of a pixel", PenOf(1, 2), true},
    };
    for (const auto& [what, pen, plays] : kPens) {
        EXPECT_EQ(PlaysOver(HundredUnitsWith(pen + record), 200, 200), plays) << what;
    }
}

// A picture of those bytes, in a group of their own.
std::unique_ptr<CPicObject> PlacedPicture(PictureFiles& files, const std::string& bytes, const RECT& frame) {
    const GUID group = NewGuid();
    const std::wstring folder = GuidToText(group) + L"\\";
    files.folder.Write(folder + PictureFiles::kName, bytes);
    EXPECT_TRUE(files.manager.AddLocalFile(1, group, false, files.folder.Path(folder), PictureFiles::kName));
    return files.Picture(group, frame);
}

// However little of it shows, and even as a page's ground, which no allowance pays for.
TEST(MetafileWalk, IsNotPlayedAtASizeWhereItWouldTakeTooLong) {
    // The old one's small rectangles would take some 2 s over 640 x 640 pixels, its inversions of a region
    // of one rectangle some 3.6 s over 1280 x 1280.
    const std::pair<std::string, LONG> pictures[] = {{EmfFillingRects(1000), 1000},
                                                     {WmfRecords(0x041B, kSmallBox, 20'000), 640},
                                                     {WmfRegionUses(0x012A, U16(1), 1, 1'000), 1280}};
    for (const auto& [bytes, side] : pictures) {
        PictureFiles files;
        const auto small = PlacedPicture(files, bytes, {0, 0, 40, 40});
        const auto large = PlacedPicture(files, bytes, {0, 0, side, side});
        const Canvas view({100, 100});
        Gdiplus::Graphics graphics(view.Dc());
        for (const CPicObject* picture : {small.get(), large.get()}) picture->Draw(&graphics, view.Dc(), {});
        EXPECT_EQ(small->GetDrawCount(), 1U);
        EXPECT_EQ(large->GetDrawCount(), 0U);
    }
}

// A turned board lays the picture's columns along the rows that the platform sorts its fills' edges on: 600
// rectangles over 1000 x 100 pixels took 0.14 s to play unturned, and 1.26 s a quarter turned.
TEST(MetafileWalk, IsNotPlayedWhereTheBoardsTurnLaysTooManyRowsUnderIt) {
    PictureFiles files;
    const auto many = PlacedPicture(files, EmfFillingRects(600), {0, 0, 1000, 100});
    const auto few = PlacedPicture(files, EmfFillingRects(100), {0, 0, 1000, 100});
    const Canvas view({100, 100});
    struct Turned {
        float degrees;
        bool played;
    };
    for (const auto& [degrees, played] :
         {Turned{0, true}, Turned{90, false}, Turned{127, false}, Turned{180, true}}) {
        SCOPED_TRACE(degrees);
        Gdiplus::Graphics graphics(view.Dc());
        graphics.RotateTransform(degrees);
        const uint32_t before = many->GetDrawCount();
        for (const CPicObject* picture : {many.get(), few.get()}) picture->Draw(&graphics, view.Dc(), {});
        EXPECT_EQ(many->GetDrawCount() - before, played ? 1U : 0U);
    }
    EXPECT_EQ(few->GetDrawCount(), 4U);
}

// The level edges of a fill cross the rows of a turned board: 600 such rectangles 14 units wide and one high
// took 0.01 s to play over 1000 x 1000 pixels, 0.19 s a quarter turned and 0.08 s turned by 45 degrees,
// as those one wide and 14 high took 0.17 s unturned. So a turned picture costs what the same picture
// turned on its side costs unturned.
TEST(MetafileWalk, PricesTheLevelEdgesOfAFillByTheRowsThatATurnedBoardLaysUnderThem) {
    using Filled = std::string (*)(uint32_t, int32_t, int32_t);
    for (const auto& [what, filled] : {std::pair<const char*, Filled>{"rectangles", EmfFillingRectangles},
                                       {"polygons", EmfFillingPolygons}}) {
        const auto flat = PriceDecoding(AsBytes(FramedAsItsBounds(filled(600, 14, 1))));
        const auto upright = PriceDecoding(AsBytes(FramedAsItsBounds(filled(600, 1, 14))));
        ASSERT_TRUE(flat && upright) << what;
        const auto over = [](const PictureCost& cost, int32_t degrees) {
            return PlaybackCostOver(cost, 1000 * 1000, 1000, 1000, TurnOf(degrees));
        };
        EXPECT_GT(over(*flat, 90), 10 * over(*flat, 0)) << what;
        EXPECT_GT(over(*flat, 45), over(*flat, 90)) << what;
        // Level edges turned by a half stay level.
        EXPECT_NEAR(over(*flat, 180), over(*flat, 0), over(*flat, 0) / 100) << what;
        for (const int32_t degrees : {90, -90, 270}) {
            EXPECT_NEAR(over(*flat, degrees), over(*upright, 0), over(*upright, 0) / 100) << what << degrees;
            EXPECT_NEAR(over(*upright, degrees), over(*flat, 0), over(*flat, 0) / 100) << what << degrees;
        }
        EXPECT_NEAR(over(*flat, 45), over(*upright, 45), over(*upright, 45) / 100) << what;
    }
}

// And a page's allowance pays for it so: 300 rectangles filled together over 1000 x 100 pixels took 0.04 s
// to play unturned and 0.22 s a quarter turned.
TEST(MetafileWalk, IsPaidForOverTheRowsOfTheDeviceThatTheBoardsTurnLaysUnderIt) {
    PictureFiles files;
    const auto picture = PlacedPicture(files, EmfFillingRects(300), {0, 0, 1000, 100});
    const auto admissions = [&](const DeviceTurn& turn) {
        const Canvas view({1000, 1000});
        DrawingAllowance allowance(view.Dc(), {}, turn);
        int count = 0;
        while (count < 100 && allowance.Admit(*picture)) ++count;
        return count;
    };
    const int unturned = admissions(TurnOf(0));
    EXPECT_NEAR(admissions(TurnOf(180)), unturned, 1);
    // One heavy metafile a pass may go beyond what is left, turned or not.
    EXPECT_LT(admissions(TurnOf(90)), unturned);
    EXPECT_LT(admissions(TurnOf(-270)), unturned);
}

// Rectangles of the platform's own records, 99 units tall from the top, in the picture of 100 x 100 units.
std::string EmfFillingTallRects(uint32_t count) {
    std::string rects;
    for (uint32_t i = 0; i < count; ++i) rects += Float(45) + Float(0) + Float(10) + Float(99 * 99);
    constexpr size_t kBoundsEndAt = 16;
    return FramedAsItsBounds(EmfWithPlusRecords(PlusRecord(0x400A, kSolidColour, U32(0) + U32(count) + rects))
                                 .replace(kBoundsEndAt, 8, U32(99) + U32(99)));
}

// The platform stretches a metafile's frame over what it is drawn on, and draws its records beyond it as
// far as they reach: with the frame a tenth of its bounds, 600 rectangles of 1 x 14 units took 2.4 s over
// 1000 x 1000 pixels and as many polygons 1.3 s, where framed as their bounds they took 0.25 s. The edges of
// the platform's own fills cost on every row that they span, drawn or not: 100 rectangles 99 times as tall
// as the picture took 1.4 s over 1000 x 400, and 15 ms within it. Turned, the rectangles cost what polygons
// do: 600 of 14 x 1 framed as their bounds took 0.27 s a quarter turned over 1000 x 400.
TEST(MetafileWalk, IsPricedOverTheFrameThatThePlatformStretchesAndTheRowsThatItsEdgesSpan) {
    const struct {
        const char* what;
        std::string bytes;
        SIZE page;
        int32_t degrees;
        bool played;
    } kCases[] = {
        {"600 upright rectangles of a small frame", EmfFillingRectangles(600, 1, 14), {1000, 1000}, 0, false},
        {"600 upright polygons of a small frame", EmfFillingPolygons(600, 1, 14), {1000, 1000}, 0, false},
        {"600 upright rectangles framed as their bounds",
         FramedAsItsBounds(EmfFillingRectangles(600, 1, 14)),
         {1000, 1000},
         0,
         true},
        {"600 upright polygons framed as their bounds",
         FramedAsItsBounds(EmfFillingPolygons(600, 1, 14)),
         {1000, 1000},
         0,
         true},
        {"600 level rectangles framed as their bounds, a quarter turned",
         FramedAsItsBounds(EmfFillingRectangles(600, 14, 1)),
         {1000, 400},
         90,
         true},
        {"100 rectangles far taller than the picture", EmfFillingTallRects(100), {1000, 400}, 0, false},
        {"600 level rectangles of a small frame, unturned",
         EmfFillingRectangles(600, 14, 1),
         {1000, 40},
         0,
         true},
        {"600 level rectangles of a small frame, a quarter turned",
         EmfFillingRectangles(600, 14, 1),
         {1000, 40},
         90,
         false},
        {"100 level rectangles of a small frame, a quarter turned",
         EmfFillingRectangles(100, 14, 1),
         {1000, 40},
         90,
         true},
    };
    for (const auto& [what, bytes, page, degrees, played] : kCases) {
        EXPECT_EQ(PlaysOver(bytes, page.cx, page.cy, degrees), played) << what;
    }
}
