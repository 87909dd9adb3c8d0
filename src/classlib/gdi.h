// Owners for GDI objects, device contexts and what is selected into them.
#pragma once

#include <string_view>

#include "classlib/handles.h"
#include "classlib/rect.h"

template <class Handle>
using GdiObject = UniqueHandle<Handle, DeleteObject>;

struct CPen : GdiObject<HPEN> {
    CPen() = default;
    CPen(int style, int width, COLORREF color) : UniqueHandle(CreatePen(style, width, color)) {}
};

struct CBrush : GdiObject<HBRUSH> {
    CBrush() = default;
    explicit CBrush(COLORREF color) : UniqueHandle(CreateSolidBrush(color)) {}
    explicit CBrush(const LOGBRUSH& brush) : UniqueHandle(CreateBrushIndirect(&brush)) {}
    CBrush(int hatch, COLORREF color) : UniqueHandle(CreateHatchBrush(hatch, color)) {}
};

struct CFont : GdiObject<HFONT> {
    CFont() = default;
    explicit CFont(const LOGFONTW& font) : UniqueHandle(CreateFontIndirectW(&font)) {}
};

struct CBitmap : GdiObject<HBITMAP> {
    CBitmap() = default;
    explicit CBitmap(HBITMAP owned) : UniqueHandle(owned) {}
    CBitmap(HDC compatible, SIZE size) : UniqueHandle(CreateCompatibleBitmap(compatible, size.cx, size.cy)) {}
};

using CRgn = GdiObject<HRGN>;

// A device context that was created, as opposed to borrowed from a window.
struct CDC : UniqueHandle<HDC, DeleteDC> {
    using UniqueHandle::UniqueHandle;

    // Null makes it compatible with the screen.
    static CDC Compatible(HDC dc) { return CDC(CreateCompatibleDC(dc)); }
    static CDC Display() { return CDC(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr)); }
};

// The client area of a window, or the screen for null.
class CClientDC {
public:
    explicit CClientDC(HWND window) : CClientDC(window, GetDC(window)) {}
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;
    ~CClientDC() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }

    operator HDC() const { return m_dc; }

protected:
    CClientDC(HWND window, HDC dc) : m_window(window), m_dc(dc) {}

private:
    HWND m_window;
    HDC m_dc;
};

struct CWindowDC : CClientDC {
    explicit CWindowDC(HWND window) : CClientDC(window, GetWindowDC(window)) {}
};

class CPaintDC {
public:
    explicit CPaintDC(HWND window) : m_window(window) { BeginPaint(window, &m_paint); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    ~CPaintDC() { EndPaint(m_window, &m_paint); }

    operator HDC() const { return m_paint.hdc; }
    const RECT& GetPaintRect() const { return m_paint.rcPaint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
};

// Selects a pen, brush, font or bitmap, and puts the previous one back.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    ~ScopedSelect() {
        if (m_previous) SelectObject(m_dc, m_previous);
    }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// Outlines and fills shapes in one colour meanwhile.
class ScopedSolidColor {
public:
    ScopedSolidColor(HDC dc, COLORREF color)
        : m_pen(PS_SOLID, 1, color), m_brush(color), m_selectedPen(dc, m_pen), m_selectedBrush(dc, m_brush) {}

private:
    CPen m_pen;
    CBrush m_brush;
    ScopedSelect m_selectedPen;
    ScopedSelect m_selectedBrush;
};

// Puts back everything set on the context meanwhile: modes, colours, origins, clip and selections.
class ScopedDCState {
public:
    explicit ScopedDCState(HDC dc) : m_dc(dc), m_saved(SaveDC(dc)) {}
    ScopedDCState(const ScopedDCState&) = delete;
    ScopedDCState& operator=(const ScopedDCState&) = delete;
    ~ScopedDCState() {
        if (m_saved) RestoreDC(m_dc, m_saved);
    }

private:
    HDC m_dc;
    int m_saved;
};

// A memory context with a bitmap of its own selected. It converts to null when either cannot be made.
class CBitmapDC {
public:
    CBitmapDC(HDC compatible, SIZE size) : CBitmapDC(compatible, CBitmap(compatible, size)) {}
    CBitmapDC(HDC compatible, CBitmap bitmap);

    operator HDC() const { return m_dc; }
    // Ends the drawing and hands the bitmap over.
    CBitmap TakeBitmap();

private:
    CBitmap m_bitmap;
    CDC m_dc;  // Goes first, which deselects the bitmap.
};

// Takes drawing off screen, in the target's own coordinates, and shows it in one copy when it ends.
class CMemDC {
public:
    static constexpr COLORREF kNoFill = 0xFFFFFFFF;

    // An empty rectangle stands for the target's clip box.
    CMemDC(HDC target, const RECT& rect, COLORREF background = kNoFill);
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;
    ~CMemDC();

    // Null when the bitmap could not be made.
    operator HDC() const { return m_memory; }

private:
    HDC m_target;
    RECT m_rect;
    CBitmapDC m_memory;
};

// 0 by 0 for no bitmap.
SIZE GetBitmapSize(HBITMAP bitmap);
// In the font that is selected.
SIZE GetTextSize(HDC dc, std::wstring_view text);
// One line, centred vertically, with no ground of its own. `format` adds DT_ flags.
void DrawTextLine(HDC dc, std::wstring_view text, RECT rect, HFONT font, COLORREF color, UINT format = 0);
void FillSolidRect(HDC dc, const RECT& rect, COLORREF color);
// A one-pixel frame just inside the rectangle.
void Draw3dRect(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
