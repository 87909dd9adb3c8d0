#include "board/objects/picture_formats/playback_cost.h"

#include <algorithm>

#include "board/objects/picture_formats/picture_costs.h"

using namespace picture_cost;

namespace {

uint64_t Side(LONG from, LONG to) {
    return to > from ? static_cast<uint64_t>(int64_t{to} - from) : 0;
}

// The width and height of the part of `box` within `bounds`.
PictureSpan Within(const RECT& box, const RECT& bounds) {
    const RECT normal = {std::min(box.left, box.right), std::min(box.top, box.bottom),
                         std::max(box.left, box.right), std::max(box.top, box.bottom)};
    return {Side(std::max(normal.left, bounds.left), std::min(normal.right, bounds.right) + 1),
            Side(std::max(normal.top, bounds.top), std::min(normal.bottom, bounds.bottom) + 1)};
}

}  // namespace

void PlaybackWork::AddBitmap(uint64_t pixels) {
    bitmapPixels += pixels;
    largestBitmap = std::max(largestBitmap, pixels);
}

void PlaybackWork::AddPainted(const RECT& box) {
    const PictureSpan painted = Within(box, bounds);
    paintedPixels = SaturatingSum(paintedPixels, painted.columns * painted.rows);
}

void PlaybackWork::AddOutlinedBox(const RECT& box) {
    const PictureSpan painted = Within(box, bounds);
    const auto coated = [](uint64_t pixels) { return SaturatingProduct(pixels, kPlusOutlineBoxCoats); };
    paintedPixels = SaturatingSum(paintedPixels, coated(painted.columns * painted.rows));
    outlinedBoxes = {SaturatingSum(outlinedBoxes.across, coated(painted.columns * painted.columns)),
                     SaturatingSum(outlinedBoxes.down, coated(painted.rows * painted.rows))};
}

void PlaybackWork::AddDrawn(double area, uint64_t pixelWork) {
    const double painted = area * static_cast<double>(pixelWork);
    // Past this a double no longer converts; a number that is not one may draw anything.
    constexpr double kMost = 0x1p63;
    paintedPixels =
        SaturatingSum(paintedPixels, painted < kMost ? static_cast<uint64_t>(painted) : UINT64_MAX);
}

void PlaybackWork::AddOutline(const RECT& box) {
    outlinedUnits = SaturatingSum(
        outlinedUnits, SaturatingSum(Side(std::min(box.left, box.right), std::max(box.left, box.right) + 1),
                                     Side(std::min(box.top, box.bottom), std::max(box.top, box.bottom) + 1)));
}

void PlaybackWork::AddCoats(uint64_t more) {
    coats = SaturatingSum(coats, more);
}

void PlaybackWork::AddTargetWork(const TargetWork& more) {
    targetWork = {SaturatingSum(targetWork.cached, more.cached),
                  SaturatingSum(targetWork.uncached, more.uncached)};
}

void FilledEdges::Add(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY, const PictureSpan& picture) {
    const auto reach = [](int64_t from, int64_t to, uint64_t most) {
        return std::min(from > to ? static_cast<uint64_t>(from - to) : static_cast<uint64_t>(to - from),
                        most);
    };
    const uint64_t spanned = reach(fromY, toY, picture.rows);
    const uint64_t across = reach(fromX, toX, picture.columns);
    ++edges;
    rows = SaturatingSum(rows, spanned + 1);
    if (spanned != 0 || across != 0) ++longEdges;
    if (across != 0) {
        ++acrossEdges;
        acrossColumns = SaturatingSum(acrossColumns, across);
    }
    if (spanned == 0) return;
    ++slopedEdges;
    slopedRows = SaturatingSum(slopedRows, spanned);
}

void PlaybackWork::AddFill(const FilledEdges& fill) {
    paintedPixels =
        SaturatingSum(paintedPixels, SaturatingProduct(fill.rows, Side(bounds.left, bounds.right + 1)));
    AddSortedEdges(fill);
}

