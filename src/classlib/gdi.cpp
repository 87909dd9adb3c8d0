/*
 * Implements off-screen drawing and small painting helpers. CMemDC draws into a bitmap the size of
 * its rectangle, held by a CBitmapDC, and its destructor copies the result to the target, which
 * must still be valid then. The helpers put back the context settings they change.
 */
#include "classlib/gdi.h"

namespace {

RECT RectOrClipBox(HDC dc, RECT rect) {
    if (IsRectEmpty(&rect)) GetClipBox(dc, &rect);
    return rect;
}

}  // namespace

CBitmapDC::CBitmapDC(HDC compatible, CBitmap bitmap) : m_bitmap(std::move(bitmap)) {
    // Without a bitmap m_dc stays null, which is how callers see the failure.
    if (!m_bitmap) return;
    m_dc = CDC::Compatible(compatible);
    if (m_dc) SelectObject(m_dc, m_bitmap);
}

CBitmap CBitmapDC::TakeBitmap() {
    // Deleting the context first releases the bitmap from it, so the new owner can select it
    // elsewhere.
    m_dc.Reset();
    return std::move(m_bitmap);
}

CMemDC::CMemDC(HDC target, const RECT& rect, COLORREF background)
    : m_target(target), m_rect(RectOrClipBox(target, rect)), m_memory(target, SizeOf(m_rect)) {
    if (!m_memory) return;
    SetMapMode(m_memory, GetMapMode(target));
    // Shifts the origin so callers keep the target's coordinates: with a rectangle at (100, 50),
    // drawing at (100, 50) lands on the bitmap's pixel (0, 0).
    SetViewportOrgEx(m_memory, -m_rect.left, -m_rect.top, nullptr);
    if (background != kNoFill) FillSolidRect(m_memory, m_rect, background);
}

CMemDC::~CMemDC() {
    if (!m_memory) return;
    BitBlt(m_target, m_rect.left, m_rect.top, Width(m_rect), Height(m_rect), m_memory, m_rect.left,
           m_rect.top, SRCCOPY);
}

SIZE GetBitmapSize(HBITMAP bitmap) {
    // Stays zeroed when GetObjectW fails, which gives the 0 by 0 answer.
    BITMAP description{};
    GetObjectW(bitmap, sizeof(description), &description);
    return {description.bmWidth, description.bmHeight};
}

SIZE GetTextSize(HDC dc, std::wstring_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

void DrawTextLine(HDC dc, std::wstring_view text, RECT rect, HFONT font, COLORREF color, UINT format) {
    const ScopedDCState state(dc);
    SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER | format);
}

void FillSolidRect(HDC dc, const RECT& rect, COLORREF color) {
    const COLORREF previous = SetBkColor(dc, color);
    // With no text, ETO_OPAQUE just fills the rectangle in the background colour, so no brush is
    // needed.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

void Draw3dRect(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(dc, {rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    FillSolidRect(dc, {rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
    FillSolidRect(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    FillSolidRect(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}
