#include "board/document/tiff_file.h"

#include <tiffio.h>

#include <algorithm>

#include "board/document/dib_reader.h"

namespace {

constexpr int kSamplesPerPixel = 3;
constexpr int kBitsPerSample = 8;

void SwapRedAndBlue(std::span<uint8_t> pixels) {
    for (size_t i = 0; i < pixels.size(); i += kSamplesPerPixel) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace

uint64_t TiffWriter::GetPageBytes(SIZE size) {
    constexpr uint64_t kDirectoryBytes = 512;  // The file header, the tags and the resolutions, with room.
    constexpr uint64_t kRowPlaceBytes = 2 * sizeof(uint32_t);  // Its offset and its length.
    const uint64_t rowBytes = uint64_t{kSamplesPerPixel} * size.cx;
    return kDirectoryBytes + (rowBytes + kRowPlaceBytes) * size.cy;
}

TiffWriter::TiffWriter(const std::wstring& path) : m_tiff(TIFFOpenW(path.c_str(), "w")) {}

TiffWriter::~TiffWriter() {
    if (m_tiff) TIFFClose(m_tiff);
}

bool TiffWriter::AddPage(HBITMAP bitmap) {
    const SIZE size = GetBitmapSize(bitmap);
    return WriteTags(size) && WriteRows(bitmap, size) && TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, size.cy) &&
           TIFFWriteDirectory(m_tiff);
}

bool TiffWriter::WriteTags(SIZE size) {
    const CClientDC screen(nullptr);
    return TIFFSetField(m_tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
           TIFFSetField(m_tiff, TIFFTAG_XRESOLUTION,
                        static_cast<double>(GetDeviceCaps(screen, LOGPIXELSX))) &&
           TIFFSetField(m_tiff, TIFFTAG_YRESOLUTION,
                        static_cast<double>(GetDeviceCaps(screen, LOGPIXELSY))) &&
           TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, size.cx) &&
           TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, size.cy) &&
           TIFFSetField(m_tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
           TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
           TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, kSamplesPerPixel) &&
           TIFFSetField(m_tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, kBitsPerSample) &&
           TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, 1);
}

// A bitmap's rows run upwards and a TIFF's downwards.
bool TiffWriter::WriteRows(HBITMAP bitmap, SIZE size) {
    DibReader pixels(bitmap, kSamplesPerPixel * kBitsPerSample);
    const size_t usedBytes = static_cast<size_t>(size.cx) * kSamplesPerPixel;
    for (int written = 0; written < size.cy;) {
        const int remaining = size.cy - written;
        const int count = std::min(pixels.GetBandRows(), remaining);
        const auto band = pixels.ReadRows(remaining - count, count);
        if (band.empty()) return false;
        for (int i = count - 1; i >= 0; --i) {
            const auto row = band.subspan(i * pixels.GetRowBytes(), usedBytes);
            SwapRedAndBlue(row);
            if (TIFFWriteScanline(m_tiff, row.data(), written++, 0) != 1) return false;
        }
    }
    return true;
}
