// Writes a bitmap as an uncompressed BMP file of the bitmap's own depth.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/file.h"

// The bitmap must not be selected into a device context. A short write fails.
[[nodiscard]] bool WriteBmp(HBITMAP bitmap, CFile& file);
// Replaces what is at the path, and leaves no file there when it fails after that.
[[nodiscard]] bool WriteBmpFile(HBITMAP bitmap, const std::wstring& path);
// What WriteBmp makes of a bitmap of that size that is compatible with the screen.
uint64_t GetScreenBmpFileBytes(SIZE size);
