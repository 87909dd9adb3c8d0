/*
 * Turns a GDI bitmap into a headered pixel file, streaming it through a DibReader instead of
 * holding all the rows at once. The colour depth is chosen first, then one row is read so that the
 * colour table exists, then the headers go out, then the rows band by band from the lowest up. The
 * size estimate repeats the same depth and row arithmetic without touching a bitmap.
 */
#include "board/document/bmp_file.h"

#include <algorithm>

#include "board/document/dib_reader.h"

namespace {

constexpr WORD kBmpFileType = 0x4D42;  // "BM"

constexpr WORD kMaxTableDepth = 8;

// Rounds up to a depth that the format knows: 12 bits become 16, and anything above 24 becomes 32.
WORD FileDepthOf(int bitsPerPixel) {
    for (const WORD depth : {1, 4, 8, 16, 24}) {
        if (bitsPerPixel <= depth) return depth;
    }
    return 32;
}

bool WriteHeaders(const DibReader& pixels, CFile& file) {
    const BITMAPINFOHEADER& info = pixels.GetHeader();
    const auto colors = pixels.GetColorTable();
    BITMAPFILEHEADER header{};
    header.bfType = kBmpFileType;
    header.bfOffBits = sizeof(header) + sizeof(info) + info.biClrUsed * sizeof(RGBQUAD);
    header.bfSize = header.bfOffBits + info.biSizeImage;
    return file.Write(&header, sizeof(header)) && file.Write(&info, sizeof(info)) &&
           file.Write(colors.data(), colors.size_bytes());
}

// GDI and GDI+ leave different values in the fourth byte, which some viewers then take for transparency.
void ClearUnusedBytes(std::span<uint8_t> pixels) {
    for (size_t i = offsetof(RGBQUAD, rgbReserved); i < pixels.size(); i += sizeof(RGBQUAD)) pixels[i] = 0;
}

}  // namespace

bool WriteBmp(HBITMAP bitmap, CFile& file) {
    BITMAP description{};
    if (!GetObjectW(bitmap, sizeof(description), &description)) return false;
    DibReader pixels(bitmap, FileDepthOf(description.bmPlanes * description.bmBitsPixel));
    // This one-row read fills the colour table that WriteHeaders copies out, so it must come
    // first. It also shows an unreadable bitmap before anything is written.
    if (pixels.ReadRows(0, 1).empty() || !WriteHeaders(pixels, file)) return false;

    const int height = pixels.GetHeader().biHeight;
    for (int row = 0; row < height; row += pixels.GetBandRows()) {
        const auto band = pixels.ReadRows(row, std::min(pixels.GetBandRows(), height - row));
        if (pixels.GetHeader().biBitCount == 32) ClearUnusedBytes(band);
        if (band.empty() || !file.Write(band.data(), band.size())) return false;
    }
    return true;
}

bool WriteBmpFile(HBITMAP bitmap, const std::wstring& path) {
    CFile file = CFile::CreateAlways(path);
    if (!file) return false;
    if (WriteBmp(bitmap, file)) return true;
    // The handle is closed first, because an open one can keep the path from being deleted.
    file.Close();
    DeleteFileW(path.c_str());
    return false;
}

uint64_t GetScreenBmpFileBytes(SIZE size) {
    const CDC screen = CDC::Display();
    const WORD depth = FileDepthOf(GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL));
    const uint64_t colors = depth <= kMaxTableDepth ? (uint64_t{1} << depth) * sizeof(RGBQUAD) : 0;
    // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which gives 16 bytes.
    const uint64_t rowBytes = (uint64_t{depth} * size.cx + 31) / 32 * 4;
    return sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + colors + rowBytes * size.cy;
}
