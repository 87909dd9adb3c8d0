// A borrowed bitmap that draws parts of itself with one colour left out.
#pragma once

#include "classlib/gdi.h"

class CBitmapEx {
public:
    // The bitmap must outlive this. False, and no change, for null.
    bool AttachBorrowed(HBITMAP bitmap);

    bool IsEmpty() const { return !m_bitmap; }
    int GetWidth() const { return GetBitmapSize(m_bitmap).cx; }
    int GetHeight() const { return GetBitmapSize(m_bitmap).cy; }

    // Copies `source` to `corner`, unstretched.
    void DrawTransparent(HDC dc, POINT corner, const RECT& source, COLORREF key) const;

private:
    HBITMAP m_bitmap = nullptr;
};
