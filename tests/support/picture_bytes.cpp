/*
 * Builds small picture files byte by byte, in which the size that a header states need not match
 * the pixels that follow. The builders in the first unnamed namespace each put together one
 * format, and PictureClaiming picks among them. Functions that add records or plant a wrong size
 * or offset start from a finished file and overwrite fields at fixed offsets, so a change to a
 * builder's layout must be carried over to those offsets. RecordedEmf and RecordedWmf instead let
 * GDI record the drawing steps of RecordEverything and return the resulting bytes.
 */
#include "support/picture_bytes.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <bit>

#include "support/doc_frames.h"

using namespace std::string_literals;
using wire::U16;
using wire::U32;

namespace {

// Caps the pixel data, so a picture that claims 60000 x 60000 pixels still makes a file of a few
// kilobytes.
constexpr uint32_t kMostPixelBytes = 4096;

// U16 and U32 give the low byte first, while PNG and JPEG want the high byte first, so their
// numbers pass through here.
std::string BigEndian(std::string bytes) {
    std::ranges::reverse(bytes);
    return bytes;
}

// The length counts the data alone, but the checksum covers the type as well. An IEND chunk
// therefore has length 0 and still a checksum over four bytes.
std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    return BigEndian(U32(data.size())) + body + BigEndian(U32(sum));
}

// One bit to the pixel. Each row begins with its filter.
std::string Png(uint32_t width, uint32_t height, uint64_t mostBytes) {
    // A width of 10 takes 2 bytes and the filter byte, so 10 rows make 30 bytes. The 7ULL keeps
    // the product in 64 bits, so a huge claimed size reaches the cap instead of wrapping round.
    const std::string rows(std::min(((width + 7ULL) / 8 + 1) * height, mostBytes), '\0');
    return "\x89PNG\r\n\x1A\n" +
           PngChunk("IHDR", BigEndian(U32(width)) + BigEndian(U32(height)) + "\1\0\0\0\0"s) +
           PngChunk("IDAT", wire::Packed(rows).substr(1)) + PngChunk("IEND", "");
}

// A 40-byte BITMAPINFOHEADER with a palette of four bytes to the colour after it. 3780 pixels to
// the metre is 96 to the inch.
std::string DibHeader(uint32_t width, uint32_t height, uint32_t bits, uint32_t compression, uint32_t colors) {
    return U32(40) + U32(width) + U32(height) + U16(1) + U16(bits) + U32(compression) + U32(0) + U32(3780) +
           U32(3780) + U32(colors) + U32(0) + std::string(4 * colors, '\x40');
}

// The file header takes 14 bytes, so with a plain 40-byte DIB header the pixels start at 54.
std::string Bmp(const std::string& header, const std::string& pixels) {
    return "BM" + U32(14 + header.size() + pixels.size()) + U32(0) + U32(14 + header.size()) + header +
           pixels;
}

// The size is written twice, for the logical screen and for the one image. The image data stays
// the same few bytes however large that size is.
std::string Gif(uint32_t width, uint32_t height) {
    const std::string size = U16(width) + U16(height);
    return "GIF89a" + size + "\x80\0\0\0\0\0\xFF\xFF\xFF,"s + U32(0) + size + "\0\2\2\x44\1\0;"s;
}

// Grey, with one code in each of its two tables.
std::string Jpeg(uint32_t width, uint32_t height) {
    const auto segment = [](char marker, const std::string& data) {
        // The length counts its own two bytes but not the marker: a Huffman table of 18 bytes is
        // written as 20.
        return "\xFF"s + marker + BigEndian(U16(data.size() + 2)) + data;
    };
    // Sixteen counts, of which only the one for 1-bit codes is not zero, then the symbol 0. A
    // block thus takes two zero bits, one from each table, and the 64 zero bytes of the scan are
    // enough for 256 blocks.
    const std::string oneCode = '\1' + std::string(16, '\0');
    return "\xFF\xD8" + segment('\xE0', "JFIF\0\1\1\1\0\x60\0\x60\0\0"s) +
           segment('\xDB', '\0' + std::string(64, '\1')) +
           segment('\xC0', '\x08' + BigEndian(U16(height)) + BigEndian(U16(width)) + "\1\1\x11\0"s) +
           segment('\xC4', '\0' + oneCode) + segment('\xC4', '\x10' + oneCode) +
           segment('\xDA', "\1\1\0\0\x3F\0"s) + std::string(64, '\0') + "\xFF\xD9";
}

