#include "board/objects/picture_formats/emf_plus_records.h"

#include <array>
#include <cmath>

#include "board/objects/picture_formats/picture_costs.h"

namespace {

constexpr uint16_t kFirstType = 0x4001;
constexpr uint16_t kLastType = 0x403A;
constexpr uint16_t kObjectType = 0x4008;
constexpr uint64_t kFrameSize = 12;  // Type, flags, size and data size.

// Record flags.
constexpr uint16_t kContinued = 0x8000;         // Of an object that goes on in the next record.
constexpr uint16_t kShortCoordinates = 0x4000;  // 16-bit integers rather than floats.
constexpr uint16_t kRelativePoints = 0x0800;    // Each point one or two bytes from the one before.
constexpr uint16_t kObjectIdMask = 0x00FF;
constexpr size_t kObjectSlots = 64;

// A record's data, by offset; a field past its end reads 0.
struct PlusRecord {
    uint16_t flags = 0;
    ByteSpan data;

    uint32_t U32(uint64_t at) const { return ByteReader(From(at)).U32(); }
    ByteSpan From(uint64_t at) const {
        return data.subspan(static_cast<size_t>(std::min<uint64_t>(at, data.size())));
    }
    bool Holds(uint64_t end) const { return end <= data.size(); }
    bool Short() const { return (flags & kShortCoordinates) != 0; }
};

// What a drawing record holds after its fixed fields.
enum class Geometry : uint8_t {
    Rect,        // One rectangle.
    Rects,       // A count, then rectangles.
    Points,      // A count, then points.
    Text,        // A count of characters, with the box that they are laid out in before them.
    DriverText,  // A count of glyphs, then a position for each, then perhaps a transform.
    Path,        // A path object, by the id in its flags.
    Floods,      // Nothing: it may fill the whole picture.
};

// How the platform plays a drawing's points. A curve is turned into three times as many and flattened; a
// fill crosses each of its edges with every row that the edge spans.
// A stroke is drawn with a pen, whose width costs each of its points. A shape's outline, and a round
// shape's fill, are drawn over the whole of its box, at a cost for each record besides.
enum Playing : uint8_t { kStraight = 0, kCurved = 1, kFilled = 2, kStroked = 4, kOutlined = 8 };

struct DrawingKind {
    uint16_t type;
    uint32_t fixedBytes;  // Before the geometry, with the count.
    Geometry geometry;
    uint32_t countAt = 0;
    uint8_t playing = kStraight;
};

// Each drawing record whose geometry costs its playback. Others are priced as one record.
constexpr DrawingKind kDrawingKinds[] = {
    {0x4009, 4, Geometry::Floods},                           // Clear
    {0x400A, 8, Geometry::Rects, 4, kFilled},                // FillRects
    {0x400B, 4, Geometry::Rects, 0, kStroked | kOutlined},   // DrawRects
    {0x400C, 8, Geometry::Points, 4, kFilled},               // FillPolygon
    {0x400D, 4, Geometry::Points, 0, kStroked},              // DrawLines
    {0x400E, 4, Geometry::Rect, 0, kOutlined},               // FillEllipse
    {0x400F, 0, Geometry::Rect, 0, kStroked | kOutlined},    // DrawEllipse
    {0x4010, 12, Geometry::Rect, 0, kOutlined},              // FillPie
    {0x4011, 8, Geometry::Rect, 0, kStroked | kOutlined},    // DrawPie
    {0x4012, 8, Geometry::Rect, 0, kStroked | kOutlined},    // DrawArc
    {0x4013, 4, Geometry::Floods},                           // FillRegion
    {0x4014, 4, Geometry::Path, 0, kFilled},                 // FillPath
    {0x4015, 4, Geometry::Path, 0, kStroked},                // DrawPath
    {0x4016, 12, Geometry::Points, 8, kCurved | kFilled},    // FillClosedCurve
    {0x4017, 8, Geometry::Points, 4, kCurved | kStroked},    // DrawClosedCurve
    {0x4018, 16, Geometry::Points, 12, kCurved | kStroked},  // DrawCurve
    {0x4019, 4, Geometry::Points, 0, kCurved | kStroked},    // DrawBeziers
    {0x401A, 24, Geometry::Rect},                            // DrawImage
    {0x401B, 28, Geometry::Points, 24},                      // DrawImagePoints
    {0x401C, 28, Geometry::Text, 8},                         // DrawString
    {0x4036, 16, Geometry::DriverText, 12},                  // DrawDriverString
};
constexpr uint16_t kFillRegion = 0x4013;
constexpr uint16_t kSetClipRegion = 0x4034;
constexpr uint16_t kDrawPath = 0x4015;
constexpr uint16_t kDrawCurve = 0x4018;
constexpr uint16_t kDrawImagePoints = 0x401B;
constexpr uint64_t kImageCorners = 3;
// A rectangle's outline, or an ellipse's or an arc's as it is priced.
constexpr uint64_t kRectPoints = 4;

const DrawingKind* FindDrawing(uint16_t type) {
    const auto* found = std::ranges::find(kDrawingKinds, type, &DrawingKind::type);
    return found == std::end(kDrawingKinds) ? nullptr : found;
}

// Far enough past any picture's bounds that a corner and a size still add up within a LONG.
LONG ToCoordinate(float value) {
    constexpr float kFarthest = 1 << 28;
    if (std::isnan(value)) return 0;
    return static_cast<LONG>(std::clamp(value, -kFarthest, kFarthest));
}

float Float(ByteReader& in) {
    return std::bit_cast<float>(in.U32());
}

// A rectangle given as its corner and its size, of floats or 16-bit integers.
RECT ReadRect(ByteReader& in, bool shortCoordinates) {
    const auto next = [&] {
        return shortCoordinates ? LONG{static_cast<int16_t>(in.U16())} : ToCoordinate(Float(in));
    };
    const LONG x = next();
    const LONG y = next();
    const LONG width = next();
    const LONG height = next();
    return {x, y, x + width, y + height};
}

// One coordinate of a relative point: seven bits in one byte, or fifteen in two when the first is marked.
int32_t ReadRelative(ByteReader& in) {
    constexpr uint8_t kLong = 0x80;
    const uint8_t first = in.U8();
    if (!(first & kLong)) return static_cast<int8_t>(static_cast<uint8_t>(first << 1)) >> 1;
    const auto value = static_cast<uint16_t>((first & ~kLong) << 8 | in.U8());
    return static_cast<int16_t>(static_cast<uint16_t>(value << 1)) >> 1;
}

// Where points reach: their box, and the edges between them.
struct Extent {
    RECT box{};
    FilledEdges fill;
};

// The extent of `count` points that start `bytes`, or nothing when they do not fit in them. An edge spans
// at most `span`, beyond which it is clipped.
std::optional<Extent> ReadPoints(ByteSpan bytes, uint64_t count, uint16_t flags, const PictureSpan& span) {
    constexpr uint64_t kLeastRelativeBytes = 2;
    const uint64_t pointBytes = flags & kRelativePoints     ? kLeastRelativeBytes
                                : flags & kShortCoordinates ? 4
                                                            : 8;
    if (SaturatingProduct(count, pointBytes) > bytes.size()) return std::nullopt;
    ByteReader in(bytes);
    RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    int64_t x = 0;
    int64_t y = 0;
    FilledEdges fill;
    for (uint64_t i = 0; i < count; ++i) {
        const int64_t lastX = x;
        const int64_t lastY = y;
        if (flags & kRelativePoints) {
            x = std::clamp<int64_t>(x + ReadRelative(in), INT32_MIN, INT32_MAX);
            y = std::clamp<int64_t>(y + ReadRelative(in), INT32_MIN, INT32_MAX);
        } else if (flags & kShortCoordinates) {
            x = static_cast<int16_t>(in.U16());
            y = static_cast<int16_t>(in.U16());
        } else {
            x = ToCoordinate(Float(in));
            y = ToCoordinate(Float(in));
        }
        box = {std::min<LONG>(box.left, static_cast<LONG>(x)), std::min<LONG>(box.top, static_cast<LONG>(y)),
               std::max<LONG>(box.right, static_cast<LONG>(x)),
               std::max<LONG>(box.bottom, static_cast<LONG>(y))};
        if (i > 0) fill.Add(lastX, lastY, x, y, span);
    }
    if (!in.Ok()) return std::nullopt;
    if (count == 0) return Extent{};
    return Extent{box, fill};
}

// A curve is drawn along `segments` of its points from `offset`, which must all be there.
bool IsCurveWithinItsPoints(const PlusRecord& record, uint64_t count) {
    const uint64_t offset = record.U32(4);
    const uint64_t segments = record.U32(8);
    return record.Short() || count == 0 || offset + segments < count;
}

// A texture brush holds a whole image, which GDI+ would decode unwalked.
bool IsPlainBrush(ByteReader& in) {
    constexpr uint32_t kTextureBrush = 2;
    in.U32();  // Version.
    const uint32_t type = in.U32();
    return in.Ok() && type != kTextureBrush;
}

// A pen's optional fields come in the order of its flags: some are of a fixed size, the others a count of
// items and then the items.
struct PenField {
    uint32_t flag;
    uint32_t bytes;      // Of a fixed field, or of the count.
    uint32_t itemBytes;  // 0: the field is of a fixed size.
};

constexpr PenField kPenFields[] = {
    {0x0001, 24, 0}, {0x0002, 4, 0}, {0x0004, 4, 0}, {0x0008, 4, 0}, {0x0010, 4, 0},
    {0x0020, 4, 0},  {0x0040, 4, 0}, {0x0080, 4, 0}, {0x0100, 4, 4}, {0x0200, 4, 0},
    {0x0400, 4, 4},  {0x0800, 4, 1}, {0x1000, 4, 1},
};

// Units of the picture's own to each unit that a pen's width may be given in, at 96 to the inch: the world,
// the display, pixels, points, inches, documents and millimetres.
constexpr float kUnitsPerPenUnit[] = {1, 1, 1, 96.0F / 72, 96, 96.0F / 300, 96.0F / 25.4F};
constexpr float kWidestPen = 1 << 24;

constexpr uint32_t kPixelUnit = 2;  // Of those units.

using Pen = PlusRecordWalk::Pen;

// The width of a pen, in the picture's units and rounded up, and whether it grows with the drawing. One of
// an unknown unit is taken to be given in the largest.
Pen ReadPenWidth(ByteReader& in) {
    const uint32_t unit = in.U32();
    const float width = Float(in);
    const float scale = unit < std::size(kUnitsPerPenUnit) ? kUnitsPerPenUnit[unit] : 96;
    if (std::isnan(width)) return {};
    return {static_cast<uint64_t>(std::ceil(std::clamp(width * scale, 0.0F, kWidestPen))),
            unit != kPixelUnit};
}

PartTransform ReadTransform(ByteReader& in) {
    PartTransform transform;
    for (double* number :
         {&transform.m11, &transform.m12, &transform.m21, &transform.m22, &transform.dx, &transform.dy})
        *number = Float(in);
    return transform;
}

// A pen strokes with a brush of its own, after its optional fields. Its own transform, the first of them,
// widens its strokes as the world's does.
bool IsPlainPen(ByteReader& in, Pen& pen) {
    constexpr uint32_t kPenTransform = 0x0001;
    in.Bytes(8);  // Version and type.
    const uint32_t flags = in.U32();
    pen = ReadPenWidth(in);
    for (const PenField& field : kPenFields) {
        if (!(flags & field.flag)) continue;
        if (field.flag == kPenTransform) {
            pen.width = WidthThrough(pen.width, ReadTransform(in));
        } else if (field.itemBytes == 0) {
            in.Bytes(field.bytes);
        } else {
            in.Bytes(uint64_t{in.U32()} * field.itemBytes);
        }
    }
    return IsPlainBrush(in);
}

using Path = PlusRecordWalk::Path;

// A path's points are floats, 16-bit integers or relative; each has a byte for its kind, or a run of
// kinds shares one, so two bytes a point is the least that any of them takes.
std::optional<Path> ReadPath(const PlusRecord& record, const PictureSpan& span) {
    constexpr uint64_t kPointsAt = 12;
    constexpr uint32_t kCompactPoints = 0x0800 | 0x1000 | 0x2000;
    constexpr uint64_t kLeastPointBytes = 2;
    const uint64_t count = record.U32(4);
    const uint32_t pointFlags = record.U32(8);
    if (!record.Holds(kPointsAt + SaturatingProduct(count, kLeastPointBytes))) return std::nullopt;
    Path path{.points = count};
    if (pointFlags & kCompactPoints) return path;
    const auto extent = ReadPoints(record.From(kPointsAt), count,
                                   static_cast<uint16_t>(pointFlags & kShortCoordinates), span);
    if (!extent) return std::nullopt;
    path.box = extent->box;
    path.fill = extent->fill;
    return path;
}

size_t ObjectIdOf(uint16_t flags) {
    return (flags & kObjectIdMask) % PlusRecordWalk::kObjectSlots;
}

enum : uint32_t {
    kBrushObject = 1,
    kPenObject = 2,
    kPathObject = 3,
    kRegionObject = 4,
    kImageObject = 5,
    kFontObject = 6
};

// The kinds of a region's nodes: those that combine the two nodes that follow them, and the leaves.
enum : uint32_t {
    kFirstCombination = 1,
    kLastCombination = 5,
    kRectNode = 0x10000000,
    kPathNode = 0x10000001,
    kEmptyNode = 0x10000002,
    kInfiniteNode = 0x10000003,
};

// A region's nodes, each combining one followed by its two children, and the points of the paths among
// them; or nothing when they do not fit in its data or are not as many as it says.
std::optional<uint64_t> ReadRegionNodes(ByteSpan data, const PictureSpan& span) {
    constexpr uint64_t kRectBytes = 16;
    ByteReader in(data);
    in.U32();  // Version.
    const uint64_t children = in.U32();
    if (!in.Ok() || children >= picture_cost::kMaxPlusRegionNodes) return std::nullopt;
    uint64_t unread = 1;
    uint64_t nodes = 0;
    uint64_t points = 0;
    for (; unread > 0 && nodes <= children; ++nodes, --unread) {
        const uint32_t type = in.U32();
        if (type >= kFirstCombination && type <= kLastCombination) {
            unread += 2;
        } else if (type == kRectNode) {
            in.Bytes(kRectBytes);
        } else if (type == kPathNode) {
            const auto path = ReadPath(PlusRecord{0, in.Bytes(in.U32())}, span);
            if (!path) return std::nullopt;
            points += path->points;
        } else if (type != kEmptyNode && type != kInfiniteNode) {
            return std::nullopt;
        }
        if (!in.Ok()) return std::nullopt;
    }
    if (unread > 0 || nodes != children + 1) return std::nullopt;
    return nodes + points;
}

struct ObjectKind {
    uint32_t type;
    uint64_t work;  // Of making one, besides its record.
};

// The kinds of object that cost the platform more to make than a record.
constexpr ObjectKind kCostlyObjects[] = {
    {kFontObject, picture_cost::kFontWork},
};

uint64_t MakingWork(uint32_t type) {
    const auto* found = std::ranges::find(kCostlyObjects, type, &ObjectKind::type);
    return found == std::end(kCostlyObjects) ? 0 : found->work;
}

// Objects that hold images are refused: brushes and pens with textures, and images themselves, which hold
// whole files of their own, which may be split across records.
bool CheckObject(const PlusRecord& record, Path& slot, Pen& pen, uint64_t& regionNodes, PlaybackWork& work) {
    if (record.flags & kContinued) return false;
    ByteReader in(record.data);
    const uint32_t type = record.flags >> 8 & 0x7F;
    work.objectWork = SaturatingSum(work.objectWork, MakingWork(type));
    switch (type) {
    case kBrushObject: return IsPlainBrush(in);
    case kPenObject: return IsPlainPen(in, pen);
    case kPathObject: {
        const auto path = ReadPath(record, kUnclippedSpan);
        if (path) slot = *path;
        return path.has_value();
    }
    case kRegionObject: {
        const auto nodes = ReadRegionNodes(record.data, work.Span());
        regionNodes = nodes.value_or(0);
        return nodes.has_value();
    }
    case kImageObject: return false;
    default: return true;
    }
}

// Each record that fills or clips with a region builds it again from its nodes.
uint64_t RegionUseWork(uint16_t type, uint64_t nodes) {
    using namespace picture_cost;
    if (type == kFillRegion)
        return SaturatingSum(kPlusRegionFillWork, SaturatingProduct(nodes, kPlusRegionNodeFillWork));
    if (type == kSetClipRegion) return SaturatingProduct(nodes, kPlusRegionNodeClipWork);
    return 0;
}

// A box grown on each side by half a pen's width, which its stroke paints beyond.
RECT Widened(const RECT& box, uint64_t penWidth) {
    const auto grown = [&](LONG value, int64_t by) {
        return static_cast<LONG>(std::clamp<int64_t>(value + by, INT32_MIN, INT32_MAX));
    };
    const auto half = static_cast<int64_t>((penWidth + 1) / 2);
    return {grown(std::min(box.left, box.right), -half), grown(std::min(box.top, box.bottom), -half),
            grown(std::max(box.left, box.right), half), grown(std::max(box.top, box.bottom), half)};
}

// The box that a shape's outline is drawn over. A pen of pixels widens it by no more than a few of them
// however large the picture is drawn: 2,000 dots outlined with a pen of 20 pixels took 0.5 s over 200 x 200.
RECT OutlinedBox(const RECT& box, const Pen& pen) {
    return Widened(box, pen.toScale ? pen.width : 0);
}

// `count` rectangles, each a box painted and an outline stroked with `pen`, or none. Those filled together
// are edges of one fill, two of each upright and two level; a wide pen fills all their outlines as one
// shape, whose rows cross every outline's edges. A pen of a unit that grows with the drawing is wide as
// soon as the picture is drawn larger: 2,000 rectangles outlined with one took 3.2 s over 200 x 200
// pixels, and 0.06 s with a pen of a pixel.
void AddRects(const DrawingKind& kind, const PlusRecord& record, ByteSpan rest, const Pen& pen,
              PlaybackWork& work) {
    const uint64_t width = pen.width;
    const bool wide = width > 1 || (width == 1 && pen.toScale);
    const uint64_t count = record.U32(kind.countAt);
    ByteReader in(rest);
    FilledEdges fill;
    FilledEdges outlines;
    for (uint64_t i = 0; i < count; ++i) {
        const RECT rect = ReadRect(in, record.Short());
        work.AddPainted(Widened(rect, width));
        if (kind.playing & kOutlined) work.AddOutlinedBox(OutlinedBox(rect, pen));
        work.AddStroke(kRectPoints, width);
        for (const LONG x : {rect.left, rect.right}) fill.Add(x, rect.top, x, rect.bottom, kUnclippedSpan);
        for (const LONG y : {rect.top, rect.bottom}) fill.Add(rect.left, y, rect.right, y, kUnclippedSpan);
        if (!wide) continue;
        // Whichever way the board is turned, as many of each outline's edges cross a row.
        const RECT widened = Widened(rect, width);
        for (uint64_t edge = 0; edge < picture_cost::kWideOutlineEdges; ++edge)
            outlines.Add(widened.left, widened.top, widened.right, widened.bottom, work.Span());
    }
    if (kind.playing & kFilled) work.AddSortedEdges(fill);
    work.AddSortedEdges(outlines);
    work.points += count * kRectPoints;
}

// `drawn` is the pen that the record names, through the world's transform, which only strokes use.
bool CheckDrawing(const DrawingKind& kind, const PlusRecord& record, const Path& path, const Pen& drawn,
                  PlaybackWork& work) {
    if (!record.Holds(kind.fixedBytes)) return false;
    const Pen pen = kind.playing & kStroked ? drawn : Pen{};
    const uint64_t width = pen.width;
    const auto paint = [&](const RECT& box, uint64_t points) {
        work.AddPainted(Widened(box, width));
        work.AddStroke(points, width);
    };
    if (kind.playing & kOutlined)
        work.outlineWork = SaturatingSum(work.outlineWork, picture_cost::kPlusOutlineRecordWork);
    const uint64_t count = record.U32(kind.countAt);
    const ByteSpan rest = record.From(kind.fixedBytes);
    const uint64_t rectBytes = record.Short() ? 8 : 16;
    switch (kind.geometry) {
    case Geometry::Rect: {
        if (rest.size() < rectBytes) return false;
        ByteReader in(rest);
        const RECT box = ReadRect(in, record.Short());
        paint(box, kRectPoints);
        if (kind.playing & kOutlined) work.AddOutlinedBox(OutlinedBox(box, pen));
        return true;
    }
    case Geometry::Rects:
        if (SaturatingProduct(count, rectBytes) > rest.size()) return false;
        AddRects(kind, record, rest, pen, work);
        return true;
    case Geometry::Points: {
        if (kind.type == kDrawImagePoints && count != kImageCorners) return false;
        if (kind.type == kDrawCurve && !IsCurveWithinItsPoints(record, count)) return false;
        const auto extent = ReadPoints(rest, count, record.flags, kUnclippedSpan);
        if (!extent) return false;
        (kind.playing & kCurved ? work.curvePoints : work.points) += count;
        paint(extent->box, count);
        if (kind.playing & kFilled) work.AddFill(extent->fill);
        return true;
    }
    case Geometry::Text: {
        constexpr uint64_t kLayoutAt = 12;
        if (SaturatingProduct(count, 2) > rest.size()) return false;
        ByteReader in(record.From(kLayoutAt));
        work.characters += count;
        work.AddPainted(ReadRect(in, false));
        return true;
    }
    case Geometry::DriverText: {
        constexpr uint64_t kGlyphBytes = 2 + 8;  // Its index and its position.
        constexpr uint64_t kTransformBytes = 24;
        const uint64_t transform = record.U32(8) != 0 ? kTransformBytes : 0;
        if (SaturatingSum(SaturatingProduct(count, kGlyphBytes), transform) > rest.size()) return false;
        work.characters += count;
        return true;
    }
    case Geometry::Path:
        work.points += path.points;
        paint(path.box.value_or(work.bounds), path.points);
        // Where they are not known, each edge may span the whole picture.
        if (kind.playing & kFilled)
            work.AddFill(path.box ? path.fill
                                  : FilledEdges{path.points, SaturatingProduct(path.points, work.Rows())});
        return true;
    case Geometry::Floods: work.AddPainted(work.bounds); return true;
    }
    return false;
}

// The records that set, change, save and restore the transform that strokes are drawn through.
enum : uint16_t {
    kSave = 0x4025,
    kRestore = 0x4026,
    kBeginContainer = 0x4027,
    kBeginContainerNoParams = 0x4028,
    kEndContainer = 0x4029,
    kSetWorldTransform = 0x402A,
    kResetWorldTransform = 0x402B,
    kMultiplyWorldTransform = 0x402C,
    kScaleWorldTransform = 0x402E,
    kRotateWorldTransform = 0x402F,
    kSetPageTransform = 0x4030,
};
constexpr uint16_t kAppliedAfter = 0x2000;

PartTransform Scaling(double across, double down) {
    return {across, 0, 0, down};
}

// A container maps its source rectangle onto its destination, within the transform that was before it.
PartTransform ContainerScaling(const PlusRecord& record) {
    ByteReader in(record.data);
    in.Bytes(8);  // The destination's corner.
    const float width = Float(in);
    const float height = Float(in);
    in.Bytes(8);
    const float sourceWidth = Float(in);
    const float sourceHeight = Float(in);
    return Scaling(double{width} / sourceWidth, double{height} / sourceHeight);
}

// False when the record would keep more states than a metafile may.
bool Transform(uint16_t type, const PlusRecord& record, WorldTransform& world) {
    constexpr uint64_t kContainerIdAt = 32;
    ByteReader in(record.data);
    const bool after = (record.flags & kAppliedAfter) != 0;
    switch (type) {
    case kSave:
    case kBeginContainerNoParams: return world.Save(record.U32(0));
    case kBeginContainer:
        if (!world.Save(record.U32(kContainerIdAt))) return false;
        world.Multiply(ContainerScaling(record), false);
        return true;
    case kRestore:
    case kEndContainer: world.Restore(record.U32(0)); return true;
    case kSetWorldTransform: world.Set(ReadTransform(in)); return true;
    case kResetWorldTransform: world.Reset(); return true;
    case kMultiplyWorldTransform: world.Multiply(ReadTransform(in), after); return true;
    case kScaleWorldTransform: {
        const float across = Float(in);
        world.Multiply(Scaling(across, Float(in)), after);
        return true;
    }
    case kRotateWorldTransform: {
        constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
        const double angle = Float(in) * kRadiansPerDegree;
        world.Multiply({std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle)}, after);
        return true;
    }
    case kSetPageTransform: {
        const uint32_t unit = record.flags & 0xFF;
        world.SetPageScale(double{Float(in)} *
                           (unit < std::size(kUnitsPerPenUnit) ? kUnitsPerPenUnit[unit] : 96));
        return true;
    }
    default: return true;
    }
}

}  // namespace

