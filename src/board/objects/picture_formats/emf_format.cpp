#include "board/objects/picture_formats/emf_format.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <span>
#include <vector>

#include "board/objects/picture_formats/dib_walk.h"
#include "board/objects/picture_formats/emf_plus_records.h"
#include "board/objects/picture_formats/object_slots.h"
#include "board/objects/picture_formats/part_transform.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/playback_cost.h"
#include "board/objects/picture_formats/world_transform.h"

namespace {

constexpr uint32_t kRecordFrameSize = 8;  // Type and size.
constexpr uint32_t kLeastHeaderSize = 88;
constexpr uint32_t kPixelFormatHeaderSize = 100;
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kLastType = EMR_CREATECOLORSPACEW;
constexpr int32_t kMaxCoordinate = 1 << 24;
constexpr uint32_t kStockObject = 0x80000000;
constexpr uint32_t kPlusSignature = 0x2B464D45;  // "EMF+"

// Record types that the headers here do not name.
enum : uint32_t {
    kDrawEscape = 105,
    kExtEscape = 106,
    kSmallTextOut = 108,
    kForceUfiMapping = 109,
    kNamedEscape = 110,
    kSetLinkedUfis = 119,
    kSetTextJustification = 120,
};

// A record's fields by their offset from its start; a field past its end reads 0.
struct Record {
    uint32_t type = 0;
    ByteSpan bytes;

