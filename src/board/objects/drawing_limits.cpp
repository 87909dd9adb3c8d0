#include "board/objects/drawing_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "board/objects/drawing_styles.h"

namespace {

// All in pixels.
constexpr RECT kDrawablePlane = Inflated({}, 1 << 24);  // As far as a float holds whole numbers.
constexpr double kMaxPathLength = 1 << 19;
constexpr double kMaxDashedLengthInPenWidths = 1 << 14;
constexpr double kMaxOpaqueRun = 1 << 12;
constexpr double kMaxTranslucentRun = 1 << 16;
constexpr LONG kMaxPenWidth = 1 << 12;
constexpr LONG kMaxStampSide = 1 << 12;
constexpr double kMaxGlyphSide = 1 << 11;
constexpr double kMaxGlyphArea = 1 << 27;  // Of all the characters of a text together.
// A text's layout keeps a number for each of its characters.
constexpr size_t kMaxLaidOutCharacters = 1 << 20;

constexpr uint8_t kSolidLineStyle = 0;

// Costs are in pixels blended, and the weights are what the slowest GDI+ that we know of was seen to take.
constexpr double kSmallCost = 1 << 14;
// A draw took 20-90 µs on the bitmaps that a paint draws on in the 32-bit build however little it drew, and
// a translucent stroke 120-140 µs (all of them 0.17-0.38 ms on a DIB section): what the smallest costs.
constexpr double kLeastDrawCost = 1 << 13;
constexpr double kLeastBlendedDrawCost = 1 << 14;
// What the small objects of a pass may take together before they are paid for as the others are: some
// 4,000 of them, as many again as a view's allowance pays for. So a page of several thousand strokes always
// shows whole, and a peer's tens of thousands of dots keep a pass to about half a second before its grace.
constexpr double kSmallShare = 1 << 25;
constexpr double kLeastAllowedArea = 1 << 20;
constexpr double kAllowedCoats = 32;
// A raster picture drawn at any other size, or turned, was seen to take 0.6 µs a pixel shown in the 32-bit
// build, however far it was stretched: some 60 times what a pixel of ink takes. Drawn pixel for pixel, as
// a metafile's paper is, it took a fortieth of that or less.
constexpr double kStretchedPixelCost = 64;
constexpr double kCopiedPixelCost = 4;
// A metafile's playback unit, which its walk priced at 0.15 µs, was seen to take 0.11 µs in the 32-bit
// build, where a pixel stretched took 8 ns for each of its units here: rounded up to a stretched pixel's.
constexpr double kPlaybackUnitCost = 16;
constexpr double kDecodeWorkCost = 1.0 / 100;  // Of what the picture's walk priced its decoding at.
constexpr double kDecodeCost = 1 << 20;        // However small the picture, and refused or not.
constexpr double kReadByteCost = 1.0 / 4;      // Of the file, which is read whole at every attempt.
constexpr double kPathPixelCost = 2;
constexpr double kInkPixelCost = 2;  // Of a line as wide as its pen.
constexpr double kHatchedPixelCost = 4;
// A box filled solid, round or not, took 17-19 ns for each pixel that it covered, outline apart.
constexpr double kSolidFillPixelCost = 2;
constexpr double kDashCost = 1 << 11;  // For each pen width along a dashed line, however wide.
constexpr double kTranslucentPixelPairCost = 1.0 / 2048;  // Filling a run in one call is quadratic.

// What GDI+ spends on a line beyond its path and ink, by whether it blends. Any pen's outline is filled
// over every row of the area that the line spans, which took 10 to 14 ns a pixel in the 32-bit build
// however thin or dashed the pen: a line across a view of 1000 x 800 took 10 ms. A pen one pixel
// wide is drawn pixel by pixel over that whole area, however little of it the line touches. A curve
// is drawn as the straight pieces that it is cut into, each joined to the next, and the edges of a blended
// call's pieces are sorted together.
struct LinePrices {
    double coveredPixel;   // Of the line's bounds on the device.
    double hairlinePixel;  // The same, more, for a pen one pixel wide.
    double piece;
    double piecePair;  // For each two pieces of one call.
};
constexpr LinePrices kOpaqueLine = {.coveredPixel = 0.75, .hairlinePixel = 2, .piece = 384, .piecePair = 0};
constexpr LinePrices kBlendedLine = {.coveredPixel = 1, .hairlinePixel = 3, .piece = 384, .piecePair = 2};
constexpr LONG kHairlineWidth = 1;
// The pieces of an opaque call grow its region one by one, each at the cost of all before it, while every
// call draws two round ends: as many times the root of the pen's width.
constexpr double kOpaqueRunPieces = 16;
constexpr double kGlyphPixelCost = 1.0 / 64;
constexpr double kCharacterCost = 1 << 6;  // Of laying it out, once for each change of the text.
constexpr double kTextLineCost = 1 << 12;  // Even an empty one.

double AreaOf(const RECT& rect) {
    return static_cast<double>(Extent(rect).cx) * Extent(rect).cy;
}

bool IsOnDrawablePlane(const RECT& rect) {
    return Contains(kDrawablePlane, TopLeft(rect)) && Contains(kDrawablePlane, BottomRight(rect));
}

// Along the axes. For a frame's handles that is about its perimeter.
double PathLength(const CWBObject& object, Scale scale) {
    const auto points = object.GetPoints();
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const SIZE step = Extent(RectBetween(points[i - 1], points[i]));
        length += static_cast<double>(step.cx) + step.cy;
    }
    return length * scale.numerator / scale.denominator;
}

