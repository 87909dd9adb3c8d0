// Picture files written out by hand, so that their headers can claim any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class PictureFormat { Png, Bmp, RunLengthBmp, Gif, Jpeg, Tiff, Icon, PngIcon, Emf, Wmf, Count };

// A small file, whose pixels end early when the size is large. Fields of 16 bits take the low ones.
std::string PictureClaiming(PictureFormat format, uint32_t width, uint32_t height);
// Every pixel is there and black, packed to about a byte for 8,000 of them.
std::string WholePng(uint32_t width, uint32_t height);
// A small picture that sends its decoder far past its end: a bitmap's pixel offset, a TIFF's first
// directory, the length of a PNG's data chunk or a metafile's record size of 0. Other formats are returned
// whole.
std::string PicturePointingPastItsEnd(PictureFormat format);
// The hand-made enhanced metafile of 10 x 10 with `records` (`count` of them) before its rectangle, and
// room for `handles` - 1 objects.
std::string EmfWithRecord(const std::string& records, uint16_t handles = 1, uint32_t count = 1);
// The hand-made 16-bit metafile of 10 x 10 units with `records` before its rectangle, and room for
// `objects` objects.
std::string WmfWithRecord(const std::string& records, uint16_t objects = 0);
// Where the first record of that one begins, after the placeable and the standard headers.
inline constexpr size_t kWmfRecordAt = 40;
// The hand-made enhanced metafile of 10 x 10 with a comment that holds records of the kind that GDI+ plays:
// its header record, then `plus`.
std::string EmfWithPlusRecords(const std::string& plus);
// A record of that kind, with its data padded to whole words.
std::string PlusRecord(uint16_t type, uint16_t flags, std::string data);
std::string Float(float value);
// Hand-made enhanced metafiles of 100 x 100 units that fill `count` rectangles `width` by `height`, shifted
// a little each so that they overlap, together in one record: of the kind that GDI+ plays, or as the
// polygons of an enhanced record.
std::string EmfFillingRectangles(uint32_t count, int32_t width, int32_t height);
std::string EmfFillingPolygons(uint32_t count, int32_t width, int32_t height);
// An enhanced metafile of 124 bytes, whose one record between its header and its end states that size.
std::string EmfWithRecordSize(uint32_t size);

// Metafiles made by the platform's own recorder, with shapes, a region, text and a bitmap, filled red on
// white. The one of 16-bit records has a placeable header. The enhanced one may have that many more small
// squares, each a record.
std::string RecordedEmf(int squares = 0);
std::string RecordedWmf();
