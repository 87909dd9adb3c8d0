#include "board/objects/picture_formats/wmf_format.h"

#include <windows.h>

#include <array>
#include <vector>

#include "board/objects/picture_formats/dib_walk.h"
#include "board/objects/picture_formats/emf_format.h"
#include "board/objects/picture_formats/object_slots.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/playback_cost.h"

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint64_t kPlaceableSize = 22;
constexpr uint64_t kPlaceableSumWords = 10;
constexpr uint64_t kHeaderSize = 18;
constexpr uint16_t kHeaderWords = 9;
constexpr uint64_t kRecordFrameWords = 3;  // The size in words, then the function.
constexpr uint16_t kEndFunction = 0;

// A record's parameters, 16-bit words after its function; one past the end reads 0.
struct Record {
    uint16_t function = 0;
    ByteSpan params;

    uint64_t Words() const { return params.size() / 2; }
    uint16_t Word(uint64_t index) const { return ByteReader(From(index)).U16(); }
    int16_t Signed(uint64_t index) const { return static_cast<int16_t>(Word(index)); }
    ByteSpan From(uint64_t index) const {
        return params.subspan(static_cast<size_t>(std::min<uint64_t>(index * 2, params.size())));
    }
    bool Holds(uint64_t words) const { return words <= Words(); }
};

struct Walk {
    uint16_t objects = 0;
    ObjectSlots slots{0};
    PlaybackWork work;
    // The rectangles of the region in each slot, which every record that uses it costs again.
    std::vector<uint64_t> regionRects;
    uint32_t made = 0;  // The slot of the last object made.
};

using Check = bool (*)(const Record& record, Walk& walk);

enum class HandleUse : uint8_t { None, Creates, Uses, UsesTwo };

struct FunctionKind {
    uint16_t function;
    uint16_t leastWords;
    Check check = nullptr;
    HandleUse handle = HandleUse::None;
    int8_t boxAt = -1;    // Where the box that it paints begins.
    bool sized = false;   // The box is height, width, top and left, not bottom, right, top and left.
    bool floods = false;  // It may fill the whole picture, wherever it starts.
    // The work over all of its target that the platform does for it, however small.
    picture_cost::TargetWork overTarget{};
    uint8_t coats = 0;
    int8_t regionAt = -1;  // Where the slot of the region that it paints or clips with is.
    bool round = false;    // Its box bounds an ellipse, whose outline is flattened at the size drawn.
};

bool CheckPoints(const Record& record, Walk& walk) {
    const uint64_t count = record.Word(0);
    walk.work.points += count;
    return record.Holds(1 + 2 * count);
}

bool CheckPolygons(const Record& record, Walk& walk) {
    const uint64_t polygons = record.Word(0);
    if (!record.Holds(1 + polygons)) return false;
    uint64_t points = 0;
    for (uint64_t i = 0; i < polygons; ++i) points += record.Word(1 + i);
    walk.work.points += points + polygons;
    return record.Holds(1 + polygons + 2 * points);
}

bool CheckText(const Record& record, Walk& walk) {
    const uint64_t count = record.Word(0);
    walk.work.characters += count;
    return record.Holds(1 + (count + 1) / 2 + 2);
}

bool CheckPlacedText(const Record& record, Walk& walk) {
    const uint64_t count = record.Word(2);
    const bool boxed = record.Word(3) & (ETO_OPAQUE | ETO_CLIPPED);
    walk.work.characters += count;
    return record.Holds(4 + (boxed ? 4 : 0) + (count + 1) / 2);
}

template <uint32_t kCountAt>
bool CheckColours(const Record& record, Walk& /*walk*/) {
    return record.Holds(kCountAt + 1 + 2 * uint64_t{record.Word(kCountAt)});
}