bool PlusRecordWalk::Check(ByteSpan records, PlaybackWork& work) {
    while (!records.empty()) {
        ByteReader in(records);
        const uint16_t type = in.U16();
        const uint16_t flags = in.U16();
        const uint64_t size = in.U32();
        const uint64_t dataSize = in.U32();
        if (!in.Ok() || type < kFirstType || type > kLastType || size < kFrameSize || size % 4 != 0 ||
            size > records.size() || kFrameSize + dataSize > size) {
            return false;
        }
        const PlusRecord record{flags, records.subspan(kFrameSize, static_cast<size_t>(dataSize))};
        const size_t id = ObjectIdOf(flags);
        if (type == kObjectType && !CheckObject(record, m_paths[id], m_pens[id], m_regionNodes[id], work))
            return false;
        work.regionWork = SaturatingSum(work.regionWork, RegionUseWork(type, m_regionNodes[id]));
        const DrawingKind* drawing = FindDrawing(type);
        // A path is drawn with the pen that its data names; other strokes name theirs in their flags.
        const uint64_t pen = type == kDrawPath ? ObjectIdOf(static_cast<uint16_t>(record.U32(0))) : id;
        if (!Transform(type, record, m_world)) return false;
        const Pen drawn = {m_world.Drawn(m_pens[pen].width), m_pens[pen].toScale};
        if (drawing && !CheckDrawing(*drawing, record, m_paths[id], drawn, work)) return false;
        ++work.records;
        records = records.subspan(static_cast<size_t>(size));
    }
    return true;
}