    uint64_t Size() const { return bytes.size(); }
    uint32_t U32(uint64_t at) const { return ByteReader(From(at)).U32(); }
    int32_t I32(uint64_t at) const { return ByteReader(From(at)).I32(); }
    uint16_t U16(uint64_t at) const { return ByteReader(From(at)).U16(); }
    ByteSpan From(uint64_t at) const { return bytes.subspan(static_cast<size_t>(std::min(at, Size()))); }
    bool Holds(uint64_t end) const { return end <= Size(); }
    // Bytes at an offset and of a length that the record states, when they lie within it.
    std::optional<ByteSpan> Part(uint64_t offset, uint64_t length) const {
        if (offset < kRecordFrameSize || offset + length > Size()) return std::nullopt;
        return bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
    }
};

// The edges of the path that is being made or waits to be filled or stroked, its points, and where the pen
// is.
struct PathEdges {
    bool open = false;
    FilledEdges edges;
    uint64_t points = 0;
    int64_t penX = 0;
    int64_t penY = 0;
};

// The widths of the pens in the table of objects, in the units of the records, and of the one selected.
struct Pens {
    std::vector<std::optional<uint64_t>> widths;  // None: no pen.
    uint64_t selected = 0;
    WorldTransform world;
};

struct Walk {
    uint32_t handles = 0;
    // Of the reference device, which the fixed map modes measure their units by.
    PageExtent devicePixels;
    PageExtent deviceMillimetres;
    ObjectSlots slots{0};
    PlaybackWork work;
    PlusRecordWalk plus;
    PathEdges path;
    Pens pens;
};

// Points that a record strokes with the selected pen, or adds to the path that is being made.
void Stroke(Walk& walk, uint64_t points) {
    if (walk.path.open) {
        walk.path.points = SaturatingSum(walk.path.points, points);
        return;
    }
    walk.work.AddStroke(points, walk.pens.world.Drawn(walk.pens.selected));
}

using Check = bool (*)(const Record& record, Walk& walk);

enum class HandleUse : uint8_t { None, Creates, Uses };

struct RecordKind {
    uint32_t leastSize = 0;  // 0: never accepted.
    Check check = nullptr;
    HandleUse handle = HandleUse::None;
    bool boxed = false;   // Its first field is the box that it paints, which its cost is taken from.
    bool floods = false;  // It may fill the whole picture, wherever it starts.
    uint8_t coats = 0;    // The work over all of its target that the platform does for it, besides its box.
};

RECT ReadRect(const Record& record, uint64_t at) {
    return {record.I32(at), record.I32(at + 4), record.I32(at + 8), record.I32(at + 12)};
}

// Index 0 is the metafile itself.
bool IsHandleFor(uint32_t index, HandleUse use, uint32_t handles) {
    if (use == HandleUse::Uses && index & kStockObject) return true;
    return index > 0 && index < handles;
}

// How a record's points are played: as lines or curves, which fill only in a path, or as polygons. A curve
// crosses a row no more often than the lines between its points do, so those are its edges.
enum class Figure : uint8_t { Open, FromPen, Closed };

struct Point64 {
    int64_t x = 0;
    int64_t y = 0;
};

template <uint32_t kPointBytes>
Point64 PointAt(const Record& record, uint64_t at) {
    if constexpr (kPointBytes == 4)
        return {static_cast<int16_t>(record.U16(at)), static_cast<int16_t>(record.U16(at + 2))};
    return {record.I32(at), record.I32(at + 4)};
}

// Adds the edges between `count` points from `at` to those of a fill, from the pen when the figure starts
// there, and back to its first point when it is closed.
template <uint32_t kPointBytes>
void AddEdges(const Record& record, uint64_t at, uint64_t count, Figure figure, Walk& walk,
              FilledEdges& fill) {
    if (count == 0) return;
    // The platform clips these fills to the frame that it draws.
    const PictureSpan span = walk.work.Shown();
    const Point64 first = PointAt<kPointBytes>(record, at);
    Point64 last = figure == Figure::FromPen ? Point64{walk.path.penX, walk.path.penY} : first;
    for (uint64_t i = 0; i < count; ++i) {
        const Point64 point = PointAt<kPointBytes>(record, at + i * kPointBytes);
        if (i > 0 || figure == Figure::FromPen) fill.Add(last.x, last.y, point.x, point.y, span);
        last = point;
    }
    if (figure == Figure::Closed) fill.Add(last.x, last.y, first.x, first.y, span);
    walk.path.penX = last.x;
    walk.path.penY = last.y;
}

// Polygons fill wherever they are drawn; other figures only as part of a path.
template <uint32_t kPointBytes>
void AddFigures(const Record& record, uint64_t at, std::span<const uint64_t> counts, Figure figure,
                Walk& walk) {
    if (!walk.path.open && figure != Figure::Closed) return;
    FilledEdges own;
    FilledEdges& fill = walk.path.open ? walk.path.edges : own;
    for (const uint64_t count : counts) {
        AddEdges<kPointBytes>(record, at, count, figure, walk, fill);
        at += count * kPointBytes;
    }
    if (!walk.path.open) walk.work.AddSortedEdges(own);
}

template <uint32_t kPointBytes, Figure kFigure>
bool CheckPoints(const Record& record, Walk& walk) {
    const uint64_t count = record.U32(24);
    walk.work.points += count;
    if (!record.Holds(28 + count * kPointBytes)) return false;
    AddFigures<kPointBytes>(record, 28, std::array{count}, kFigure, walk);
    Stroke(walk, count);
    return true;
}

template <uint32_t kPointBytes, Figure kFigure>
bool CheckPolyPoints(const Record& record, Walk& walk) {
    const uint64_t polygons = record.U32(24);
    const uint64_t count = record.U32(28);
    if (!record.Holds(32 + polygons * 4 + count * kPointBytes)) return false;
    std::vector<uint64_t> counts(static_cast<size_t>(polygons));
    for (uint64_t i = 0; i < polygons; ++i) counts[static_cast<size_t>(i)] = record.U32(32 + 4 * i);
    walk.work.points += count + polygons;
    if (std::accumulate(counts.begin(), counts.end(), uint64_t{0}) != count) return false;
    AddFigures<kPointBytes>(record, 32 + polygons * 4, counts, kFigure, walk);
    Stroke(walk, count);
    return true;
}

// A path's edges are gathered between its first and last records, and filled by the records that fill it.
bool BeginPath(const Record& /*record*/, Walk& walk) {
    walk.path.open = true;
    walk.path.edges = {};
    walk.path.points = 0;
    return true;
}

bool EndPath(const Record& /*record*/, Walk& walk) {
    walk.path.open = false;
    return true;
}

bool AbortPath(const Record& /*record*/, Walk& walk) {
    walk.path = {.penX = walk.path.penX, .penY = walk.path.penY};
    return true;
}

bool FillPath(const Record& /*record*/, Walk& walk) {
    walk.work.AddSortedEdges(walk.path.edges);
    walk.path.edges = {};
    return true;
}

bool StrokePath(const Record& /*record*/, Walk& walk) {
    walk.work.AddStroke(walk.path.points, walk.pens.world.Drawn(walk.pens.selected));
    walk.path.points = 0;
    return true;
}

bool StrokeAndFillPath(const Record& record, Walk& walk) {
    return StrokePath(record, walk) && FillPath(record, walk);
}

bool MovePen(const Record& record, Walk& walk) {
    walk.path.penX = record.I32(8);
    walk.path.penY = record.I32(12);
    return true;
}

bool DrawLineFromPen(const Record& record, Walk& walk) {
    if (walk.path.open)
        walk.path.edges.Add(walk.path.penX, walk.path.penY, record.I32(8), record.I32(12), walk.work.Shown());
    walk.path.penX = record.I32(8);
    walk.path.penY = record.I32(12);
    Stroke(walk, 1);
    return true;
}

// A shape's outline, priced as that of a rectangle.
bool StrokeOutline(const Record& /*record*/, Walk& walk) {
    constexpr uint64_t kOutlinePoints = 4;
    Stroke(walk, kOutlinePoints);
    return true;
}

// A round shape's outline, which the platform flattens at the size drawn, through the world transform.
bool StrokeRoundOutline(const Record& record, Walk& walk) {
    const RECT box = ReadRect(record, 8);
    const auto drawn = [&](LONG from, LONG to) {
        const uint64_t side = from < to ? uint64_t(int64_t{to} - from) : uint64_t(int64_t{from} - to);
        return static_cast<LONG>(std::min<uint64_t>(walk.pens.world.Drawn(side), LONG_MAX - 1));
    };
    walk.work.AddOutline({0, 0, drawn(box.left, box.right), drawn(box.top, box.bottom)});
    return StrokeOutline(record, walk);
}

template <uint32_t kPointBytes>
bool CheckPointsWithKinds(const Record& record, Walk& walk) {
    const uint64_t count = record.U32(24);
    walk.work.points += count;
    Stroke(walk, count);
    return record.Holds(28 + count * (kPointBytes + 1));
}

// Where a record names the part of its bitmap that it draws: the offsets of its left, top, width and
// height, and of the transform that the platform reads the part through.
struct PartFields {
    uint32_t leftAt;
    uint32_t topAt;
    uint32_t widthAt;
    uint32_t heightAt;
    uint32_t transformAt = 0;  // 0: read as written.
};

// A blit copies as much as it covers; a stretch names the size of its part. Masks have no transform.
constexpr PartFields kBlitPart = {44, 48, 32, 36, 52};
constexpr PartFields kStretchPart = {44, 48, 100, 104, 52};
constexpr PartFields kMaskBlitMask = {100, 104, 32, 36};
constexpr PartFields kParallelogramPart = {48, 52, 56, 60, 64};
constexpr PartFields kParallelogramMask = {112, 116, 56, 60};
constexpr PartFields kDeviceBitsPart = {32, 36, 40, 44};

PartTransform ReadTransform(const Record& record, uint64_t at) {
    const auto number = [&](uint64_t index) {
        return double{std::bit_cast<float>(record.U32(at + 4 * index))};
    };
    return {number(0), number(1), number(2), number(3), number(4), number(5)};
}

// The pixels that the record reads, or nothing when its transform reaches too far.
std::optional<DibPart> ReadPart(const Record& record, PartFields fields) {
    const DibPart part = {record.I32(fields.leftAt), record.I32(fields.topAt), record.I32(fields.widthAt),
                          record.I32(fields.heightAt)};
    if (fields.transformAt == 0) return part;
    return TransformedPart(part, ReadTransform(record, fields.transformAt));
}

// A brush has no part: it tiles the whole bitmap.
bool CheckBitmapAt(const Record& record, Walk& walk, uint32_t colourUse, uint64_t fieldsAt,
                   std::optional<PartFields> part, std::optional<uint32_t> rows = std::nullopt) {
    const uint32_t headerBytes = record.U32(fieldsAt + 4);
    const uint32_t bitBytes = record.U32(fieldsAt + 12);
    if (headerBytes == 0) return bitBytes == 0;  // A blit of a pattern, with no source.
    const auto header = record.Part(record.U32(fieldsAt), headerBytes);
    const auto bits = record.Part(record.U32(fieldsAt + 8), bitBytes);
    if (!header || !bits) return false;
    const auto pixels = WalkDib(*header, *bits, colourUse, rows);
    if (!pixels) return false;
    if (part) {
        const auto read = ReadPart(record, *part);
        if (!read || !IsWithin(*read, *pixels)) return false;
    }
    walk.work.AddBitmap(pixels->Pixels());
    return true;
}

template <uint32_t kUsageAt, uint32_t kFieldsAt, PartFields kPart>
bool CheckBitmap(const Record& record, Walk& walk) {
    return CheckBitmapAt(record, walk, record.U32(kUsageAt), kFieldsAt, kPart);
}

template <uint32_t kUsageAt, uint32_t kFieldsAt>
bool CheckBrushBitmap(const Record& record, Walk& walk) {
    return CheckBitmapAt(record, walk, record.U32(kUsageAt), kFieldsAt, std::nullopt);
}

// A mask blit carries two bitmaps, the second of which may be absent.
template <uint32_t kUsageAt, uint32_t kFieldsAt, PartFields kPart, uint32_t kMaskUsageAt,
          uint32_t kMaskFieldsAt, PartFields kMaskPart>
bool CheckMaskedBitmap(const Record& record, Walk& walk) {
    return CheckBitmapAt(record, walk, record.U32(kUsageAt), kFieldsAt, kPart) &&
           CheckBitmapAt(record, walk, record.U32(kMaskUsageAt), kMaskFieldsAt, kMaskPart);
}

// Where a blit names the area that it draws, before the transforms, and what each pixel drawn costs. Only
// one of a bitmap costs so: a pattern blit fills as a shape does.
struct Destination {
    uint32_t fieldsAt;  // Of its bitmap's fields, the first of which is the header's offset.
    uint32_t widthAt;
    uint32_t heightAt;  // 0: the destination is a parallelogram of three points from `widthAt`.
    uint64_t pixelWork;
};

constexpr Destination kBlitDestination = {84, 32, 36, picture_cost::kBlitDrawnPixelWork};
constexpr Destination kParallelogramDestination = {96, 24, 0, picture_cost::kBlendDrawnPixelWork};
constexpr Destination kBlendDestination = {84, 32, 36, picture_cost::kBlendDrawnPixelWork};
constexpr Destination kDibDestination = {48, 72, 76, picture_cost::kDibDrawnPixelWork};

// The area that the record names, in its own units.
double DestinationArea(const Record& record, const Destination& destination) {
    const auto at = [&](uint32_t index) {
        return static_cast<double>(record.I32(destination.widthAt + 4 * index));
    };
    if (destination.heightAt != 0)
        return std::abs(at(0) * static_cast<double>(record.I32(destination.heightAt)));
    // Two sides of the parallelogram, from its first corner.
    return std::abs((at(2) - at(0)) * (at(5) - at(1)) - (at(3) - at(1)) * (at(4) - at(0)));
}

// A blit's pixels cost it wherever it draws them through the transforms: the platform does not clip it to
// the picture.
template <Check kCheck, Destination kDestination>
bool CheckBlit(const Record& record, Walk& walk) {
    if (!kCheck(record, walk)) return false;
    if (record.U32(kDestination.fieldsAt + 4) == 0) return true;
    walk.work.AddDrawn(walk.pens.world.DrawnArea(DestinationArea(record, kDestination)),
                       kDestination.pixelWork);
    return true;
}

// Only the rows that it names are given.
bool CheckScanLines(const Record& record, Walk& walk) {
    constexpr uint64_t kRowsAt = 72;
    return CheckBitmapAt(record, walk, record.U32(64), 48, kDeviceBitsPart, record.U32(kRowsAt));
}

// A pen that draws nothing, or one of a pixel whatever the transform, is as cheap as one of no width.
uint64_t PenWidth(uint32_t style, int32_t width, bool geometric) {
    if ((style & PS_STYLE_MASK) == PS_NULL || !geometric) return 0;
    return static_cast<uint64_t>(std::abs(int64_t{width}));
}

void KeepPen(const Record& record, Walk& walk, uint64_t width) {
    const uint32_t slot = record.U32(8);
    if (slot < walk.pens.widths.size()) walk.pens.widths[slot] = width;
}

// A plain pen's width is in the records' units.
bool CheckPlainPen(const Record& record, Walk& walk) {
    KeepPen(record, walk, PenWidth(record.U32(12), record.I32(16), true));
    return true;
}

// A pen with a bitmap pattern keeps the pattern's colour use where other pens keep their colour. Only a
// geometric one is as wide as it says.
bool CheckPen(const Record& record, Walk& walk) {
    constexpr uint64_t kStyleCountAt = 48;
    constexpr uint64_t kPenStyleAt = 28;
    constexpr uint64_t kWidthAt = 32;
    constexpr uint64_t kBrushStyleAt = 36;
    constexpr uint64_t kColourUseAt = 40;
    const uint32_t style = record.U32(kBrushStyleAt);
    const bool pattern = style == BS_DIBPATTERN || style == BS_DIBPATTERNPT;
    const uint32_t penStyle = record.U32(kPenStyleAt);
    KeepPen(record, walk,
            PenWidth(penStyle, record.I32(kWidthAt), (penStyle & PS_TYPE_MASK) == PS_GEOMETRIC));
    return record.Holds(52 + uint64_t{record.U32(kStyleCountAt)} * 4) &&
           CheckBitmapAt(record, walk, pattern ? record.U32(kColourUseAt) : DIB_RGB_COLORS, 12, std::nullopt);
}

// Selecting a pen strokes what follows with it; the stock pens are a pixel wide. Other objects leave the
// pen as it is.
bool SelectObject(const Record& record, Walk& walk) {
    constexpr uint32_t kStockPens[] = {WHITE_PEN, BLACK_PEN, NULL_PEN, DC_PEN};
    const uint32_t handle = record.U32(8);
    if (handle & kStockObject) {
        if (std::ranges::find(kStockPens, handle & ~kStockObject) != std::end(kStockPens))
            walk.pens.selected = 0;
        return true;
    }
    if (handle < walk.pens.widths.size() && walk.pens.widths[handle])
        walk.pens.selected = *walk.pens.widths[handle];
    return true;
}

// The transform as a record gives it: six floats.
PartTransform ReadWorldTransform(const Record& record) {
    constexpr uint64_t kTransformAt = 8;
    return ReadTransform(record, kTransformAt);
}

bool SetWorldTransform(const Record& record, Walk& walk) {
    walk.pens.world.Set(ReadWorldTransform(record));
    return true;
}

bool ModifyWorldTransform(const Record& record, Walk& walk) {
    constexpr uint64_t kModeAt = 32;
    constexpr uint32_t kSet = 4;  // Which the headers here do not name.
    switch (record.U32(kModeAt)) {
    case MWT_IDENTITY: walk.pens.world.Reset(); return true;
    case MWT_LEFTMULTIPLY: walk.pens.world.Multiply(ReadWorldTransform(record), false); return true;
    case MWT_RIGHTMULTIPLY: walk.pens.world.Multiply(ReadWorldTransform(record), true); return true;
    case kSet: walk.pens.world.Set(ReadWorldTransform(record)); return true;
    }
    return true;
}

bool SetMappingMode(const Record& record, Walk& walk) {
    walk.pens.world.SetMapMode(record.U32(8), walk.devicePixels, walk.deviceMillimetres);
    return true;
}

PageExtent ReadExtent(const Record& record) {
    return {static_cast<double>(record.I32(8)), static_cast<double>(record.I32(12))};
}

bool SetWindowExtent(const Record& record, Walk& walk) {
    walk.pens.world.SetWindowExtent(ReadExtent(record));
    return true;
}

bool SetViewportExtent(const Record& record, Walk& walk) {
    walk.pens.world.SetViewportExtent(ReadExtent(record));
    return true;
}

bool ScaleWindowExtent(const Record& record, Walk& walk) {
    walk.pens.world.ScaleWindowExtent(record.I32(8), record.I32(12), record.I32(16), record.I32(20));
    return true;
}

bool ScaleViewportExtent(const Record& record, Walk& walk) {
    walk.pens.world.ScaleViewportExtent(record.I32(8), record.I32(12), record.I32(16), record.I32(20));
    return true;
}

bool SaveState(const Record& /*record*/, Walk& walk) {
    return walk.pens.world.Save(0);
}

bool RestoreState(const Record& record, Walk& walk) {
    walk.pens.world.RestoreAt(record.I32(8));
    return true;
}

// Filling and framing a region name the brush that they paint with.
template <uint32_t kRegionAt>
bool CheckBrushedRegion(const Record& record, Walk& walk) {
    constexpr uint64_t kBrushAt = 28;
    return IsHandleFor(record.U32(kBrushAt), HandleUse::Uses, walk.handles) &&
           CheckRegion<24, kRegionAt>(record, walk);
}

template <uint32_t kCountAt, uint32_t kRegionAt>
bool CheckRegion(const Record& record, Walk& walk) {
    constexpr uint32_t kRegionHeaderSize = 32;
    constexpr uint32_t kRectangleRegion = 1;
    const uint32_t length = record.U32(kCountAt);
    const auto region = record.Part(kRegionAt, length);
    if (!region) return false;
    if (length == 0) return kRegionAt == 16;  // Only a clip may be reset with no region.
    ByteReader in(*region);
    const uint32_t size = in.U32();
    const uint32_t type = in.U32();
    const uint64_t count = in.U32();
    walk.work.regionRects += count;
    return size == kRegionHeaderSize && type == kRectangleRegion && kRegionHeaderSize + count * 16 <= length;
}

// The text of a record, and the advances that go with it.
bool CheckText(const Record& record, Walk& walk, uint64_t textAt, uint64_t characterBytes) {
    constexpr uint64_t kTextSize = 40;
    const uint64_t count = record.U32(textAt + 8);
    const uint32_t options = record.U32(textAt + 16);
    const uint32_t advancesAt = record.U32(textAt + 36);
    walk.work.characters += count;
    if (!record.Holds(textAt + kTextSize)) return false;
    if (count == 0) return true;
    const uint64_t advanceBytes = count * 4 * (options & ETO_PDY ? 2 : 1);
    return record.Part(record.U32(textAt + 12), count * characterBytes) &&
           (advancesAt == 0 || record.Part(advancesAt, advanceBytes));
}

template <uint32_t kCharacterBytes>
bool CheckOneText(const Record& record, Walk& walk) {
    return CheckText(record, walk, 36, kCharacterBytes);
}

template <uint32_t kCharacterBytes>
bool CheckTexts(const Record& record, Walk& walk) {
    const uint64_t count = record.U32(36);
    if (!record.Holds(40 + count * 40)) return false;
    for (uint64_t i = 0; i < count; ++i) {
        if (!CheckText(record, walk, 40 + 40 * i, kCharacterBytes)) return false;
    }
    return true;
}

bool CheckSmallText(const Record& record, Walk& walk) {
    constexpr uint32_t kNoBox = 0x100;
    constexpr uint32_t kSmallCharacters = 0x200;
    const uint64_t count = record.U32(16);
    const uint32_t options = record.U32(20);
    constexpr uint64_t kBoxAt = 36;
    walk.work.characters += count;
    if (!(options & kNoBox)) walk.work.AddPainted(ReadRect(record, kBoxAt));
    return record.Holds(kBoxAt + (options & kNoBox ? 0 : 16) + count * (options & kSmallCharacters ? 1 : 2));
}

template <uint32_t kCountAt, uint32_t kEntriesAt>
bool CheckColours(const Record& record, Walk& /*walk*/) {
    return record.Holds(kEntriesAt + uint64_t{record.U32(kCountAt)} * 4);
}

bool CheckPaletteCreation(const Record& record, Walk& /*walk*/) {
    return record.Holds(16 + uint64_t{record.U16(14)} * 4);
}

bool CheckGradient(const Record& record, Walk& walk) {
    constexpr uint64_t kVertexSize = 16;
    const uint32_t vertices = record.U32(24);
    const uint64_t pieces = record.U32(28);
    const uint32_t mode = record.U32(32);
    if (mode > GRADIENT_FILL_TRIANGLE) return false;
    const uint64_t corners = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    const uint64_t meshAt = 36 + vertices * kVertexSize;
    if (!record.Holds(meshAt + pieces * corners * 4)) return false;
    for (uint64_t i = 0; i < pieces * corners; ++i) {
        if (record.U32(meshAt + 4 * i) >= vertices) return false;
    }
    walk.work.points += vertices + pieces;
    return true;
}

// Records whose tail is byte counts that the record states, one after another.
template <uint32_t kFixed, uint32_t kFirstCountAt, uint32_t kSecondCountAt = 0>
bool CheckCounted(const Record& record, Walk& /*walk*/) {
    const uint64_t second = kSecondCountAt ? record.U32(kSecondCountAt) : 0;
    return record.Holds(kFixed + uint64_t{record.U32(kFirstCountAt)} + second);
}

bool CheckUfis(const Record& record, Walk& /*walk*/) {
    return record.Holds(20 + uint64_t{record.U32(8)} * 8);
}

bool CheckComment(const Record& record, Walk& walk) {
    const uint32_t length = record.U32(8);
    const auto data = record.Part(12, length);
    if (!data) return false;
    if (length < 4 || ByteReader(*data).U32() != kPlusSignature) return true;
    return walk.plus.Check(data->subspan(4), walk.work);
}

bool CheckEnd(const Record& record, Walk& /*walk*/) {
    const uint64_t colours = record.U32(8);
    return (colours == 0 || record.Part(record.U32(12), colours * 4)) &&
           record.U32(record.Size() - 4) == record.Size();
}

struct KnownRecord {
    uint32_t type;
    RecordKind kind;
};

using enum HandleUse;

// Each record that we vouch for, with the least size that its fixed fields take. Those left out (a second
// header, OpenGL and colour-profile records) are refused.
constexpr KnownRecord kKnownRecords[] = {
    {EMR_POLYBEZIER, {28, CheckPoints<8, Figure::Open>, None, true}},
    {EMR_POLYGON, {28, CheckPoints<8, Figure::Closed>, None, true}},
    {EMR_POLYLINE, {28, CheckPoints<8, Figure::Open>, None, true}},
    {EMR_POLYBEZIERTO, {28, CheckPoints<8, Figure::FromPen>, None, true}},
    {EMR_POLYLINETO, {28, CheckPoints<8, Figure::FromPen>, None, true}},
    {EMR_POLYPOLYLINE, {32, CheckPolyPoints<8, Figure::Open>, None, true}},
    {EMR_POLYPOLYGON, {32, CheckPolyPoints<8, Figure::Closed>, None, true}},
    {EMR_SETWINDOWEXTEX, {16, SetWindowExtent}},
    {EMR_SETWINDOWORGEX, {16}},
    {EMR_SETVIEWPORTEXTEX, {16, SetViewportExtent}},
    {EMR_SETVIEWPORTORGEX, {16}},
    {EMR_SETBRUSHORGEX, {16}},
    {EMR_EOF, {20, CheckEnd}},
    {EMR_SETPIXELV, {20}},
    {EMR_SETMAPPERFLAGS, {12}},
    {EMR_SETMAPMODE, {12, SetMappingMode}},
    {EMR_SETBKMODE, {12}},
    {EMR_SETPOLYFILLMODE, {12}},
    {EMR_SETROP2, {12}},
    {EMR_SETSTRETCHBLTMODE, {12}},
    {EMR_SETTEXTALIGN, {12}},
    {EMR_SETCOLORADJUSTMENT, {32}},
    {EMR_SETTEXTCOLOR, {12}},
    {EMR_SETBKCOLOR, {12}},
    {EMR_OFFSETCLIPRGN, {16}},
    {EMR_MOVETOEX, {16, MovePen}},
    {EMR_SETMETARGN, {8}},
    {EMR_EXCLUDECLIPRECT, {24}},
    {EMR_INTERSECTCLIPRECT, {24}},
    {EMR_SCALEVIEWPORTEXTEX, {24, ScaleViewportExtent}},
    {EMR_SCALEWINDOWEXTEX, {24, ScaleWindowExtent}},
    {EMR_SAVEDC, {8, SaveState}},
    {EMR_RESTOREDC, {12, RestoreState}},
    {EMR_SETWORLDTRANSFORM, {32, SetWorldTransform}},
    {EMR_MODIFYWORLDTRANSFORM, {36, ModifyWorldTransform}},
    {EMR_SELECTOBJECT, {12, SelectObject, Uses}},
    {EMR_CREATEPEN, {28, CheckPlainPen, Creates}},
    {EMR_CREATEBRUSHINDIRECT, {24, nullptr, Creates}},
    {EMR_DELETEOBJECT, {12, nullptr, Uses}},
    {EMR_ANGLEARC, {28, StrokeOutline}},
    {EMR_ELLIPSE, {24, StrokeRoundOutline, None, true}},
    {EMR_RECTANGLE, {24, StrokeOutline, None, true}},
    {EMR_ROUNDRECT, {32, StrokeRoundOutline, None, true}},
    {EMR_ARC, {40, StrokeRoundOutline, None, true}},
    {EMR_CHORD, {40, StrokeRoundOutline, None, true}},
    {EMR_PIE, {40, StrokeRoundOutline, None, true}},
    {EMR_SELECTPALETTE, {12, nullptr, Uses}},
    {EMR_CREATEPALETTE, {16, CheckPaletteCreation, Creates}},
    {EMR_SETPALETTEENTRIES, {20, CheckColours<16, 20>, Uses}},
    {EMR_RESIZEPALETTE, {16, nullptr, Uses}},
    {EMR_REALIZEPALETTE, {8}},
    {EMR_EXTFLOODFILL, {24, nullptr, None, false, true}},
    {EMR_LINETO, {16, DrawLineFromPen}},
    {EMR_ARCTO, {40, StrokeRoundOutline, None, true}},
    {EMR_POLYDRAW, {28, CheckPointsWithKinds<8>, None, true}},
    {EMR_SETARCDIRECTION, {12}},
    {EMR_SETMITERLIMIT, {12}},
    {EMR_BEGINPATH, {8, BeginPath}},
    {EMR_ENDPATH, {8, EndPath}},
    {EMR_CLOSEFIGURE, {8}},
    {EMR_FILLPATH, {24, FillPath, None, true}},
    {EMR_STROKEANDFILLPATH, {24, StrokeAndFillPath, None, true}},
    {EMR_STROKEPATH, {24, StrokePath, None, true}},
    {EMR_FLATTENPATH, {8}},
    {EMR_WIDENPATH, {8}},
    {EMR_SELECTCLIPPATH, {12}},
    {EMR_ABORTPATH, {8, AbortPath}},
    {EMR_GDICOMMENT, {12, CheckComment}},
    {EMR_FILLRGN, {32, CheckBrushedRegion<32>, None, true}},
    {EMR_FRAMERGN, {40, CheckBrushedRegion<40>, None, true}},
    {EMR_INVERTRGN, {28, CheckRegion<24, 28>, None, true, false, picture_cost::kInvertedRegionCoats}},
    {EMR_PAINTRGN, {28, CheckRegion<24, 28>, None, true}},
    {EMR_EXTSELECTCLIPRGN, {16, CheckRegion<8, 16>}},
    {EMR_BITBLT, {100, CheckBlit<CheckBitmap<80, 84, kBlitPart>, kBlitDestination>, None, true}},
    {EMR_STRETCHBLT, {108, CheckBlit<CheckBitmap<80, 84, kStretchPart>, kBlitDestination>, None, true}},
    {EMR_MASKBLT,
     {128, CheckBlit<CheckMaskedBitmap<80, 84, kBlitPart, 108, 112, kMaskBlitMask>, kBlendDestination>, None,
      true}},
    {EMR_PLGBLT,
     {140,
      CheckBlit<CheckMaskedBitmap<92, 96, kParallelogramPart, 120, 124, kParallelogramMask>,
                kParallelogramDestination>,
      None, true}},
    {EMR_SETDIBITSTODEVICE, {76, CheckScanLines, None, true}},
    {EMR_STRETCHDIBITS, {80, CheckBlit<CheckBitmap<64, 48, kDeviceBitsPart>, kDibDestination>, None, true}},
    {EMR_EXTCREATEFONTINDIRECTW, {104, nullptr, Creates}},
    {EMR_EXTTEXTOUTA, {76, CheckOneText<1>, None, true}},
    {EMR_EXTTEXTOUTW, {76, CheckOneText<2>, None, true}},
    {EMR_POLYBEZIER16, {28, CheckPoints<4, Figure::Open>, None, true}},
    {EMR_POLYGON16, {28, CheckPoints<4, Figure::Closed>, None, true}},
    {EMR_POLYLINE16, {28, CheckPoints<4, Figure::Open>, None, true}},
    {EMR_POLYBEZIERTO16, {28, CheckPoints<4, Figure::FromPen>, None, true}},
    {EMR_POLYLINETO16, {28, CheckPoints<4, Figure::FromPen>, None, true}},
    {EMR_POLYPOLYLINE16, {32, CheckPolyPoints<4, Figure::Open>, None, true}},
    {EMR_POLYPOLYGON16, {32, CheckPolyPoints<4, Figure::Closed>, None, true}},
    {EMR_POLYDRAW16, {28, CheckPointsWithKinds<4>, None, true}},
    {EMR_CREATEMONOBRUSH, {32, CheckBrushBitmap<12, 16>, Creates}},
    {EMR_CREATEDIBPATTERNBRUSHPT, {32, CheckBrushBitmap<12, 16>, Creates}},
    {EMR_EXTCREATEPEN, {52, CheckPen, Creates}},
    {EMR_POLYTEXTOUTA, {40, CheckTexts<1>, None, true}},
    {EMR_POLYTEXTOUTW, {40, CheckTexts<2>, None, true}},
    {EMR_SETICMMODE, {12}},
    {EMR_SETCOLORSPACE, {12, nullptr, Uses}},
    {EMR_DELETECOLORSPACE, {12, nullptr, Uses}},
    {EMR_PIXELFORMAT, {48}},
    {kDrawEscape, {16, CheckCounted<16, 12>}},
    {kExtEscape, {16, CheckCounted<16, 12>}},
    {kSmallTextOut, {36, CheckSmallText}},
    {kForceUfiMapping, {16}},
    {kNamedEscape, {20, CheckCounted<20, 12, 16>}},
    {EMR_SETLAYOUT, {12}},
    {EMR_ALPHABLEND, {108, CheckBlit<CheckBitmap<80, 84, kStretchPart>, kBlendDestination>, None, true}},
    {EMR_TRANSPARENTBLT, {108, CheckBlit<CheckBitmap<80, 84, kStretchPart>, kBlendDestination>, None, true}},
    {EMR_GRADIENTFILL, {36, CheckGradient, None, true}},
    {kSetLinkedUfis, {20, CheckUfis}},
    {kSetTextJustification, {16}},
};

constexpr auto kRecordKinds = [] {
    std::array<RecordKind, kLastType + 1> kinds{};
    for (const KnownRecord& known : kKnownRecords) kinds[known.type] = known.kind;
    return kinds;
}();

bool IsSane(const RECT& rect, LONG least) {
    const auto within = [](LONG value) { return value >= -kMaxCoordinate && value <= kMaxCoordinate; };
    return within(rect.left) && within(rect.top) && within(rect.right) && within(rect.bottom) &&
           rect.right - rect.left >= least && rect.bottom - rect.top >= least;
}

// The frame, in hundredths of a millimetre, in the reference device's pixels that the records are in, as
// many on each side as the bounds that end at its last pixel.
PictureSpan FramedSpan(const RECT& frame, const PageExtent& devicePixels,
                       const PageExtent& deviceMillimetres) {
    constexpr double kPerMillimetre = 100;
    const auto side = [&](LONG from, LONG to, double pixels, double millimetres) {
        return static_cast<uint64_t>(std::llround(static_cast<double>(int64_t{to} - from) / kPerMillimetre *
                                                  pixels / millimetres)) +
               1;
    };
    return {side(frame.left, frame.right, devicePixels.across, deviceMillimetres.across),
            side(frame.top, frame.bottom, devicePixels.down, deviceMillimetres.down)};
}

// What the header says of the whole, or nothing when it lies or the platform would divide by it.
std::optional<Walk> ReadHeader(const Record& header, uint64_t fileBytes) {
    constexpr LONG kEmptyBounds = -1;  // An empty picture's bounds end just before they begin.
    const uint64_t size = header.Size();
    const uint32_t descriptionLength = header.U32(60);
    const uint32_t descriptionAt = header.U32(64);
    const bool sane = header.type == EMR_HEADER && size >= kLeastHeaderSize && size <= fileBytes &&
                      header.U32(40) == kSignature && header.U16(56) >= 1 &&
                      IsSane(ReadRect(header, 8), kEmptyBounds) && IsSane(ReadRect(header, 24), 0) &&
                      header.I32(72) > 0 && header.I32(76) > 0 && header.I32(80) > 0 && header.I32(84) > 0 &&
                      (descriptionLength == 0 || header.Part(descriptionAt, uint64_t{descriptionLength} * 2));
    if (!sane) return std::nullopt;
    if (size >= kPixelFormatHeaderSize && header.U32(88) != 0 && !header.Part(header.U32(92), header.U32(88)))
        return std::nullopt;
    const uint16_t handles = header.U16(56);
    Walk walk{.handles = handles, .slots = ObjectSlots(handles)};
    walk.pens.widths.resize(handles);
    walk.work.bounds = ReadRect(header, 8);
    walk.devicePixels = {static_cast<double>(header.I32(72)), static_cast<double>(header.I32(76))};
    walk.deviceMillimetres = {static_cast<double>(header.I32(80)), static_cast<double>(header.I32(84))};
    walk.work.framed = FramedSpan(ReadRect(header, 24), walk.devicePixels, walk.deviceMillimetres);
    return walk;
}

// Where one record begins, or nothing when its frame does not fit in what is left of the metafile.
std::optional<Record> NextRecord(ByteSpan rest) {
    ByteReader in(rest);
    const uint32_t type = in.U32();
    const uint64_t size = in.U32();
    if (!in.Ok() || size < kRecordFrameSize || size % 4 != 0 || size > rest.size()) return std::nullopt;
    return Record{type, rest.first(static_cast<size_t>(size))};
}

bool CheckRecord(const Record& record, Walk& walk) {
    if (record.type > kLastType) return false;
    const RecordKind& kind = kRecordKinds[record.type];
    if (kind.leastSize == 0 || record.Size() < kind.leastSize) return false;
    const uint32_t handle = record.U32(8);
    if (kind.handle != None && !IsHandleFor(handle, kind.handle, walk.handles)) return false;
    if (kind.handle == Creates && !walk.slots.FillAt(handle)) return false;
    // What a record makes is no pen, unless its check says that it is.
    if ((kind.handle == Creates || record.type == EMR_DELETEOBJECT) && handle < walk.pens.widths.size())
        walk.pens.widths[handle] = std::nullopt;
    if (kind.check && !kind.check(record, walk)) return false;
    if (record.type == EMR_DELETEOBJECT) walk.slots.Empty(handle);
    ++walk.work.records;
    if (kind.boxed) walk.work.AddPainted(ReadRect(record, 8));
    if (kind.floods) walk.work.AddPainted(walk.work.bounds);
    walk.work.AddCoats(kind.coats);
    return true;
}

}  // namespace

std::optional<PictureCost> WalkEmf(ByteSpan file) {
    const auto header = NextRecord(file);
    if (!header) return std::nullopt;
    auto walk = ReadHeader(*header, file.size());
    if (!walk) return std::nullopt;
    const uint64_t length = PictureFields{file}.U32(48);
    const uint64_t count = PictureFields{file}.U32(52);
    if (length > file.size() || length < header->Size() || count < 2 ||
        count > picture_cost::kMaxMetafileRecords)
        return std::nullopt;

    // The end record must be the last, and come where the header says that the metafile ends.
    ByteSpan rest = file.first(static_cast<size_t>(length)).subspan(static_cast<size_t>(header->Size()));
    for (uint64_t index = 1; index < count; ++index) {
        const auto record = NextRecord(rest);
        if (!record || record->type == EMR_HEADER || !CheckRecord(*record, *walk)) return std::nullopt;
        rest = rest.subspan(static_cast<size_t>(record->Size()));
        if ((record->type == EMR_EOF) != (index + 1 == count)) return std::nullopt;
    }
    if (!rest.empty()) return std::nullopt;
    return walk->work.Cost(length, walk->handles);
}