// A comment may carry a whole enhanced metafile, which converters rebuild and play unwalked.
bool CheckEscape(const Record& record, Walk& /*walk*/) {
    constexpr uint16_t kComment = 15;
    constexpr uint32_t kEmbeddedMetafile = 0x43464D57;  // "WMFC"
    const bool embeds = record.Word(0) == kComment && ByteReader(record.From(2)).U32() == kEmbeddedMetafile;
    return !embeds && record.Holds(2 + (uint64_t{record.Word(1)} + 1) / 2);
}

// The platform's player crashes on a bitmap of 16 or 256 colours that leaves their count to its depth.
bool StatesItsColours(ByteSpan dib) {
    constexpr uint32_t kCoreHeaderSize = 12;
    constexpr uint64_t kCoreBitCountAt = 10;
    constexpr uint64_t kBitCountAt = 14;
    constexpr uint64_t kColoursUsedAt = 32;
    const PictureFields header{dib};
    const bool core = header.U32(0) == kCoreHeaderSize;
    const uint16_t bits = header.U16(core ? kCoreBitCountAt : kBitCountAt);
    if (bits != 4 && bits != 8) return true;
    return !core && header.U32(kColoursUsedAt) != 0;
}

// Where a record names the part of its bitmap that it draws, in words: its height, width, top and left, or
// its top, left, height and width.
struct SourcePart {
    uint64_t at = 0;
    bool cornerFirst = false;
};

DibPart ReadPart(const Record& record, SourcePart source) {
    const uint64_t at = source.at;
    return {.left = record.Signed(source.cornerFirst ? at + 1 : at + 3),
            .top = record.Signed(source.cornerFirst ? at : at + 2),
            .width = record.Signed(source.cornerFirst ? at + 3 : at + 1),
            .height = record.Signed(source.cornerFirst ? at + 2 : at)};
}

// A pattern has no part: it tiles the whole bitmap.
bool CheckBitmapAt(const Record& record, Walk& walk, uint64_t dibAt, uint32_t colourUse,
                   std::optional<SourcePart> source, std::optional<uint32_t> rows = std::nullopt) {
    if (!StatesItsColours(record.From(dibAt))) return false;
    const auto bitmap = WalkPackedDib(record.From(dibAt), colourUse, rows);
    if (!bitmap || (source && !IsWithin(ReadPart(record, *source), *bitmap))) return false;
    walk.work.AddBitmap(bitmap->Pixels());
    if (source) walk.work.AddCoats(picture_cost::kOldBitmapDrawCoats);
    return true;
}

// Without a bitmap the record has one word more than its fixed fields, which is never a bitmap's size.
template <uint16_t kFixedWords, uint16_t kSourceAt, bool kCornerFirst>
bool CheckBlit(const Record& record, Walk& walk) {
    return record.Words() == kFixedWords + 1 ||
           CheckBitmapAt(record, walk, kFixedWords, DIB_RGB_COLORS, SourcePart{kSourceAt, kCornerFirst});
}

bool CheckStretchedBitmap(const Record& record, Walk& walk) {
    return CheckBitmapAt(record, walk, 11, record.Word(2), SourcePart{3});
}

// Only the rows that it names are given.
bool CheckScanLines(const Record& record, Walk& walk) {
    return CheckBitmapAt(record, walk, 9, record.Word(0), SourcePart{3, true}, record.Word(1));
}

// A pattern of the old device-dependent kind is refused.
bool CheckPatternBrush(const Record& record, Walk& walk) {
    return record.Word(0) != BS_PATTERN && CheckBitmapAt(record, walk, 2, record.Word(1), std::nullopt);
}

// A region is its header, then bands of rows, each with its count of edges before and after them.
bool CheckRegion(const Record& record, Walk& walk) {
    constexpr uint64_t kBandsAt = 11;
    constexpr uint64_t kBandFrameWords = 4;  // The count, the top, the bottom and the count again.
    const uint64_t bands = record.Word(5);
    uint64_t at = kBandsAt;
    uint64_t rects = 0;
    for (uint64_t i = 0; i < bands; ++i) {
        const uint64_t edges = record.Word(at);
        if (edges % 2 != 0 || !record.Holds(at + kBandFrameWords + edges) ||
            record.Word(at + 3 + edges) != edges) {
            return false;
        }
        walk.work.points += edges;
        rects += edges / 2;
        at += kBandFrameWords + edges;
    }
    walk.regionRects[walk.made] = rects;
    return true;
}