double GlyphSide(const CWBObject& text, Scale scale) {
    return std::max(std::fabs(Scaled(text.GetFont().lfHeight, scale)), std::fabs(text.GetFont().lfWidth));
}

constexpr double kPartLines = 2;  // At the top and at the bottom of a frame or an area.

double LineHeight(const CWBObject& text, Scale scale) {
    return std::max(std::fabs(Scaled(text.GetFont().lfHeight, scale)), 1.0);
}

double FrameLines(const CWBObject& text, Scale scale) {
    return static_cast<double>(Extent(Scaled(text.GetBoundRect(), scale)).cy) / LineHeight(text, scale) +
           kPartLines;
}

// Those of a text that can show in its frame and in an area of that height. Each takes a glyph's height at
// least.
double CountShownLines(const CTextObject& text, Scale scale, double areaHeight) {
    const auto laidOut = static_cast<double>(text.GetLayout().GetLines().size());
    return std::min({laidOut, FrameLines(text, scale), areaHeight / LineHeight(text, scale) + kPartLines});
}

// The straight pieces that a stroke's curve is cut into, in the calls that draw it: how many, and how
// many pairs of them share a call.
struct CurveWork {
    double pieces = 0;
    double pairs = 0;
};

CurveWork MeasureCurve(const CWBObject& stroke, Scale scale, bool opaque) {
    // They only grow, so that pricing allocates nothing.
    static std::vector<POINT> points;
    static Figure curve;
    points.clear();
    for (const POINT point : stroke.GetPoints()) points.push_back(Scaled(point, scale));
    if (points.size() < 2) return {};
    TraceCurve(points, curve);
    CurveWork work;
    ForEachAffordablePart(curve, stroke.GetPenWidth(scale), opaque,
                          [&](std::span<const Gdiplus::PointF> part) {
                              const auto pieces = static_cast<double>(part.size() - 1);
                              work.pieces += pieces;
                              work.pairs += pieces * pieces;
                          });
    return work;
}

bool IsBoxShape(WBObjectType type) {
    return type == WBObjectType::Rectangle || type == WBObjectType::RoundRectangle ||
           type == WBObjectType::Ellipse;
}

