#include "board/objects/picture_size.h"

#include <algorithm>

#include "board/objects/picture_formats/picture_formats.h"
#include "classlib/file.h"
#include "classlib/gdi.h"
#include "classlib/gdi_plus.h"
#include "classlib/memory_stream.h"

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

// Nothing when the file cannot be read whole, or is too large to be a picture worth decoding. A board
// file is asked about too, so only one that begins like a picture is read on.
std::optional<std::vector<uint8_t>> ReadPictureFile(const std::wstring& path) {
    CFile file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    const uint64_t length = file.GetLength().value_or(UINT64_MAX);
    if (length > kMaxFileBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(length, kPictureStartBytes)));
    if (!file.Read(bytes.data(), bytes.size()) || !IsPictureStart(bytes)) return std::nullopt;
    const size_t start = bytes.size();
    bytes.resize(static_cast<size_t>(length));
    if (!file.Read(bytes.data() + start, bytes.size() - start)) return std::nullopt;
    return bytes;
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
    auto bytes = ReadPictureFile(path);
    if (!bytes || !PriceDecoding(*bytes)) return std::nullopt;
    // The stream takes the bytes as they were read, so that the file is held once.
    const ComPtr<IStream> stream =
        CreateMemoryStream(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)));
    if (!stream) return std::nullopt;
    Gdiplus::Image image(stream.Get(), TRUE);
    if (image.GetLastStatus() != Gdiplus::Ok) return std::nullopt;
    return ImageSizeForScreen(image);
}