using enum HandleUse;
using picture_cost::kOldInvertedRegionCoats;
using picture_cost::kOldRegionCoats;
using picture_cost::kOldRoundShapeWork;
using picture_cost::kOldShapeWork;
using picture_cost::kOldTextWork;

// Each function that we vouch for, with the parameter words that its fixed fields take. Those left out
// (device-dependent bitmaps, printer control) are refused.
constexpr FunctionKind kKnownFunctions[] = {
    {0x001E, 0},                                                                   // SaveDC
    {0x0035, 0},                                                                   // RealizePalette
    {0x0037, 2, CheckColours<1>},                                                  // SetPaletteEntries
    {0x00F7, 2, CheckColours<1>, Creates},                                         // CreatePalette
    {0x0102, 1},                                                                   // SetBkMode
    {0x0103, 1},                                                                   // SetMapMode
    {0x0104, 1},                                                                   // SetROP2
    {0x0105, 1},                                                                   // SetRelAbs
    {0x0106, 1},                                                                   // SetPolyFillMode
    {0x0107, 1},                                                                   // SetStretchBltMode
    {0x0108, 1},                                                                   // SetTextCharExtra
    {0x0127, 1},                                                                   // RestoreDC
    {0x012A, 1, nullptr, Uses, -1, false, false, {}, kOldInvertedRegionCoats, 0},  // InvertRegion
    {0x012B, 1, nullptr, Uses, -1, false, false, {}, kOldRegionCoats, 0},          // PaintRegion
    {0x012C, 1, nullptr, Uses, -1, false, false, {}, 0, 0},                        // SelectClipRegion
    {0x012D, 1, nullptr, Uses},                                                    // SelectObject
    {0x012E, 1},                                                                   // SetTextAlign
    {0x0139, 1},                                                                   // ResizePalette
    {0x0142, 2, CheckPatternBrush, Creates},                                       // DibCreatePatternBrush
    {0x01F0, 1, nullptr, Uses},                                                    // DeleteObject
    {0x0201, 2},                                                                   // SetBkColor
    {0x0209, 2},                                                                   // SetTextColor
    {0x020A, 2},                                                                   // SetTextJustification
    {0x020B, 2},                                                                   // SetWindowOrg
    {0x020C, 2},                                                                   // SetWindowExt
    {0x020D, 2},                                                                   // SetViewportOrg
    {0x020E, 2},                                                                   // SetViewportExt
    {0x020F, 2},                                                                   // OffsetWindowOrg
    {0x0211, 2},                                                                   // OffsetViewportOrg
    {0x0213, 2},                                                                   // LineTo
    {0x0214, 2},                                                                   // MoveTo
    {0x0220, 2},                                                                   // OffsetClipRgn
    {0x0228, 2, nullptr, UsesTwo, -1, false, false, {}, kOldRegionCoats, 1},       // FillRegion
    {0x0231, 2},                                                                   // SetMapperFlags
    {0x0234, 1, nullptr, Uses},                                                    // SelectPalette
    {0x02FA, 5, nullptr, Creates},                                                 // CreatePenIndirect
    {0x02FB, 9, nullptr, Creates},                                                 // CreateFontIndirect
    {0x02FC, 4, nullptr, Creates},                                                 // CreateBrushIndirect
    {0x0324, 1, CheckPoints, None, -1, false, false, kOldShapeWork},               // Polygon
    {0x0325, 1, CheckPoints},                                                      // Polyline
    {0x0410, 4},                                                                   // ScaleWindowExt
    {0x0412, 4},                                                                   // ScaleViewportExt
    {0x0415, 4},                                                                   // ExcludeClipRect
    {0x0416, 4},                                                                   // IntersectClipRect
    {0x0418, 4, nullptr, None, 0, false, false, kOldRoundShapeWork, 0, -1, true},  // Ellipse
    {0x0419, 4, nullptr, None, -1, false, true},                                   // FloodFill
    {0x041B, 4, nullptr, None, 0, false, false, kOldShapeWork},                    // Rectangle
    {0x041F, 4},                                                                   // SetPixel
    {0x0429, 4, nullptr, UsesTwo, -1, false, false, {}, 0, 3},                     // FrameRegion
    {0x0436, 2, CheckColours<1>},                                                  // AnimatePalette
    {0x0521, 3, CheckText, None, -1, false, false, kOldTextWork},                  // TextOut
    {0x0538, 1, CheckPolygons, None, -1, false, false, kOldShapeWork},             // PolyPolygon
    {0x0548, 5, nullptr, None, -1, false, true},                                   // ExtFloodFill
    {0x061C, 6, nullptr, None, 2, false, false, kOldRoundShapeWork, 0, -1, true},  // RoundRect
    {0x061D, 6, nullptr, None, 2, true, false, kOldShapeWork},                     // PatBlt
    {0x06FF, 11, CheckRegion, Creates},                                            // CreateRegion
    {0x0626, 2, CheckEscape},                                                      // Escape
    {0x0817, 8, nullptr, None, 4, false, false, kOldShapeWork, 0, -1, true},       // Arc
    {0x081A, 8, nullptr, None, 4, false, false, kOldRoundShapeWork, 0, -1, true},  // Pie
    {0x0830, 8, nullptr, None, 4, false, false, kOldRoundShapeWork, 0, -1, true},  // Chord
    {0x0940, 8, CheckBlit<8, 2, true>, None, 4, true},                             // DibBitBlt
    {0x0A32, 4, CheckPlacedText, None, -1, false, false, kOldTextWork},            // ExtTextOut
    {0x0B41, 10, CheckBlit<10, 2, false>, None, 6, true},                          // DibStretchBlt
    {0x0D33, 9, CheckScanLines, None, 5, true},                                    // SetDibToDev
    {0x0F43, 11, CheckStretchedBitmap, None, 7, true},                             // StretchDib
};

