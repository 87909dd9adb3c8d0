// Pixels to draw on and to look at.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "classlib/gdi.h"

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

class Canvas {
public:
    explicit Canvas(SIZE size, COLORREF color = kWhite);
    static Canvas Of(HBITMAP bitmap);
    // What the window's client area shows, once pending paints are done.
    static Canvas Of(HWND window);
    static Canvas OfScreen();
    static Canvas OfFile(const std::wstring& path);

    HDC Dc() const { return m_dc; }
    SIZE Size() const { return m_size; }
    COLORREF At(int x, int y) const;
    int Count(COLORREF color) const;
    // All pixels count as different when the sizes are. The tolerance is in levels of red, green or blue.
    int CountDifferences(const Canvas& other, int tolerance = 0) const;
    // As PNG, BMP or JPEG, by the extension.
    bool Save(const std::wstring& path) const;

private:
    static Canvas CopyOf(HDC dc, SIZE size);
    std::span<const uint32_t> Pixels() const;

    SIZE m_size;
    void* m_bits = nullptr;
    CBitmapDC m_dc;
};

inline void PrintTo(const POINT& point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}

inline void PrintTo(const SIZE& size, std::ostream* out) {
    *out << size.cx << " x " << size.cy;
}

inline void PrintTo(const RECT& rect, std::ostream* out) {
    *out << '(' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ')';
}