bool IsTextWithinLimits(const CWBObject& text, Scale scale) {
    const double side = GlyphSide(text, scale);
    const size_t count = text.GetText().size();
    return side <= kMaxGlyphSide && side * side * static_cast<double>(count) <= kMaxGlyphArea &&
           count <= kMaxLaidOutCharacters;
}

}  // namespace

bool IsWithinDrawingLimits(const CWBObject& object, Scale scale) {
    const RECT bounds = Scaled(object.GetBoundRect(), scale);
    if (!IsOnDrawablePlane(bounds)) return false;
    switch (object.GetType()) {
    case WBObjectType::Picture: return true;  // Only the visible part is stretched.
    case WBObjectType::HandStamp: return Extent(bounds).cx <= kMaxStampSide;
    case WBObjectType::Text: return IsTextWithinLimits(object, scale);
    default:
        return Scaled(object.GetLineWidth(), scale) <= kMaxPenWidth &&
               PathLength(object, scale) <= kMaxPathLength;
    }
}

bool AreHandlesWithinDrawingLimits(const CWBObject& object, Scale scale) {
    return IsOnDrawablePlane(Scaled(object.GetBoundRect(), scale)) &&
           Scaled(CWBObject::kHandleSide, scale) <= kMaxPenWidth;
}

uint8_t GetAffordableLineStyle(const CWBObject& object, Scale scale) {
    if (object.GetLineStyle() == kSolidLineStyle) return kSolidLineStyle;
    const bool tooMany = PathLength(object, scale) / object.GetPenWidth(scale) > kMaxDashedLengthInPenWidths;
    return tooMany ? kSolidLineStyle : object.GetLineStyle();
}

size_t GetAffordablePointCount(std::span<const Gdiplus::PointF> points, LONG penWidth, bool opaque) {
    const double budget = opaque ? kMaxOpaqueRun * std::sqrt(penWidth) : kMaxTranslucentRun;
    const double pieces =
        opaque ? kOpaqueRunPieces * std::sqrt(penWidth) : std::numeric_limits<double>::infinity();
    double length = 0;
    size_t count = 1;
    for (; count < points.size() && length < budget && static_cast<double>(count) <= pieces; ++count) {
        const Gdiplus::PointF step = points[count] - points[count - 1];
        length += std::fabs(step.X) + std::fabs(step.Y) + penWidth;  // A joint is as long as it is wide.
    }
    return count;
}

ULONGLONG DrawingGrace::Take(Revision content) {
    static_assert(kRefillMs % kGraceMs == 0);
    constexpr ULONGLONG kMsForEachMsBack = kRefillMs / kGraceMs;
    const ULONGLONG now = m_clock();
    const ULONGLONG back = std::min((now - m_takenAt) * kGraceMs / kRefillMs, kGraceMs);
    m_leftMs = std::min(kGraceMs, m_leftMs + back);
    // Time that has not yet earned a whole millisecond counts towards the next pass. A full grace earns none.
    m_takenAt = m_leftMs == kGraceMs ? now : m_takenAt + back * kMsForEachMsBack;
    return m_spentOn == content ? 0 : m_leftMs;
}

void DrawingGrace::Spend(Revision content, ULONGLONG spentMs, bool leftOut) {
    m_leftMs -= std::min(m_leftMs, spentMs);
    if (leftOut) m_spentOn = content;
}

namespace {

RECT ClipBoxOf(HDC dc) {
    RECT clip{};
    GetClipBox(dc, &clip);
    return clip;
}

// The pixels of the bitmap or the window that the context draws on, none when it tells neither.
double SurfaceAreaOf(HDC dc) {
    BITMAP bitmap{};
    if (GetObjectType(dc) == OBJ_MEMDC &&
        GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap) == sizeof bitmap) {
        return static_cast<double>(bitmap.bmWidth) * bitmap.bmHeight;
    }
    RECT client{};
    const HWND window = WindowFromDC(dc);
    return window && GetClientRect(window, &client) ? AreaOf(client) : 0;
}

