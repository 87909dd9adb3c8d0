// What playing a metafile back asks of the platform, counted as its records are walked.
#pragma once

#include <windows.h>

#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/picture_walk.h"

// How far an edge reaches within a picture, in the units of its records: the rest of it is clipped.
struct PictureSpan {
    uint64_t columns = 0;
    uint64_t rows = 0;
};

// For the fills that the platform builds on every row that their edges span, beyond the picture too,
// whose edges are not clipped.
inline constexpr PictureSpan kUnclippedSpan = {UINT64_MAX, UINT64_MAX};

// The edges of one fill, as its points are walked: how many, and the rows that they span together, each
// at least one and at most the picture's. Of those that are not level, the same again; of those that are
// not upright, the columns that they span, which a turned board lays along its rows; and those of any
// length, all of which a board turned by other than quarters lays across its rows.
struct FilledEdges {
    uint64_t edges = 0;
    uint64_t rows = 0;
    uint64_t slopedEdges = 0;
    uint64_t slopedRows = 0;
    uint64_t acrossEdges = 0;
    uint64_t acrossColumns = 0;
    uint64_t longEdges = 0;

    void Add(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY, const PictureSpan& picture);
};

// The work of sorting fills' edges as pixels, over the picture's rows and over its columns, for the turn
// that lays one or the other along the device's rows.
struct SortedPixels {
    uint64_t down = 0;
    uint64_t across = 0;
};

struct PlaybackWork {
    uint64_t records = 0;
    uint64_t points = 0;
    uint64_t curvePoints = 0;  // Of curves, which the platform flattens first.
    uint64_t characters = 0;
    uint64_t regionRects = 0;     // Of regions, each time that a record paints or clips with one.
    uint64_t objectWork = 0;      // Of making the objects that records draw with, besides their records.
    uint64_t regionWork = 0;      // Of building the platform's own regions, at each use.
    uint64_t wideStrokeWork = 0;  // Of outlining the strokes of pens wider than a unit.
    uint64_t outlineWork = 0;     // Of the records that outline shapes pixel by pixel over their boxes.
    uint64_t bitmapPixels = 0;    // Of the bitmaps that records stretch, at their own size.
    RECT bounds{};                // The picture's own, in the units of its records.
    // The frame that the platform stretches over what the picture is drawn on, in the same units, where the
    // file has one. Records beyond it are drawn beyond the target, and their fills still span those rows.
    PictureSpan framed;
    uint64_t paintedPixels = 0;           // Of what records fill or stroke, within the bounds.
    uint64_t coats = 0;                   // Of work over all of what the picture is drawn on.
    picture_cost::TargetWork targetWork;  // Of the same, that grows faster over larger targets.
    SortedPixels sorted;                  // Of the edges that cross fills' rows, turned by quarters.
    SortedPixels obliquelySorted;         // Of the same, turned otherwise.
    uint64_t largestBitmap = 0;           // In pixels. The platform holds one bitmap at a time.
    uint64_t outlinedUnits = 0;           // The widths and heights of round shapes, in the picture's units.
    BoxSquares outlinedBoxes;             // Squares of the sides of outlined boxes, in painted pixels.

    void AddBitmap(uint64_t pixels);

    // A box that the picture's bounds clip, so that a lying box costs no more than the whole picture.
    void AddPainted(const RECT& box);
    // An area in the picture's units that a blit draws, wherever it lies, at that many painted pixels each.
    void AddDrawn(double area, uint64_t pixelWork);
    // Work that covers the whole of what the picture is drawn on this many times over, wherever the record
    // draws. It is priced by the size drawn, not by the picture's own units, which need not be pixels.
    void AddCoats(uint64_t more);
    // A round shape's outline, whose cost grows with its size as drawn, inside the bounds or not.
    void AddOutline(const RECT& box);
    // A shape that the platform's own records outline over the whole of its box, pen and all, within the
    // bounds; a record may outline several.
    void AddOutlinedBox(const RECT& box);
    void AddTargetWork(const picture_cost::TargetWork& more);
    // A fill crosses each edge with every row that it spans, across the picture's width: the cost grows
    // with the rows of the target, as that of painting such strips would. On each row the platform also
    // does work that grows with the square of the edges that cross it: all the sloped edges of the fill are
    // taken to cross each row that one of them spans. A turned board makes level edges cross its rows.
    void AddFill(const FilledEdges& fill);
    // A pen wider than a unit of the picture is outlined along each point of a stroke, at a cost that grows
    // with its width in the picture's units, however large the picture is drawn.
    void AddStroke(uint64_t strokedPoints, uint64_t penWidth);
    // Only the work of the edges, for a fill whose pixels were counted otherwise.
    void AddSortedEdges(const FilledEdges& fill);
    uint64_t Rows() const;
    PictureSpan Span() const;
    // Of the bounds and the frame, the smaller on each side, which the size drawn stretches.
    PictureSpan Shown() const;
    // In the pixels blended that the paint allowance counts. Nothing when playback at the picture's own size
    // would cost more than the most, leaving out the coats, which only the size drawn prices.
    std::optional<PictureCost> Cost(uint64_t fileBytes, uint64_t handles) const;
};
