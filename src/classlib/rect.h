// Sizes and comparisons for window rectangles. Page coordinates, which may be huge, have their own.
#pragma once

#include <windows.h>

constexpr int Width(const RECT& rect) {
    return rect.right - rect.left;
}

constexpr int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

constexpr SIZE SizeOf(const RECT& rect) {
    return {Width(rect), Height(rect)};
}

constexpr RECT RectAt(POINT corner, SIZE size) {
    return {corner.x, corner.y, corner.x + size.cx, corner.y + size.cy};
}

// The signed coordinates in a mouse message.
constexpr POINT PointFromLParam(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

constexpr bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

constexpr bool operator==(const SIZE& a, const SIZE& b) {
    return a.cx == b.cx && a.cy == b.cy;
}

constexpr bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
