// What each thing that a picture file holds costs its decoder, and how much one picture may cost. Work is
// in nanoseconds of decoding, as measured here with the 32-bit build under Wine on a busy machine; memory
// is in bytes. Every format's walk prices its file with these, so the bounds live in this one place.
#pragma once

#include <cstdint>

namespace picture_cost {

// A second of decoding, for an open or a paint. The prices follow the processor time that the 32-bit build
// was seen to take: photographs of 16, 24 and 36 megapixels took 0.5, 0.75 and 1.15 s as baseline JPEG. So
// this refuses photographs of more than about 30 megapixels in baseline JPEG, 15 in progressive JPEG and 17
// in PNG, which are priced above what they took. The platform decodes no JPEG at a reduced size.
inline constexpr uint64_t kMaxWork = 1'000'000'000;
// With the file's own bytes. All decoded pictures together are held to this too.
inline constexpr uint64_t kMaxMemoryBytes = 400 << 20;
// Each decoder converts into a bitmap of its own, besides what it unpacks into.
inline constexpr uint64_t kBitmapPixelBytes = 4;

// PNG: rows are inflated whole, then converted. Each chunk other than the data costs a metadata reader.
inline constexpr uint64_t kPngPixelWork = 8;
inline constexpr uint64_t kPngUnpackedByteWork = 12;
inline constexpr uint64_t kPngFileByteWork = 8;
inline constexpr uint64_t kPngChunkWork = 600'000;
inline constexpr uint64_t kMaxPngChunks = 1'000;  // Other than data chunks.
// Each data chunk is read and checked apart, empty or not: 0.3-4 µs was seen.
inline constexpr uint64_t kPngDataChunkWork = 5'000;
// Written in chunks of 8 KB, as is usual, the largest file that the memory bound lets in has half as many.
inline constexpr uint64_t kMaxPngDataChunks = 100'000;
// Text and colour profiles that are packed are inflated whole, to at most this many times their length.
inline constexpr uint64_t kZlibLargestRatio = 1'032;
inline constexpr uint64_t kPngInflatedByteWork = 3;
// Pictures of 16 bits to the sample are converted to a bitmap of 16 bits to the channel.
inline constexpr uint64_t kDeepBitmapPixelBytes = 8;

// JPEG: every scan decodes the samples of its components again; a progressive file keeps them all.
inline constexpr uint64_t kJpegPixelWork = 10;
inline constexpr uint64_t kJpegSampleWork = 8;
inline constexpr uint64_t kJpegScanSampleWork = 5;
inline constexpr uint64_t kJpegFileByteWork = 20;
inline constexpr uint64_t kJpegSegmentWork = 20'000;
inline constexpr uint64_t kJpegCoefficientBytes = 2;  // For each sample of a progressive file.
inline constexpr uint64_t kMaxJpegSegments = 10'000;
inline constexpr uint64_t kMaxJpegScans = 1'000;

// GIF: all frames are unpacked at a byte to the pixel, and each block is kept in a list of its own. A
// frame's pixels cost several times a PNG's, since its codes are looked up one by one.
inline constexpr uint64_t kGifPixelWork = 150;
inline constexpr uint64_t kGifFrameWork = 90'000;
// Each extension, even one of no sub-blocks, was seen to take 70-100 µs.
inline constexpr uint64_t kGifExtensionWork = 150'000;
inline constexpr uint64_t kGifBlockWork = 20'000;  // For each sub-block of an extension.
// For each sub-block of a frame's data, copied apart: 0.1-1.4 µs was seen.
inline constexpr uint64_t kGifDataBlockWork = 2'000;
inline constexpr uint64_t kGifFileByteWork = 10;
// Each clear code sets the whole table up again: 1.8 µs, so that codes that clear after every pixel or two
// cost many times what the pixels do.
inline constexpr uint64_t kGifClearCodeWork = 2'000;
inline constexpr uint64_t kMaxGifFrames = 5'000;
inline constexpr uint64_t kMaxGifBlocks = 20'000;  // Extensions and their sub-blocks.

// TIFF: the bytes that each tag claims are read and kept twice, once by the reader of the image's
// properties, even when several tags claim the same bytes.
inline constexpr uint64_t kTiffPixelWork = 16;
inline constexpr uint64_t kTiffUnpackedByteWork = 2;
inline constexpr uint64_t kTiffCompressedByteWork = 12;  // Of the file, when its pixels are compressed.
inline constexpr uint64_t kTiffTagByteWork = 5;
inline constexpr uint64_t kTiffTagByteCopies = 2;
inline constexpr uint64_t kTiffDirectoryWork = 100'000;
inline constexpr uint64_t kMaxTiffDirectories = 1'000;
// Directories may overlap, so their entries are bounded together: a few dozen in each honest one.
inline constexpr uint64_t kMaxTiffEntries = 100'000;
// A packed page more than one tile wide is read row by row through a cache of one tile, so each row
// unpacks again every tile that it crosses: the work grows with the pixels times the tiles' height. Each
// unpacking cost 0.3-3 µs, then its bytes: inflating took 3.5 ns a byte of a tile of one value and 8.5 ns
// a byte of a photograph, where a run of LZW codes or PackBits repeats is copied much faster. Strips, and
// tiles stored as they are, were each read once.
inline constexpr uint64_t kTiffTileUnpackingWork = 2'000;
struct TiffUnpackingWork {
    uint64_t unpackedKibWork = 0;  // For each KiB that a tile holds unpacked.
    uint64_t packedByteWork = 0;   // For each byte of the tile as stored.
};
inline constexpr TiffUnpackingWork kTiffInflatingWork = {.unpackedKibWork = 4'096, .packedByteWork = 6};
inline constexpr TiffUnpackingWork kTiffLzwWork = {.unpackedKibWork = 256, .packedByteWork = 10};
inline constexpr TiffUnpackingWork kTiffPackBitsWork = {.unpackedKibWork = 256, .packedByteWork = 1};

// Bitmaps, also those in icons: rows are read whole, run-length ones unpacked into a second copy.
inline constexpr uint64_t kBmpPixelWork = 15;
inline constexpr uint64_t kBmpRunLengthPixelWork = 30;
inline constexpr uint64_t kMaxIconImages = 256;

// Metafiles are played at each draw, so their records are priced in playback units, which the paint
// allowance converts to its own by what each took. As measured in the 32-bit build: a record took 2-4 µs, a
// point 0.7 µs, a character 2.5 µs, a pixel of a bitmap 9 ns and one filled 0.2 ns, where a stretched pixel
// took 0.6 µs. Each is rounded up.
inline constexpr uint64_t kRecordWork = 32;
inline constexpr uint64_t kPointWork = 5;
// A point of a curve became three and was flattened: 2.6-3 µs each was seen.
inline constexpr uint64_t kCurvePointWork = 30;
inline constexpr uint64_t kCharacterWork = 16;
// Making a font took 70-110 µs, whatever its face and however little is drawn with it.
inline constexpr uint64_t kFontWork = 1'000;
// Each point of a stroke with a pen wider than a unit of the picture: 12 µs at a width of 2 units, 21 µs at
// 7, 45 µs at 50 and 400 µs at 500 were seen, whether the picture was drawn at 20 x 15 pixels or 200 x 150.
inline constexpr uint64_t kWideStrokePointWork = 120;
inline constexpr uint64_t kPenWidthPointWork = 8;  // For each unit of the width.
inline constexpr uint64_t kBitmapPixelsPerWork = 8;
inline constexpr uint64_t kPaintedPixelsPerWork = 256;
// Each pixel that a blit of a bitmap draws, through the world's transform and the page's, wherever it
// lands, since the platform does not clip it to the picture: stretched, a bitmap took 0.68-0.7 us a pixel
// drawn as a plain blit or a stretch, 10-13 ns as a masked blit or a blend, 4-5 ns as a stretch of bits,
// and less as a parallelogram. In painted pixels.
inline constexpr uint64_t kBlitDrawnPixelWork = 1'280;
inline constexpr uint64_t kBlendDrawnPixelWork = 24;
inline constexpr uint64_t kDibDrawnPixelWork = 10;
// A fill's rows cost the square of the edges that cross each: 0.9-1 ns for each row and pair of edges was
// seen, whatever the width, for polygons and for rectangles filled together, turned or not, over the rows
// of the frame that is stretched over the target. The platform's own records are filled on every row that
// their edges span, drawn or not: 100 rectangles 99 times as tall as the picture took 1.4 s where those
// within it took 15 ms; the enhanced records' fills are clipped to the frame. Counted as painted pixels.
inline constexpr uint64_t kPaintedPixelsPerEdgePair = 4;
// So few cost less than the rows that they fill.
inline constexpr uint64_t kLeastSortedEdges = 32;
// A wide pen strokes all the rectangles of one record as one fill of their outlines, whose rows cross the
// edges of every outline, inside and out: 2,000 small rectangles in one record took 0.4 s with a pen 2
// pixels wide and 2.6 s with one of 20 over 200 x 200 pixels, 6.9 s over 1000 x 1000, where drawn one to a
// record they took 0.5 s. Some 3.5 edges of each cross a row.
inline constexpr uint64_t kWideOutlineEdges = 4;
// Each rectangle, ellipse, arc or pie that the platform's own records outline, smoothed as the board draws
// it, took 0.2-0.35 ms a record, its pen's points included, and 10-18 ns more for each pixel of its box as
// drawn, pen and all, whatever the pen's width or dashes: 200 outlines of the whole picture took 2.5-2.7 s
// over 1000 x 1000 pixels. Turned by other than quarters, each costs the box around its turned box.
inline constexpr uint64_t kPlusOutlineRecordWork = 1'200;
inline constexpr uint64_t kPlusOutlineBoxCoats = 32;  // Painted pixels for each pixel of the box.
// Each bitmap that an old metafile draws, however small, costs the platform work over the whole of what
// the picture is drawn on: 6-7 ns a pixel of it was seen, some 11 pixels filled.
inline constexpr uint64_t kOldBitmapDrawCoats = 24;
// So does each shape, arc or text that it draws, other than lines, that overlaps the one before it, as
// the shapes of a drawing do. Per pixel of the target, a repeated small rectangle, polygon or pattern blit
// was seen to take 0.2-0.4 ns up to a megapixel, a round shape 0.4-1.2 ns and a short text 1.1-1.4 ns;
// over larger targets, which no longer stay in the caches, up to 1.1, 1.2 and 1.8 ns over 2000 x 2000, and
// 1.3-1.8 ns a rectangle was seen over 1280 x 1280 and 1920 x 1080.
struct TargetWork {
    uint64_t cached = 0;    // For each megapixel of a target of at most a megapixel.
    uint64_t uncached = 0;  // For each megapixel of a larger one.
};
inline constexpr uint64_t kCoatWork = (uint64_t{1} << 20) / kPaintedPixelsPerWork;  // A megapixel's.
inline constexpr TargetWork kOldShapeWork = {.cached = 3'500, .uncached = 3 * kCoatWork};
inline constexpr TargetWork kOldRoundShapeWork = {.cached = 9'100, .uncached = 6 * kCoatWork};
inline constexpr TargetWork kOldTextWork = {.cached = 11'200, .uncached = 12 * kCoatWork};
// And each region that it fills or paints, however few its rectangles: 1.1-1.4 ns a pixel over 1280 x 1280
// and 1920 x 1080, 1.7-2.2 ns for one that it inverts. Framing one does no such work.
inline constexpr uint64_t kOldRegionCoats = 3;
inline constexpr uint64_t kOldInvertedRegionCoats = 4;
// Each round shape of either kind of metafile is flattened at the size drawn: of 50,000 small ellipses,
// each took 0.26-0.28 us for each pixel of its width and height as drawn, and 2 us besides, as they were
// drawn at 20 x 20, 100 x 100 and 245 x 4 pixels.
inline constexpr uint64_t kRoundOutlinePixelWork = 2;
// An enhanced metafile's inverted region costs about a coat more than its box: 0.9-1.1 ns a pixel.
inline constexpr uint64_t kInvertedRegionCoats = 1;
// Each rectangle of a region that a record paints, frames, inverts or clips with, however often the same
// region is used: 6-15 µs was seen, whatever the size drawn.
inline constexpr uint64_t kRegionRectWork = 100;
// The platform builds each of its own regions again from its nodes at every use: filling one took 0.4-0.7 ms
// and 120-240 us more for each node, clipping with one 1-1.5 us for each node. Its reader takes each node
// within its parent, so that a region of 60,000 nodes overflowed the stack; honest ones have a few.
inline constexpr uint64_t kPlusRegionFillWork = 5'000;
inline constexpr uint64_t kPlusRegionNodeFillWork = 1'600;
inline constexpr uint64_t kPlusRegionNodeClipWork = 10;
inline constexpr uint64_t kMaxPlusRegionNodes = 4'096;
// The platform keeps a copy of the file and one of each bitmap that it plays, and a table of handles.
inline constexpr uint64_t kMetafileCopies = 2;
inline constexpr uint64_t kHandleBytes = 16;
// At 0.15 µs to the unit, some 0.9 s, or 180,000 simple records. Page backgrounds are played without an
// allowance, so this bounds each paint.
inline constexpr uint64_t kMaxPlaybackWork = 6'000'000;
// About as many as a playback may cost.
inline constexpr uint64_t kMaxMetafileRecords = 1 << 18;

}  // namespace picture_cost
