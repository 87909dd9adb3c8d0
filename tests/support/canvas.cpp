/*
 * Draws and reads 32-bit pixels in a bitmap whose memory GDI and this code share: GDI draws
 * through the device context, while lookups, counts and comparisons read the memory directly. The
 * factories for bitmaps, windows, files and the screen all end in CopyOf, so a canvas is a
 * snapshot that later drawing at the source leaves alone. Window and screen copies pump messages
 * first, so that pending paints are in them.
 */
#include "support/canvas.h"

#include <algorithm>

#include "classlib/gdi_plus.h"
#include "support/pump.h"

namespace {

CBitmap MakeTopDownSection(SIZE size, void** bits) {
    // The negative height puts the top row first, and 32-bit rows need no padding, so pixel (x, y)
    // is at index y * width + x.
    const BITMAPINFO info{.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB}};
    return CBitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

COLORREF ColorOf(uint32_t pixel) {
    // A pixel holds blue in its low byte, but a COLORREF holds red there: 0x00FF8000 becomes
    // 0x000080FF.
    return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
}

int Distance(uint32_t a, uint32_t b) {
    const auto apart = [&](int shift) { return std::abs(LOBYTE(a >> shift) - LOBYTE(b >> shift)); };
    return std::max({apart(0), apart(8), apart(16)});
}

CLSID EncoderFor(const std::wstring& path) {
    const DWORD first = path.ends_with(L".bmp")   ? 0x557CF400
                        : path.ends_with(L".jpg") ? 0x557CF401
                                                  : 0x557CF406;
    return {first, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
}

}  // namespace

// m_bits is declared before m_dc, so its null initializer has already run when the section stores
// its address there.
Canvas::Canvas(SIZE size, COLORREF color) : m_size(size), m_dc(nullptr, MakeTopDownSection(size, &m_bits)) {
    FillSolidRect(m_dc, RectAt({}, size), color);
}

Canvas Canvas::CopyOf(HDC dc, SIZE size) {
    Canvas copy(size);
    BitBlt(copy.Dc(), 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
    return copy;
}

Canvas Canvas::Of(HBITMAP bitmap) {
    const CDC dc = CDC::Compatible(nullptr);
    const ScopedSelect selected(dc, bitmap);
    return CopyOf(dc, GetBitmapSize(bitmap));
}

Canvas Canvas::Of(HWND window) {
    PumpMessages();
    RECT client{};
    GetClientRect(window, &client);
    return CopyOf(CClientDC(window), SizeOf(client));
}

Canvas Canvas::OfScreen() {
    PumpMessages();
    return CopyOf(CClientDC(nullptr), {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

Canvas Canvas::OfFile(const std::wstring& path) {
    HBITMAP bitmap = nullptr;
    Gdiplus::Bitmap(path.c_str()).GetHBITMAP(Gdiplus::Color::White, &bitmap);
    return Of(CBitmap(bitmap).Get());
}

std::span<const uint32_t> Canvas::Pixels() const {
    // GDI batches drawing calls, so the memory may lag behind them until this flush.
    GdiFlush();
    return {static_cast<const uint32_t*>(m_bits), m_bits ? static_cast<size_t>(m_size.cx) * m_size.cy : 0};
}

COLORREF Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_size.cx || y >= m_size.cy) return CLR_INVALID;
    return ColorOf(Pixels()[y * m_size.cx + x]);
}

int Canvas::Count(COLORREF color) const {
    return static_cast<int>(std::ranges::count(Pixels(), color, ColorOf));
}

int Canvas::CountDifferences(const Canvas& other, int tolerance) const {
    const auto mine = Pixels();
    const auto theirs = other.Pixels();
    if (m_size != other.m_size) return static_cast<int>(std::max(mine.size(), theirs.size()));
    int count = 0;
    // A difference equal to the tolerance passes: levels 10 and 13 count at tolerance 2 but not at
    // 3.
    for (size_t i = 0; i < mine.size(); ++i) count += Distance(mine[i], theirs[i]) > tolerance;
    return count;
}

bool Canvas::Save(const std::wstring& path) const {
    GdiFlush();
    Gdiplus::Bitmap bitmap(m_size.cx, m_size.cy, m_size.cx * 4, PixelFormat32bppRGB,
                           static_cast<BYTE*>(m_bits));
    const CLSID encoder = EncoderFor(path);
    return bitmap.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}
