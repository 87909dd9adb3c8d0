// Pictures of the screen, and the temporary files that captured and pasted pictures go to.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classlib/gdi.h"

// A path in the user's temporary folder that no file has yet. Empty when there is none.
std::wstring NewTempPicturePath();

// Clips to the primary screen. On failure no file is left.
bool SaveScreenRectToBmp(const RECT& screenRect, const std::wstring& path);

// What the primary screen shows in a rectangle, row by row from the top, as 0x00RRGGBB.
struct ScreenPixels {
    RECT area{};  // Clipped to the screen. Empty, with no pixels, when nothing could be read.
    std::vector<uint32_t> pixels;

    // Of a point inside `area`.
    uint32_t At(POINT point) const;
};

ScreenPixels ReadScreen(const RECT& screenRect);

// The primary screen as it was when taken, to show and to cut from once other windows have come over it.
class ScreenShot {
public:
    // Converts to false when the screen could not be read.
    static ScreenShot Take();

    explicit operator bool() const { return m_copy.has_value(); }
    // On a context whose origin is the screen's.
    void Paint(HDC dc, const RECT& rect) const;
    // As SaveScreenRectToBmp, from the picture taken.
    bool SaveRectToBmp(const RECT& screenRect, const std::wstring& path) const;

private:
    RECT m_area{};
    std::optional<CBitmapDC> m_copy;
};