void PlaybackWork::AddSortedEdges(const FilledEdges& fill) {
    // What `spanned` of them cost, when `crossing` of them cross a row of the device.
    const auto sorting = [](uint64_t spanned, uint64_t crossing) {
        const uint64_t counted = crossing > kLeastSortedEdges ? crossing : 0;
        return SaturatingProduct(SaturatingProduct(spanned, counted), kPaintedPixelsPerEdgePair);
    };
    const auto add = [](SortedPixels& to, const SortedPixels& more) {
        to = {SaturatingSum(to.down, more.down), SaturatingSum(to.across, more.across)};
    };
    add(sorted, {sorting(fill.slopedRows, fill.slopedEdges), sorting(fill.acrossColumns, fill.acrossEdges)});
    add(obliquelySorted,
        {sorting(fill.slopedRows, fill.longEdges), sorting(fill.acrossColumns, fill.longEdges)});
}

void PlaybackWork::AddStroke(uint64_t strokedPoints, uint64_t penWidth) {
    if (penWidth <= 1) return;
    const uint64_t perPoint =
        SaturatingSum(kWideStrokePointWork, SaturatingProduct(penWidth, kPenWidthPointWork));
    wideStrokeWork = SaturatingSum(wideStrokeWork, SaturatingProduct(strokedPoints, perPoint));
}

uint64_t PlaybackWork::Rows() const {
    return Side(bounds.top, bounds.bottom + 1);
}

PictureSpan PlaybackWork::Span() const {
    return {Side(bounds.left, bounds.right + 1), Rows()};
}

PictureSpan PlaybackWork::Shown() const {
    const PictureSpan span = Span();
    const auto side = [](uint64_t own, uint64_t framedSide) {
        return framedSide == 0 ? own : std::min(own, framedSide);
    };
    return {side(span.columns, framed.columns), side(span.rows, framed.rows)};
}

std::optional<PictureCost> PlaybackWork::Cost(uint64_t fileBytes, uint64_t handles) const {
    const uint64_t work = records * kRecordWork + points * kPointWork + curvePoints * kCurvePointWork +
                          characters * kCharacterWork + SaturatingProduct(regionRects, kRegionRectWork) +
                          bitmapPixels / kBitmapPixelsPerWork + objectWork + regionWork + wideStrokeWork +
                          outlineWork;
    if (work + SaturatingSum(paintedPixels, sorted.down) / kPaintedPixelsPerWork > kMaxPlaybackWork)
        return std::nullopt;
    // The fills cover the same share of what the picture is stretched over as of what it shows, and their
    // edges cross the same share of its rows.
    const PictureSpan span = Shown();
    const uint64_t area = span.columns * span.rows;
    const uint64_t paintedPerMegapixel = SaturatingSum(
        area == 0 ? 0 : SaturatingProduct(paintedPixels, kPixelsPerMegapixel / kPaintedPixelsPerWork) / area,
        SaturatingProduct(coats, kPixelsPerMegapixel / kPaintedPixelsPerWork));
    const auto perKilo = [](uint64_t pixels, uint64_t lines) {
        return lines == 0 ? 0 : SaturatingProduct(pixels, kRowsPerKilorow / kPaintedPixelsPerWork) / lines;
    };
    const auto sortedWork = [&](const SortedPixels& pixels) {
        return SortedWork{.perKilorow = perKilo(pixels.down, span.rows),
                          .perKilocolumn = perKilo(pixels.across, span.columns)};
    };
    return PictureCost{.memoryBytes = fileBytes * kMetafileCopies + largestBitmap * kBitmapPixelBytes +
                                      handles * kHandleBytes,
                       .playbackWork = work,
                       .paintedWorkPerMegapixel = paintedPerMegapixel,
                       .sorted = sortedWork(sorted),
                       .obliquelySorted = sortedWork(obliquelySorted),
                       .cachedTargetWorkPerMegapixel = targetWork.cached,
                       .targetWorkPerMegapixel = targetWork.uncached,
                       .outlineWorkPerStretch = SaturatingProduct(outlinedUnits, kRoundOutlinePixelWork),
                       .turnedBoxWork = {outlinedBoxes.across / kPaintedPixelsPerWork,
                                         outlinedBoxes.down / kPaintedPixelsPerWork},
                       .ownWidth = span.columns,
                       .ownHeight = span.rows};
}
