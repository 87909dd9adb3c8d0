#include "support/picture_bytes.h"

#include <zlib.h>

#include <algorithm>

#include "support/doc_frames.h"

using namespace std::string_literals;
using wire::U16;
using wire::U32;

namespace {

constexpr uint32_t kMostPixelBytes = 4096;

std::string BigEndian(std::string bytes) {
    std::ranges::reverse(bytes);
    return bytes;
}

std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    return BigEndian(U32(data.size())) + body + BigEndian(U32(sum));
}

// One bit to the pixel. Each row begins with its filter.
std::string Png(uint32_t width, uint32_t height, uint64_t mostBytes) {
    const std::string rows(std::min(((width + 7ULL) / 8 + 1) * height, mostBytes), '\0');
    return "\x89PNG\r\n\x1A\n" +
           PngChunk("IHDR", BigEndian(U32(width)) + BigEndian(U32(height)) + "\1\0\0\0\0"s) +
           PngChunk("IDAT", wire::Packed(rows).substr(1)) + PngChunk("IEND", "");
}

std::string DibHeader(uint32_t width, uint32_t height, uint32_t bits, uint32_t compression, uint32_t colors) {
    return U32(40) + U32(width) + U32(height) + U16(1) + U16(bits) + U32(compression) + U32(0) + U32(3780) +
           U32(3780) + U32(colors) + U32(0) + std::string(4 * colors, '\x40');
}

std::string Bmp(const std::string& header, const std::string& pixels) {
    return "BM" + U32(14 + header.size() + pixels.size()) + U32(0) + U32(14 + header.size()) + header +
           pixels;
}

std::string Gif(uint32_t width, uint32_t height) {
    const std::string size = U16(width) + U16(height);
    return "GIF89a" + size + "\x80\0\0\0\0\0\xFF\xFF\xFF,"s + U32(0) + size + "\0\2\2\x44\1\0;"s;
}

// Grey, with one code in each of its two tables.
std::string Jpeg(uint32_t width, uint32_t height) {
    const auto segment = [](char marker, const std::string& data) {
        return "\xFF"s + marker + BigEndian(U16(data.size() + 2)) + data;
    };
    const std::string oneCode = '\1' + std::string(16, '\0');
    return "\xFF\xD8" + segment('\xE0', "JFIF\0\1\1\1\0\x60\0\x60\0\0"s) +
           segment('\xDB', '\0' + std::string(64, '\1')) +
           segment('\xC0', '\x08' + BigEndian(U16(height)) + BigEndian(U16(width)) + "\1\1\x11\0"s) +
           segment('\xC4', '\0' + oneCode) + segment('\xC4', '\x10' + oneCode) +
           segment('\xDA', "\1\1\0\0\x3F\0"s) + std::string(64, '\0') + "\xFF\xD9";
}

// Grey, in one strip.
std::string Tiff(uint32_t width, uint32_t height) {
    const std::pair<uint32_t, uint32_t> tags[] = {{256, width}, {257, height}, {258, 8},
                                                  {259, 1},     {262, 1},      {273, 8},
                                                  {277, 1},     {278, height}, {279, kMostPixelBytes}};
    std::string file = "II*\0"s + U32(8 + kMostPixelBytes) + std::string(kMostPixelBytes, '\x40');
    file += U16(std::size(tags));
    for (const auto& [tag, value] : tags) file += U16(tag) + U16(4) + U32(1) + U32(value);
    return file + U32(0);
}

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
    return U32(1) + U32(88) + box(width, height) + box(width * 25, height * 25) + " EMF" + U32(0x10000) +
           U32(88 + records.size()) + U32(3) + U32(1) + U32(0) + U32(0) + U32(0) + U32(1600) + U32(1000) +
           U32(400) + U32(250) + records;
}

std::string Wmf(uint32_t width, uint32_t height) {
    constexpr uint32_t kUnitsPerInch = 96;
    const uint32_t sum = 0xCDD7 ^ 0x9AC6 ^ width ^ height ^ kUnitsPerInch;
    return U32(0x9AC6CDD7) + U16(0) + U32(0) + U16(width) + U16(height) + U16(kUnitsPerInch) + U32(0) +
           U16(sum) + U16(1) + U16(9) + U16(0x300) + U32(19) + U16(0) + U32(7) + U16(0) + U32(7) +
           U16(0x41B) + U16(height) + U16(width) + U32(0) + U32(3) + U16(0);
}

}  // namespace

std::string PictureClaiming(PictureFormat format, uint32_t width, uint32_t height) {
    const std::string pixels(kMostPixelBytes, '\x40');
    switch (format) {
    case PictureFormat::Bmp: return Bmp(DibHeader(width, height, 24, 0, 0), pixels);
    case PictureFormat::RunLengthBmp: return Bmp(DibHeader(width, height, 8, 1, 2), "\1\1\0\1"s);
    case PictureFormat::Gif: return Gif(width, height);
    case PictureFormat::Jpeg: return Jpeg(width, height);
    case PictureFormat::Tiff: return Tiff(width, height);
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
    default: return file;
    }
}
