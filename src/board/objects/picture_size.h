// The size at which a picture goes onto a page.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace Gdiplus {
class Image;
}

// Its pixel size, reduced when its resolution is well above the screen's.
SIZE ImageSizeForScreen(Gdiplus::Image& image);
// Nothing when the file is no picture, or too large a one.
std::optional<SIZE> GetPictureFileSize(const std::wstring& path);