// Grey, in one strip.
std::string Tiff(uint32_t width, uint32_t height) {
    // In ascending order, as TIFF asks. The strip starts at 8, right behind the file header, and
    // its length stays kMostPixelBytes whatever the width and height say.
    const std::pair<uint32_t, uint32_t> tags[] = {{256, width}, {257, height}, {258, 8},
                                                  {259, 1},     {262, 1},      {273, 8},
                                                  {277, 1},     {278, height}, {279, kMostPixelBytes}};
    std::string file = "II*\0"s + U32(8 + kMostPixelBytes) + std::string(kMostPixelBytes, '\x40');
    file += U16(std::size(tags));
    for (const auto& [tag, value] : tags) file += U16(tag) + U16(4) + U32(1) + U32(value);
    return file + U32(0);
}

// The directory and its one entry take 6 + 16 bytes, hence the image offset of 22. The entry says
// 16 x 16 whatever size the image itself claims.
std::string Icon(const std::string& image) {
    return U16(0) + U16(1) + U16(1) + "\x10\x10\0\0"s + U16(1) + U16(32) + U32(image.size()) + U32(22) +
           image;
}

// One rectangle, on a device with four pixels to the millimetre.
std::string Emf(uint32_t width, uint32_t height) {
    const auto box = [](uint32_t right, uint32_t bottom) {
        return U32(0) + U32(0) + U32(right) + U32(bottom);
    };
    const std::string records =
        U32(43) + U32(24) + box(width, height) + U32(14) + U32(20) + U32(0) + U32(16) + U32(20);
    // The header takes 88 bytes. A pixel is a quarter of a millimetre, or 25 of the frame's
    // hundredths, so a width of 40 gives a frame of 1000.
    return U32(1) + U32(88) + box(width, height) + box(width * 25, height * 25) + " EMF" + U32(0x10000) +
           U32(88 + records.size()) + U32(3) + U32(1) + U32(0) + U32(0) + U32(0) + U32(1600) + U32(1000) +
           U32(400) + U32(250) + records;
}

std::string Wmf(uint32_t width, uint32_t height) {
    constexpr uint32_t kUnitsPerInch = 96;
    // The XOR of the words before it; those that are zero change nothing and are left out.
    const uint32_t sum = 0xCDD7 ^ 0x9AC6 ^ width ^ height ^ kUnitsPerInch;
    // Sizes here are in 16-bit words: 9 for the header, 7 for the rectangle and 3 for the end
    // record make the 19.
    return U32(0x9AC6CDD7) + U16(0) + U32(0) + U16(width) + U16(height) + U16(kUnitsPerInch) + U32(0) +
           U16(sum) + U16(1) + U16(9) + U16(0x300) + U32(19) + U16(0) + U32(7) + U16(0) + U32(7) +
           U16(0x41B) + U16(height) + U16(width) + U32(0) + U32(3) + U16(0);
}

}  // namespace

std::string PictureClaiming(PictureFormat format, uint32_t width, uint32_t height) {
    const std::string pixels(kMostPixelBytes, '\x40');
    switch (format) {
    case PictureFormat::Bmp: return Bmp(DibHeader(width, height, 24, 0, 0), pixels);
    // The four bytes are one run of a single pixel and the end-of-bitmap mark, so the rest of the
    // claimed picture has no data.
    case PictureFormat::RunLengthBmp: return Bmp(DibHeader(width, height, 8, 1, 2), "\1\1\0\1"s);
    case PictureFormat::Gif: return Gif(width, height);
    case PictureFormat::Jpeg: return Jpeg(width, height);
    case PictureFormat::Tiff: return Tiff(width, height);
    // An icon's DIB states twice the height, because it counts the mask along with the colours.
    case PictureFormat::Icon: return Icon(DibHeader(width, height * 2, 32, 0, 0) + pixels);
    case PictureFormat::PngIcon: return Icon(Png(width, height, kMostPixelBytes));
    case PictureFormat::Emf: return Emf(width, height);
    case PictureFormat::Wmf: return Wmf(width, height);
    default: return Png(width, height, kMostPixelBytes);
    }
}

std::string WholePng(uint32_t width, uint32_t height) {
    return Png(width, height, UINT32_MAX);
}

// Puts the records ahead of the file's own rectangle and corrects the header to match. The 3
// stands for the header, the rectangle and the end record; `count` must be the number of records
// in the string.
std::string EmfWithRecord(const std::string& records, uint16_t handles, uint32_t count) {
    std::string file = Emf(10, 10);
    return file.replace(48, 8, U32(file.size() + records.size()) + U32(3 + count))
        .replace(56, 2, U16(handles))
        .insert(88, records);
}

// The string is counted as if it were one record, so with several in it the largest size comes out
// too high, but not too low. A record of 20 bytes gives 29 words in all and a largest record of
// 10.
std::string WmfWithRecord(const std::string& records, uint16_t objects) {
    constexpr size_t kWordsAt = 28;
    constexpr size_t kObjectsAt = 32;
    constexpr size_t kLargestRecordAt = 34;
    constexpr uint32_t kWordsWithoutRecords = 19;
    constexpr uint32_t kLargestOwnRecord = 7;
    std::string file = Wmf(10, 10);
    return file.insert(kWmfRecordAt, records)
        .replace(kWordsAt, 4, U32(kWordsWithoutRecords + records.size() / 2))
        .replace(kObjectsAt, 2, U16(objects))
        .replace(kLargestRecordAt, 4, U32(std::max<uint32_t>(kLargestOwnRecord, records.size() / 2)));
}

