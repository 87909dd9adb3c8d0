#include "board/objects/picture_size.h"

#include <algorithm>

#include "classlib/gdi.h"
#include "classlib/gdi_plus.h"

namespace {

// Up to this much above the screen's resolution, a picture keeps its pixel size.
constexpr double kResolutionTolerance = 1.25;
constexpr SIZE kFallbackSize = {400, 300};

LONG ToScreenPixels(UINT pixels, double resolution, double screenResolution, LONG fallback) {
    if (!(resolution > 0)) return fallback;
    const double length = (screenResolution * pixels + resolution / 2) / resolution;
    return length >= 1 ? static_cast<LONG>(std::min<double>(length, LONG_MAX)) : fallback;
}

}  // namespace

SIZE ImageSizeForScreen(Gdiplus::Image& image) {
    const CClientDC screen(nullptr);
    const int screenX = GetDeviceCaps(screen, LOGPIXELSX);
    const int screenY = GetDeviceCaps(screen, LOGPIXELSY);
    if (screenX * kResolutionTolerance >= image.GetHorizontalResolution()) {
        return {static_cast<LONG>(image.GetWidth()), static_cast<LONG>(image.GetHeight())};
    }
    return {ToScreenPixels(image.GetWidth(), image.GetHorizontalResolution(), screenX, kFallbackSize.cx),
            ToScreenPixels(image.GetHeight(), image.GetVerticalResolution(), screenY, kFallbackSize.cy)};
}

std::optional<SIZE> GetPictureFileSize(const std::wstring& path) {
    Gdiplus::Image image(path.c_str(), TRUE);
    if (image.GetLastStatus() != Gdiplus::Ok) return std::nullopt;
    return ImageSizeForScreen(image);
}