// Nothing for what draws nothing.
double AtLeastADraw(const CWBObject& object, double cost) {
    const double least =
        object.GetType() == WBObjectType::Highlighter ? kLeastBlendedDrawCost : kLeastDrawCost;
    return cost > 0 ? std::max(cost, least) : 0;
}

}  // namespace

DrawingAllowance::DrawingAllowance(HDC dc, Scale scale, DeviceTurn turn)
    : DrawingAllowance(Extent(ClipBoxOf(dc)), scale, turn) {
    m_surface = std::max(m_area, SurfaceAreaOf(dc));
}

DrawingAllowance::DrawingAllowance(SIZE target, Scale scale, DeviceTurn turn)
    : m_scale(scale),
      m_turn(turn),
      m_area(static_cast<double>(target.cx) * target.cy),
      m_height(target.cy),
      m_surface(m_area),
      m_whole(kAllowedCoats * std::max(m_area, kLeastAllowedArea)),
      m_left(m_whole),
      m_smallLeft(kSmallShare) {}

bool DrawingAllowance::Admit(const CWBObject& object) {
    const auto* picture = dynamic_cast<const CPicObject*>(&object);
    if (picture && m_left <= 0) {
        // Not decoded to be priced, it is taken to be stretched over what it covers, the most that a raster
        // picture's draw costs.
        m_lastPrice =
            AtLeastADraw(object, picture->IsLoaded() ? CostOf(*picture, {}, picture->GetDecodeCost())
                                                     : CoveredBy(*picture) * kStretchedPixelCost);
        return false;
    }
    uint64_t read = 0;
    PictureCost decoding;
    bool paidBefore = false;
    if (picture) {
        const bool loaded = picture->IsLoaded();
        // An export decodes a picture only to draw it, so that it need not hold them all at once.
        if (PicturePass::IsExport() && !loaded) {
            decoding = picture->GetDecodePrice().value_or(PictureCost{});
        } else {
            picture->LoadPicture();  // Also so that the pass holds it.
            decoding = picture->GetDecodeCost();
        }
        read = loaded ? 0 : picture->GetLastReadBytes();
        // Pictures of one file share one decoding, which the first of them paid for.
        paidBefore = std::ranges::find(m_decodedSources, picture->GetSource()) != m_decodedSources.end();
        if (!paidBefore) m_decodedSources.push_back(picture->GetSource());
    }
    // A file that is there costs its reading, even when its picture is refused.
    const double attempt = read > 0 ? kDecodeCost + static_cast<double>(read) * kReadByteCost : 0;
    const double cost = AtLeastADraw(
        object, picture ? CostOf(*picture, paidBefore ? PictureCost{} : decoding, decoding) + attempt
                        : CostOf(object));
    m_lastPrice = cost;
    if (cost <= kSmallCost && cost <= m_smallLeft) {
        m_smallLeft -= cost;
        return true;
    }
    // A raster picture is drawn in part, so its decoding is what it costs; a metafile is played whole.
    const bool paysToDraw = !picture || decoding.playbackWork > 0;
    // A metafile that its walk lets be played, in under a second, may pass what is left once a paint while
    // half of the allowance is there: otherwise a page's one heavy drawing would never show.
    const bool heavyLetIn = picture && !m_passedOnce && m_left >= m_whole / 2;
    if (paysToDraw && cost > m_left && !heavyLetIn) {
        // The file was read and walked all the same, so that a page of many cannot try them all.
        m_left -= attempt;
        return false;
    }
    m_passedOnce |= cost > m_left;
    m_left -= cost;
    return true;
}

double DrawingAllowance::CoveredBy(const CWBObject& object) const {
    return std::min(AreaOf(Scaled(object.GetBoundRect(), m_scale)), m_area);
}

