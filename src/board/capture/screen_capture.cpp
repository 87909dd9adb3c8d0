/*
 * Copies screen pixels into memory, and from there into bmp files or arrays of 32-bit values.
 * Rectangles are clipped to the display's bounds, which start at 0, 0, before anything is read. A
 * capture either reads the live screen at the time of the call or goes through a ScreenShot, which
 * keeps the whole screen as Take found it. Failure shows as an empty result or false.
 */
#include "board/capture/screen_capture.h"

#include <random>
#include <utility>

#include "board/document/bmp_file.h"
#include "board/objects/geometry.h"
#include "classlib/gdi.h"
#include "foundation/paths.h"

namespace {

RECT ScreenBounds(HDC display) {
    return {0, 0, GetDeviceCaps(display, HORZRES), GetDeviceCaps(display, VERTRES)};
}

// Copies what `source` shows of a rectangle, clipped to its bounds, in the display's own pixel format.
bool SaveRectToBmp(HDC display, HDC source, const RECT& bounds, const RECT& rect, const std::wstring& path) {
    // A rectangle from -10, 5 to 30, 25 becomes 0, 5 to 30, 25, so the picture is 30 by 20,
    // smaller than asked.
    const RECT area = Intersection(rect, bounds);
    if (IsEmpty(area) || path.empty()) return false;
    CBitmapDC copy(display, SizeOf(area));
    return copy && BitBlt(copy, 0, 0, Width(area), Height(area), source, area.left, area.top, SRCCOPY) &&
           WriteBmpFile(copy.TakeBitmap(), path);
}

}  // namespace

// Only picks a name and creates no file. Empty when there is no folder, the path is too long or
// all attempts hit existing files; SaveRectToBmp refuses an empty path.
std::wstring NewTempPicturePath() {
    constexpr int kAttempts = 100;
    const std::wstring folder = GetUserTempFolder();
    if (folder.empty()) return {};
    // Not srand and rand, whose state the host may share.
    std::minstd_rand random(GetTickCount());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::wstring path = folder + std::to_wstring(static_cast<int32_t>(GetTickCount())) +
                            std::to_wstring(random() % (RAND_MAX + 1)) + L".bmp";
        // MAX_PATH counts the terminating null, so 259 characters is the longest path.
        if (path.size() >= MAX_PATH) break;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return path;
    }
    return {};
}

// The screen's fourth byte is no colour, and some displays fill it.
uint32_t ScreenPixels::At(POINT point) const {
    constexpr uint32_t kColourBytes = 0x00FFFFFF;
    // The point must lie inside `area`, as nothing checks it. With an area 200 wide from 100, 50,
    // the point 103, 52 is at 2 * 200 + 3 = 403.
    const size_t row = static_cast<size_t>(point.y - area.top);
    return kColourBytes &
           pixels[row * static_cast<size_t>(Width(area)) + static_cast<size_t>(point.x - area.left)];
}

ScreenPixels ReadScreen(const RECT& screenRect) {
    const CDC display = CDC::Display();
    if (!display) return {};
    const RECT area = Intersection(screenRect, ScreenBounds(display));
    if (IsEmpty(area)) return {};
    CBitmapDC copy(display, SizeOf(area));
    if (!copy || !BitBlt(copy, 0, 0, Width(area), Height(area), display, area.left, area.top, SRCCOPY))
        return {};
    const CBitmap bitmap = copy.TakeBitmap();
    BITMAPINFO info{};
    // The negative height puts the top row first, as At expects. Rows of 32-bit pixels have no
    // padding, so width times height values suffice.
    info.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                      .biWidth = Width(area),
                      .biHeight = -Height(area),
                      .biPlanes = 1,
                      .biBitCount = 32,
                      .biCompression = BI_RGB};
    ScreenPixels read{
        area, std::vector<uint32_t>(static_cast<size_t>(Width(area)) * static_cast<size_t>(Height(area)))};
    if (!GetDIBits(display, bitmap.Get(), 0, static_cast<UINT>(Height(area)), read.pixels.data(), &info,
                   DIB_RGB_COLORS))
        return {};
    return read;
}

bool SaveScreenRectToBmp(const RECT& screenRect, const std::wstring& path) {
    const CDC display = CDC::Display();
    return display && SaveRectToBmp(display, display, ScreenBounds(display), screenRect, path);
}

ScreenShot ScreenShot::Take() {
    const CDC display = CDC::Display();
    if (!display) return {};
    const RECT area = ScreenBounds(display);
    CBitmapDC copy(display, SizeOf(area));
    if (!copy || !BitBlt(copy, 0, 0, Width(area), Height(area), display, 0, 0, SRCCOPY)) return {};
    ScreenShot shot;
    shot.m_area = area;
    shot.m_copy.emplace(std::move(copy));
    return shot;
}

void ScreenShot::Paint(HDC dc, const RECT& rect) const {
    if (m_copy)
        BitBlt(dc, rect.left, rect.top, Width(rect), Height(rect), *m_copy, rect.left, rect.top, SRCCOPY);
}

// The display only sets the pixel format; the pixels come from the kept copy.
bool ScreenShot::SaveRectToBmp(const RECT& screenRect, const std::wstring& path) const {
    const CDC display = CDC::Display();
    return m_copy && display && ::SaveRectToBmp(display, *m_copy, m_area, screenRect, path);
}
