/*
 * Makes a smaller copy of a bitmap by replacing square blocks of pixels with their mean. Either
 * factor function chooses the side of a block, which MakeReducedPicture then takes as its factor.
 * It reads the picture one strip of blocks at a time and writes one row of the copy for each, so
 * the whole picture is never held in a second buffer.
 */
#include "board/objects/reduced_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kMaxReducedPixels = 1 << 22;
// Below this a picture is drawn whole: a copy would save less than it costs to keep.
constexpr int64_t kLeastReducedPixels = 1 << 16;
constexpr int kMostFactor = 1 << 16;  // A picture has fewer pixels across and down.
constexpr Gdiplus::PixelFormat kFormat = PixelFormat32bppARGB;

// The user buffer flag makes GDI+ use `pixels` itself: a read fills it in LockBits, and a write
// takes it into the bitmap in UnlockBits. It must hold Width * Height values.
bool CopyRows(Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& rows, UINT mode, Gdiplus::ARGB* pixels) {
    Gdiplus::BitmapData data{static_cast<UINT>(rows.Width), static_cast<UINT>(rows.Height),
                             rows.Width * INT{sizeof(Gdiplus::ARGB)}, kFormat, pixels};
    return bitmap.LockBits(&rows, mode | Gdiplus::ImageLockModeUserInputBuf, kFormat, &data) == Gdiplus::Ok &&
           bitmap.UnlockBits(&data) == Gdiplus::Ok;
}

// Colours count by their opacity, so that what cannot be seen tints nothing.
Gdiplus::ARGB MeanOf(const Gdiplus::ARGB* corner, size_t side, size_t stride) {
    uint32_t alpha = 0;
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    for (size_t y = 0; y < side; ++y) {
        for (size_t x = 0; x < side; ++x) {
            const uint32_t pixel = corner[y * stride + x];
            const uint32_t weight = pixel >> 24;
            alpha += weight;
            red += weight * (pixel >> 16 & 0xFF);
            green += weight * (pixel >> 8 & 0xFF);
            blue += weight * (pixel & 0xFF);
        }
    }
    // A wholly clear block would otherwise divide by zero below.
    if (alpha == 0) return 0;
    // One opaque red pixel among three clear ones gives alpha 255 / 4 = 63 and red 65025 / 255 =
    // 255: a faint but pure red.
    return Gdiplus::Color::MakeARGB(alpha / (side * side), red / alpha, green / alpha, blue / alpha);
}

}  // namespace

int GetReductionFactor(SIZE size) {
    // 10000 by 5000 is 11.9 times the bound, whose root is 3.45, so the factor is 4.
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(size.cx) * size.cy / kMaxReducedPixels)));
}

int GetReductionFactorFor(SIZE size, SIZE target) {
    if (int64_t{size.cx} * size.cy < kLeastReducedPixels) return 1;
    const LONG across = std::max(target.cx, LONG{1});
    const LONG down = std::max(target.cy, LONG{1});
    int factor = 1;
    // 4000 by 3000 for a target of 900 by 700 gives 4, as 8 would leave only 500 across.
    while (factor < kMostFactor && size.cx / (2 * factor) >= across && size.cy / (2 * factor) >= down) {
        factor *= 2;
    }
    return factor;
}

std::unique_ptr<Gdiplus::Bitmap> MakeReducedPicture(Gdiplus::Bitmap& picture, int factor) {
    // The division drops what does not fill a block: 1003 pixels at factor 4 make 250, and the
    // last three columns are not read.
    const auto width = static_cast<INT>(picture.GetWidth()) / factor;
    const auto height = static_cast<INT>(picture.GetHeight()) / factor;
    auto reduced = std::make_unique<Gdiplus::Bitmap>(width, height, kFormat);
    if (!reduced || reduced->GetLastStatus() != Gdiplus::Ok) return nullptr;

    const size_t side = factor;
    std::vector<Gdiplus::ARGB> row(width);
    std::vector<Gdiplus::ARGB> strip(row.size() * side * side);
    for (INT y = 0; y < height; ++y) {
        const Gdiplus::Rect rows(0, y * factor, width * factor, factor);
        if (!CopyRows(picture, rows, Gdiplus::ImageLockModeRead, strip.data())) return nullptr;
        for (size_t x = 0; x < row.size(); ++x) row[x] = MeanOf(&strip[x * side], side, row.size() * side);
        if (!CopyRows(*reduced, {0, y, width, 1}, Gdiplus::ImageLockModeWrite, row.data())) return nullptr;
    }
    return reduced;
}