std::string EmfWithRecordSize(uint32_t size) {
    constexpr size_t kSecondRecordAt = 88;
    constexpr uint32_t kSetViewportOrigin = 12;
    constexpr uint32_t kEnd = 14;
    // The first record really takes 16 bytes, whatever `size` says, and the header's totals count
    // those real bytes. Only this one field is then wrong when another size is given.
    const std::string records = U32(kSetViewportOrigin) + U32(size) + U32(0) + U32(0) + U32(kEnd) + U32(20) +
                                U32(0) + U32(16) + U32(20);
    std::string file = Emf(10, 10);
    return file.replace(48, 8, U32(kSecondRecordAt + records.size()) + U32(3))
        .replace(kSecondRecordAt, 44, records);
}

// EMF+ records travel inside a GDI comment that begins with "EMF+", led by a header record of 28
// bytes. The length of `plus` must be a multiple of four, which PlusRecord sees to, or the records
// behind the comment lose their alignment.
std::string EmfWithPlusRecords(const std::string& plus) {
    const std::string header =
        U16(0x4001) + U16(0) + U32(28) + U32(16) + U32(0xDBC01002) + U32(0) + U32(96) + U32(96);
    const std::string data = "EMF+" + header + plus;
    const std::string record = U32(EMR_GDICOMMENT) + U32(12 + data.size()) + U32(data.size()) + data;
    return EmfWithRecord(record);
}

std::string PlusRecord(uint16_t type, uint16_t flags, std::string data) {
    // Both sizes are taken after the padding: 5 bytes of data become 8, in a record of 20.
    data.resize((data.size() + 3) / 4 * 4, '\0');
    return U16(type) + U16(flags) + U32(12 + data.size()) + U32(data.size()) + data;
}

std::string Float(float value) {
    return U32(std::bit_cast<uint32_t>(value));
}

namespace {

// Where the header's bounds end, and their last unit.
constexpr size_t kBoundsEndAt = 16;
// The bounds include their last unit, so 0 to 99 spans 100 units.
constexpr int32_t kLastUnit = 99;

}  // namespace

// The corners step through 5 columns and 7 rows, so positions repeat after 35 rectangles and
// larger ones overlap heavily. With the flag set, the first word of the data is a colour and not
// the number of a brush object.
std::string EmfFillingRectangles(uint32_t count, int32_t width, int32_t height) {
    constexpr uint16_t kFillRects = 0x400A;
    constexpr uint16_t kSolidColour = 0x8000;
    std::string rects;
    for (uint32_t i = 0; i < count; ++i)
        rects += Float(static_cast<float>(i % 5)) + Float(static_cast<float>(i % 7)) +
                 Float(static_cast<float>(width)) + Float(static_cast<float>(height));
    return EmfWithPlusRecords(PlusRecord(kFillRects, kSolidColour, U32(0) + U32(count) + rects))
        .replace(kBoundsEndAt, 8, U32(kLastUnit) + U32(kLastUnit));
}

std::string EmfFillingPolygons(uint32_t count, int32_t width, int32_t height) {
    std::string counts;
    std::string points;
    for (uint32_t i = 0; i < count; ++i) {
        const auto x = static_cast<int32_t>(i % 5);
        const auto y = static_cast<int32_t>(i % 7);
        counts += U32(4);
        points += U32(x) + U32(y) + U32(x + width) + U32(y) + U32(x + width) + U32(y + height) + U32(x) +
                  U32(y + height);
    }
    // The bounds, the number of polygons and the total of points come first, then each polygon's
    // count, then the points. Two polygons make 24 + 2 * 36 = 96 bytes, in a record of 104.
    const std::string fields =
        U32(0) + U32(0) + U32(kLastUnit) + U32(kLastUnit) + U32(count) + U32(count * 4) + counts + points;
    return EmfWithRecord(U32(EMR_POLYPOLYGON) + U32(8 + fields.size()) + fields)
        .replace(kBoundsEndAt, 8, U32(kLastUnit) + U32(kLastUnit));
}