const FunctionKind* FindFunction(uint16_t function) {
    const auto* found = std::ranges::find(kKnownFunctions, function, &FunctionKind::function);
    return found == std::end(kKnownFunctions) ? nullptr : found;
}

bool CheckHandles(const Record& record, HandleUse use, Walk& walk) {
    switch (use) {
    case None: return true;
    case Creates: {
        const auto slot = walk.slots.FillLowest();
        if (!slot) return false;
        walk.made = *slot;
        walk.regionRects[*slot] = 0;
        return true;
    }
    case Uses: return record.Word(0) < walk.objects;
    case UsesTwo: return record.Word(0) < walk.objects && record.Word(1) < walk.objects;
    }
    return false;
}

RECT BoxAt(const Record& record, int8_t at, bool sized) {
    const LONG left = record.Signed(at + 3);
    const LONG top = record.Signed(at + 2);
    if (sized) return {left, top, left + record.Signed(at + 1), top + record.Signed(at)};
    return {left, top, record.Signed(at + 1), record.Signed(at)};
}

// A slot that holds no region, or lies outside the table, draws nothing.
uint64_t RegionRects(const Record& record, int8_t at, const Walk& walk) {
    const uint16_t slot = record.Word(static_cast<uint64_t>(at));
    return slot < walk.regionRects.size() ? walk.regionRects[slot] : 0;
}

