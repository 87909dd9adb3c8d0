/*
 * Describes the bitmap once as bottom-up, uncompressed rows of the requested depth, then lets
 * GetDIBits convert one band per call into a buffer that is reused.
 */
#include "board/document/dib_reader.h"

#include <algorithm>

namespace {

constexpr size_t kBandBytes = size_t{1} << 20;
constexpr WORD kMaxPaletteBits = 8;

}  // namespace

DibReader::DibReader(HBITMAP bitmap, WORD bitsPerPixel) : m_bitmap(bitmap) {
    const SIZE size = GetBitmapSize(bitmap);
    m_rowBytes = static_cast<size_t>((int64_t{bitsPerPixel} * size.cx + 31) / 32 * 4);
    // A row of 4000 bytes gives bands of 262 rows; a row longer than a band still gets one.
    if (m_rowBytes > 0) m_bandRows = static_cast<int>(std::max<size_t>(kBandBytes / m_rowBytes, 1));

    m_header.biSize = sizeof(m_header);
    m_header.biWidth = size.cx;
    m_header.biHeight = size.cy;
    m_header.biPlanes = 1;
    m_header.biBitCount = bitsPerPixel;
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = static_cast<DWORD>(m_rowBytes * size.cy);
    m_header.biClrUsed = bitsPerPixel <= kMaxPaletteBits ? 1U << bitsPerPixel : 0;
}

std::span<uint8_t> DibReader::ReadRows(int first, int count) {
    m_band.resize(m_rowBytes * count);
    // Restored before each call, since GetDIBits may have changed the copy during the previous
    // one.
    m_info.header = m_header;
    auto* info = reinterpret_cast<BITMAPINFO*>(&m_info);
    if (GetDIBits(m_screen, m_bitmap, first, count, m_band.data(), info, DIB_RGB_COLORS) == 0) return {};
    return m_band;
}
