// What the tools share for drawing over the page.
#pragma once

#include "board/objects/drawing_styles.h"
#include "classlib/gdi.h"

// A black outline, one pixel wide, for callers without GDI+. `penStyle` is a PS_ value.
inline void DrawGdiOutline(HDC dc, const RECT& rect, int penStyle) {
    const CPen pen(penStyle, 1, RGB(0, 0, 0));
    const ScopedDCState state(dc);
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetROP2(dc, R2_MASKPEN);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}
