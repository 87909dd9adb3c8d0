// Metafiles whose records lie about their sizes, and those that the platform's recorder writes.
#include <gmock/gmock.h>

#include <windows.h>

#include "board/objects/picture_formats/emf_format.h"
#include "board/objects/picture_formats/picture_formats.h"
#include "board/objects/picture_formats/wmf_format.h"
#include "support/doc_frames.h"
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

// With `records` (`count` of them) before its rectangle, and room for `handles` - 1 objects.
std::string EmfWithRecord(const std::string& records, uint16_t handles = 1, uint32_t count = 1) {
    const std::string file = Emf();
    return Patched(Patched(file, 48, U32(file.size() + records.size()) + U32(3 + count)), 56, U16(handles))
        .insert(88, records);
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

// With a comment that holds records of the kind that GDI+ plays: its header record, then `plus`.
std::string EmfWithPlusRecords(const std::string& plus) {
    const std::string header =
        U16(0x4001) + U16(0) + U32(28) + U32(16) + U32(0xDBC01002) + U32(0) + U32(96) + U32(96);
    const std::string data = "EMF+" + header + plus;
    const std::string record = U32(EMR_GDICOMMENT) + U32(12 + data.size()) + U32(data.size()) + data;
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

// Where the first record of the hand-made one begins, after the placeable and the standard headers.
constexpr size_t kRecordAt = 40;

// The hand-made one of 10 x 10 units, with `record` before its rectangle.
std::string WmfWithRecord(const std::string& record) {
    std::string file = PictureClaiming(PictureFormat::Wmf, 10, 10);
    file = Patched(file.insert(kRecordAt, record), 28, U32(19 + record.size() / 2));
    return Patched(file, 34, U32(std::max<size_t>(7, record.size() / 2)));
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
    const auto withRecord = WmfWithRecord;
    // A comment escape, with its bytes.
    const auto withComment = [&](const std::string& data) {
        return withRecord(U32(5 + data.size() / 2) + U16(0x0626) + U16(15) + U16(data.size()) + data);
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
        return Patched(withRecord(record), 34, U32(record.size() / 2));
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
        {"a record of 2 words", Patched(wmf, kRecordAt, U32(2))},
        {"a record past the end", Patched(wmf, kRecordAt, U32(0x1000))},
        {"a record larger than the largest", Patched(wmf, 34, U32(6))},
        {"no end record", Patched(wmf, 58, U16(0x0102))},
        {"points past their record", withRecord(polygon)},
        {"a function of no known kind", Patched(wmf, 44, U16(0x7777))},
        {"an object that is not there", withRecord(U32(4) + U16(0x012D) + U16(3))},
        {"an embedded enhanced metafile", withComment(embedded)},
        {"a cut file", wmf.substr(0, 50)},
    };
    for (const auto& [what, bytes] : lies) {
        EXPECT_FALSE(PriceDecoding(AsBytes(bytes)).has_value()) << what;
    }
    EXPECT_TRUE(PriceDecoding(AsBytes(withRecord(U32(6) + U16(0x0324) + U16(1) + U32(0)))).has_value());
    EXPECT_TRUE(PriceDecoding(AsBytes(withComment("a note"))).has_value());
}

}  // namespace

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
    // One coat of the whole picture, in the work of each megapixel that it is drawn over.
    constexpr uint64_t kCoat = (1 << 20) / 256;
    const std::string box = U16(10) + U16(10) + U16(0) + U16(0);
    const std::string dib =
        U32(40) + U32(1) + U32(1) + U16(1) + U16(24) + U32(BI_RGB) + std::string(20, '\0') + U32(0);
    const Lie fills[] = {
        {"a flood fill", WmfWithRecord(U32(7) + U16(0x0419) + U32(0) + U16(5) + U16(5))},
        {"a flood fill to a border", WmfWithRecord(U32(8) + U16(0x0548) + U16(0) + U32(0) + U16(5) + U16(5))},
        {"a pattern blit", WmfWithRecord(U32(9) + U16(0x061D) + U32(PATCOPY) + box)},
        {"rows of a bitmap", WmfWithRecord(U32(34) + U16(0x0D33) + U16(DIB_RGB_COLORS) + U16(1) + U16(0) +
                                           U16(0) + U16(0) + box + dib)},
        {"an enhanced flood fill",
         EmfWithRecord(U32(EMR_EXTFLOODFILL) + U32(24) + U32(5) + U32(5) + U32(0) + U32(FLOODFILLSURFACE))},
        {"a short text in a box",
         EmfWithRecord(U32(108) + U32(56) + U32(0) + U32(0) + U32(1) + U32(0) + U32(1) + U32(0) + U32(0) +
                       U32(0) + U32(0) + U32(10) + U32(10) + U32(0x41))},
    };
    for (const auto& [what, bytes] : fills) {
        const auto cost = PriceDecoding(AsBytes(bytes));
        ASSERT_TRUE(cost) << what;
        // The rectangle of the hand-made one is the first coat.
        EXPECT_EQ(cost->paintedWorkPerMegapixel, 2 * kCoat) << what;
    }
}