bool CheckRecord(const Record& record, Walk& walk) {
    const FunctionKind* kind = FindFunction(record.function);
    if (!kind || !record.Holds(kind->leastWords) || !CheckHandles(record, kind->handle, walk)) return false;
    if (kind->check && !kind->check(record, walk)) return false;
    constexpr uint16_t kDeleteObject = 0x01F0;
    if (record.function == kDeleteObject) walk.slots.Empty(record.Word(0));
    ++walk.work.records;
    if (kind->boxAt >= 0) walk.work.AddPainted(BoxAt(record, kind->boxAt, kind->sized));
    if (kind->round) walk.work.AddOutline(BoxAt(record, kind->boxAt, kind->sized));
    if (kind->floods) walk.work.AddPainted(walk.work.bounds);
    walk.work.AddCoats(kind->coats);
    walk.work.AddTargetWork(kind->overTarget);
    if (kind->regionAt >= 0) walk.work.regionRects += RegionRects(record, kind->regionAt, walk);
    return true;
}

uint16_t Checksum(ByteSpan placeable) {
    uint16_t sum = 0;
    ByteReader in(placeable);
    for (uint64_t i = 0; i < kPlaceableSumWords; ++i) sum ^= in.U16();
    return sum;
}

// The picture's box in its own units, from the placeable header, or nothing when that lies. Without one,
// as far as 16-bit coordinates reach.
std::optional<RECT> ReadPlaceable(ByteSpan file) {
    ByteReader in(file);
    if (in.U32() != kPlaceableKey) return RECT{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
    in.U16();
    const auto coordinate = [&] { return static_cast<LONG>(static_cast<int16_t>(in.U16())); };
    const RECT box = {coordinate(), coordinate(), coordinate(), coordinate()};
    const uint16_t unitsPerInch = in.U16();
    in.U32();
    const uint16_t sum = in.U16();
    if (!in.Ok() || sum != Checksum(file) || unitsPerInch == 0 || box.right <= box.left ||
        box.bottom <= box.top)
        return std::nullopt;
    return box;
}

}  // namespace

std::optional<PictureCost> WalkWmf(ByteSpan file) {
    const auto bounds = ReadPlaceable(file);
    if (!bounds) return std::nullopt;
    const uint64_t start = ByteReader(file).U32() == kPlaceableKey ? kPlaceableSize : 0;
    ByteReader header(file.subspan(std::min<size_t>(start, file.size())));
    const uint16_t type = header.U16();
    const uint16_t headerWords = header.U16();
    const uint16_t version = header.U16();
    const uint64_t bytes = uint64_t{header.U32()} * 2;
    const uint16_t objects = header.U16();
    Walk walk{.objects = objects,
              .slots = ObjectSlots(objects),
              .work = {.bounds = *bounds},
              .regionRects = std::vector<uint64_t>(objects)};
    const uint64_t largestRecord = uint64_t{header.U32()} * 2;
    if (!header.Ok() || (type != 1 && type != 2) || headerWords != kHeaderWords ||
        (version != 0x100 && version != 0x300) || bytes < kHeaderSize || start + bytes > file.size()) {
        return std::nullopt;
    }

    ByteSpan rest =
        file.subspan(static_cast<size_t>(start + kHeaderSize), static_cast<size_t>(bytes - kHeaderSize));
    for (uint64_t count = 0; !rest.empty(); ++count) {
        ByteReader in(rest);
        const uint64_t size = uint64_t{in.U32()} * 2;
        const uint16_t function = in.U16();
        if (!in.Ok() || count == picture_cost::kMaxMetafileRecords || size < kRecordFrameWords * 2 ||
            size > rest.size() || size > largestRecord) {
            return std::nullopt;
        }
        const Record record{
            function, rest.subspan(kRecordFrameWords * 2, static_cast<size_t>(size) - kRecordFrameWords * 2)};
        rest = rest.subspan(static_cast<size_t>(size));
        // The end record must be the last, and come where the header says that the metafile ends.
        if (function == kEndFunction) {
            if (!rest.empty()) return std::nullopt;
            return walk.work.Cost(start + bytes, walk.objects);
        }
        if (!CheckRecord(record, walk)) return std::nullopt;
    }
    return std::nullopt;
}
