#include "board/objects/picture_size.h"

#include <algorithm>

#include "board/objects/picture_header.h"
#include "classlib/file.h"
#include "classlib/gdi.h"
#include "classlib/gdi_plus.h"

namespace {

// Up to this much above the screen's resolution, a picture keeps its pixel size.
constexpr double kResolutionTolerance = 1.25;
constexpr SIZE kFallbackSize = {400, 300};
constexpr uint64_t kMaxFileBytes = 256 << 20;

LONG ToScreenPixels(UINT pixels, double resolution, double screenResolution, LONG fallback) {
    if (!(resolution > 0)) return fallback;
    const double length = (screenResolution * pixels + resolution / 2) / resolution;
    return length >= 1 ? static_cast<LONG>(std::min<double>(length, LONG_MAX)) : fallback;
}

// Reads all of the file only when it begins like a picture: a board file is asked about too.
bool IsTooLargeToDecode(const std::wstring& path) {
    CFile file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    std::vector<uint8_t> bytes(4);
    if (!file.Read(bytes.data(), bytes.size()) || !IsRasterPicture(bytes)) return false;

    const uint64_t length = file.GetLength().value_or(UINT64_MAX);
    if (length > kMaxFileBytes) return true;
    bytes.resize(static_cast<size_t>(length));
    return !file.Seek(0) || !file.Read(bytes.data(), bytes.size()) ||
           CountClaimedPixels(bytes) > kMaxPicturePixels;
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
    if (IsTooLargeToDecode(path)) return std::nullopt;
    Gdiplus::Image image(path.c_str(), TRUE);
    if (image.GetLastStatus() != Gdiplus::Ok) return std::nullopt;
    return ImageSizeForScreen(image);
}