// Formats with an offset or a length get one of 8 MiB, far beyond a file of a few kilobytes. In
// the metafiles a record claims size 0 instead, so a reader that steps by it would not move on.
// Formats without a case come back unchanged.
std::string PicturePointingPastItsEnd(PictureFormat format) {
    constexpr uint32_t kFarAway = 0x00800000;
    constexpr size_t kBmpPixelOffsetAt = 10;
    constexpr size_t kTiffDirectoryAt = 4;
    constexpr size_t kPngDataLengthAt = 33;
    std::string file = PictureClaiming(format, 32, 24);
    switch (format) {
    case PictureFormat::Bmp: return file.replace(kBmpPixelOffsetAt, 4, U32(kFarAway));
    case PictureFormat::Tiff: return file.replace(kTiffDirectoryAt, 4, U32(kFarAway));
    case PictureFormat::Png: return file.replace(kPngDataLengthAt, 4, BigEndian(U32(kFarAway)));
    case PictureFormat::Emf: return EmfWithRecordSize(0);
    case PictureFormat::Wmf: return file.replace(kWmfRecordAt, 4, U32(0));
    default: return file;
    }
}

namespace {

// On a 40 x 30 picture, red everywhere but a white band at the bottom. Its bitmap is 2 x 2 pixels, stretched
// and as a pattern. This version of the 16-bit recorder writes a stretched bitmap without its pixels.
void RecordEverything(HDC dc, bool stretched) {
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    const HGDIOBJ oldBrush = SelectObject(dc, red);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, 0, 0, 40, 30);
    Ellipse(dc, 2, 2, 10, 10);
    const POINT points[] = {{1, 1}, {20, 5}, {5, 20}};
    Polygon(dc, points, 3);
    Polyline(dc, points, 3);
    const HRGN region = CreateRectRgn(10, 10, 20, 20);
    FillRgn(dc, region, red);
    DeleteObject(region);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    TextOutW(dc, 2, 2, L"ab", 2);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB};
    // A 32-bit DIB pixel has red in its third byte, so red is 0xFF0000 here, though RGB(255, 0, 0)
    // is 0x0000FF.
    const uint32_t pixels[] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
    if (stretched) StretchDIBits(dc, 20, 0, 20, 20, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    // The brush takes a packed DIB, whose pixels must follow the header directly.
    struct {
        BITMAPINFOHEADER header;
        uint32_t pixels[4];
    } packed = {info.bmiHeader, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}};
    const HBRUSH pattern = CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
    const HGDIOBJ oldPattern = SelectObject(dc, pattern);
    PatBlt(dc, 20, 0, 20, 20, PATCOPY);
    SelectObject(dc, oldPattern);
    DeleteObject(pattern);
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT band = {0, 25, 40, 30};
    FillRect(dc, &band, white);
    // The DC must let go of the brush and pen before they can be deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(white);
    DeleteObject(red);
    DeleteObject(pen);
}

}  // namespace

// The squares only add records: they stay inside the 40 x 30 picture, as the last corner is at
// most 35 + 4 = 39 across and 25 + 4 = 29 down. At 96 pixels to the inch the frame is 1058 x 793.
std::string RecordedEmf(int squares) {
    const HDC screen = GetDC(nullptr);
    // In hundredths of a millimetre, for 40 x 30 pixels of the screen.
    const RECT frame = {0, 0, 40 * 2540 / GetDeviceCaps(screen, LOGPIXELSX),
                        30 * 2540 / GetDeviceCaps(screen, LOGPIXELSY)};
    const HDC dc = CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
    ReleaseDC(nullptr, screen);
    RecordEverything(dc, true);
    for (int i = 0; i < squares; ++i) Rectangle(dc, i % 36, i % 26, i % 36 + 4, i % 26 + 4);
    const HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    // Without a buffer the call only returns the size needed.
    std::string bytes(GetEnhMetaFileBits(metafile, 0, nullptr), '\0');
    GetEnhMetaFileBits(metafile, bytes.size(), reinterpret_cast<BYTE*>(bytes.data()));
    DeleteEnhMetaFile(metafile);
    return bytes;
}

std::string RecordedWmf() {
    const HDC dc = CreateMetaFileW(nullptr);
    // This recorder takes no frame, so the window's extent has to carry the picture's 40 x 30
    // units.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 40, 30, nullptr);
    RecordEverything(dc, false);
    const HMETAFILE metafile = CloseMetaFile(dc);
    std::string bytes(GetMetaFileBitsEx(metafile, 0, nullptr), '\0');
    GetMetaFileBitsEx(metafile, bytes.size(), bytes.data());
    DeleteMetaFile(metafile);
    // Its box is 40 x 30 units at 96 to the inch. The sum is of the ten words before it.
    constexpr uint16_t kUnitsPerInch = 96;
    const uint16_t sum = 0xCDD7 ^ 0x9AC6 ^ 40 ^ 30 ^ kUnitsPerInch;
    // GDI returns the metafile without this 22-byte placeable header, so it is put in front.
    return U32(0x9AC6CDD7) + U16(0) + U16(0) + U16(0) + U16(40) + U16(30) + U16(kUnitsPerInch) + U32(0) +
           U16(sum) + bytes;
}
