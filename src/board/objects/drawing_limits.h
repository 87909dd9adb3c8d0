// GDI and GDI+ spend time and memory on all of a figure, seen or not. These limits keep a peer's absurd
// object or zoom from hanging the meeting. Those of one object never depend on what part of the page is in
// view.
#pragma once

#include "board/objects/figure.h"
#include "board/objects/wb_object.h"

// An object that fails this is kept, hit and saved like any other, but not drawn at that scale.
bool IsWithinDrawingLimits(const CWBObject& object, Scale scale);
bool AreHandlesWithinDrawingLimits(const CWBObject& object, Scale scale);
// The object's line style, or solid when there would be too many dashes.
uint8_t GetAffordableLineStyle(const CWBObject& object, Scale scale);
// How many of a line's two or more points to draw in one call, whose cost grows with the square of its
// work. A translucent line gets more, because separate calls darken where they overlap.
size_t GetAffordablePointCount(std::span<const Gdiplus::PointF> points, LONG penWidth, bool opaque);

// Bounds the work of one pass over a page's objects, each of which may be within the limits above. It lasts
// for painting the whole area over dozens of times. After that only the objects that cost little are drawn,
// which ordinary ink does.
class DrawingAllowance {
public:
    // For the area that the context is clipped to.
    DrawingAllowance(HDC dc, Scale scale);

    bool Covers(const CWBObject& object) const;
    // After the object was drawn or decoded.
    void Charge(const CWBObject& object);
    // Does both, and draws the object between them.
    void Draw(const CWBObject& object, Gdiplus::Graphics* graphics, HDC dc);

private:
    double CostOf(const CWBObject& object) const;

    Scale m_scale;
    double m_area;
    double m_left;
};
