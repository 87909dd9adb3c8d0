#include "window/controls/bitmap_ex.h"

bool CBitmapEx::AttachBorrowed(HBITMAP bitmap) {
    if (!bitmap) return false;
    m_bitmap = bitmap;
    return true;
}

void CBitmapEx::DrawTransparent(HDC dc, POINT corner, const RECT& source, COLORREF key) const {
    if (!dc || !m_bitmap) return;
    const SIZE size = SizeOf(source);
    const CDC image = CDC::Compatible(dc);
    const ScopedSelect selected(image, m_bitmap);
    const CBitmapDC mask(dc, CBitmap(CreateBitmap(size.cx, size.cy, 1, 1, nullptr)));
    if (!image || !mask) return;

    // In a copy to one bit, the background colour turns white and all else black.
    SetBkColor(image, key);
    BitBlt(mask, 0, 0, size.cx, size.cy, image, source.left, source.top, SRCCOPY);

    const ScopedDCState state(dc);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, corner.x, corner.y, size.cx, size.cy, image, source.left, source.top, SRCINVERT);
    BitBlt(dc, corner.x, corner.y, size.cx, size.cy, mask, 0, 0, SRCAND);
    BitBlt(dc, corner.x, corner.y, size.cx, size.cy, image, source.left, source.top, SRCINVERT);
}
