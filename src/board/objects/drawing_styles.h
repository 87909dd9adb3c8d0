// What the stored style codes and colours mean to GDI and to GDI+.
#pragma once

#include <cstdint>
#include <optional>

#include "board/objects/geometry.h"
#include "classlib/gdi_plus.h"

inline constexpr BYTE kOpaque = 255;
inline constexpr BYTE kHalfTransparent = 128;
inline constexpr uint8_t kSolidBrushStyle = 0;

inline Gdiplus::Color ToColor(COLORREF color, BYTE alpha = kOpaque) {
    return {alpha, GetRValue(color), GetGValue(color), GetBValue(color)};
}

inline Gdiplus::Rect ToRect(const RECT& rect) {
    return {rect.left, rect.top, Extent(rect).cx, Extent(rect).cy};
}

// GDI has nothing for an unknown code, where GDI+ falls back to a solid line or a cross hatch.
std::optional<int> ToPenStyle(uint8_t lineStyle);
std::optional<int> ToHatch(uint8_t brushStyle);
Gdiplus::DashStyle ToDashStyle(uint8_t lineStyle);
Gdiplus::HatchStyle ToHatchStyle(uint8_t brushStyle);
