// Saves a bitmap as a PNG file.
#pragma once

#include <filesystem>

#include "classlib/gdi.h"
#include "classlib/gdi_plus.h"

// GDI+ must be running, and the bitmap must not be selected into a device context while GDI+
// copies it.
inline bool SavePng(const CBitmap& bitmap, const std::filesystem::path& path) {
    constexpr CLSID kPngEncoder = {
        0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    return Gdiplus::Bitmap(bitmap.Get(), nullptr).Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}