double DrawingAllowance::SpannedBy(const CWBObject& object) const {
    return std::min(AreaOf(Scaled(object.GetBoundRect(), m_scale)), m_surface);
}

double DrawingAllowance::CostOf(const CPicObject& picture, const PictureCost& decoding,
                                const PictureCost& drawing) const {
    if (drawing.memoryBytes == 0) return 0;
    // Its fills' edges are sorted on every row of the device that it spans, however little of it shows.
    const SIZE drawn = Extent(Scaled(picture.GetBoundRect(), m_scale));
    const double playback =
        kPlaybackUnitCost * PlaybackCostOver(drawing, CoveredBy(picture), drawn.cy, drawn.cx, m_turn);
    // A picture that is not decoded yet, as an export prices it, is taken to be stretched, the most that
    // its draw costs, since the export draws it whatever it costs.
    const bool stretched = drawing.playbackWork == 0 && (!picture.IsLoaded() || !m_turn.IsUpright() ||
                                                         !picture.IsDrawnAtItsOwnSize(m_scale));
    return CoveredBy(picture) * (stretched ? kStretchedPixelCost : kCopiedPixelCost) +
           static_cast<double>(decoding.work) * kDecodeWorkCost + playback;
}

double DrawingAllowance::CostOf(const CWBObject& object) const {
    if (!IsWithinDrawingLimits(object, m_scale)) return 0;

    const double length = PathLength(object, m_scale);
    const bool dashed = GetAffordableLineStyle(object, m_scale) != kSolidLineStyle;
    const double path =
        length * kPathPixelCost + (dashed ? length / object.GetPenWidth(m_scale) * kDashCost : 0);
    const auto spanned = [&](const LinePrices& prices) {
        // A rectangle's edges run along the rows and the columns, which such a pen draws at once.
        const bool hairline =
            object.GetPenWidth(m_scale) == kHairlineWidth && object.GetType() != WBObjectType::Rectangle;
        return SpannedBy(object) * (prices.coveredPixel + (hairline ? prices.hairlinePixel : 0));
    };
    const auto traced = [&](const LinePrices& prices) {
        const CurveWork work = MeasureCurve(object, m_scale, &prices == &kOpaqueLine);
        return work.pieces * prices.piece + work.pairs * prices.piecePair;
    };
    switch (object.GetType()) {
    case WBObjectType::Text: {
        const double side = GlyphSide(object, m_scale);
        const auto count = static_cast<double>(object.GetText().size());
        const auto& text = dynamic_cast<const CTextObject&>(object);
        return count * (side * side * kGlyphPixelCost + kCharacterCost) +
               CountShownLines(text, m_scale, m_height) * kTextLineCost;
    }
    case WBObjectType::HandStamp: return AreaOf(Scaled(object.GetBoundRect(), m_scale));
    case WBObjectType::Highlighter:
        return path + spanned(kBlendedLine) + traced(kBlendedLine) +
               length * std::min(length, kMaxTranslucentRun) * kTranslucentPixelPairCost;
    default:
        const bool hatched =
            object.GetFillMode() != FillMode::Outline && object.GetBrushStyle() != kSolidBrushStyle;
        const bool filledSolid = IsBoxShape(object.GetType()) && object.GetFillMode() != FillMode::Outline &&
                                 object.GetBrushStyle() == kSolidBrushStyle;
        const bool outlined = !IsBoxShape(object.GetType()) || object.GetFillMode() != FillMode::Fill;
        const double ink = length * object.GetPenWidth(m_scale) * kInkPixelCost;
        const double curve = object.GetType() == WBObjectType::Pen ? traced(kOpaqueLine) : 0;
        return (hatched ? path + SpannedBy(object) * kHatchedPixelCost : path) + ink + curve +
               (outlined ? spanned(kOpaqueLine) : 0) +
               (filledSolid ? SpannedBy(object) * kSolidFillPixelCost : 0);
    }
}
