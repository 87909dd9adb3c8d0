// Fetches a bitmap's pixels a band at a time, so that a large page is never in memory twice.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "classlib/gdi.h"

class DibReader {
public:
    // The bitmap must not be selected into a device context.
    DibReader(HBITMAP bitmap, WORD bitsPerPixel);

    const BITMAPINFOHEADER& GetHeader() const { return m_header; }
    // Filled by the first read. Empty above 8 bits per pixel.
    std::span<const RGBQUAD> GetColorTable() const { return {m_info.colors, m_header.biClrUsed}; }
    size_t GetRowBytes() const { return m_rowBytes; }
    int GetBandRows() const { return m_bandRows; }

    // Padded rows, bottom-up, with row 0 the lowest of the bitmap. Good until the next read; empty on
    // failure.
    std::span<uint8_t> ReadRows(int first, int count);

private:
    struct Info {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    };

    HBITMAP m_bitmap;
    CClientDC m_screen{nullptr};
    BITMAPINFOHEADER m_header{};
    Info m_info{};  // GetDIBits writes to its header too, so that one is not what goes into files.
    size_t m_rowBytes = 0;
    int m_bandRows = 1;
    std::vector<uint8_t> m_band;
};
