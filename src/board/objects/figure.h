// Outlines as short straight pieces, in pixels. We cut curves up ourselves because Wine's GDI+ overflows
// the stack on one far from the origin, and because its pieces depend on where the bitmap begins.
#pragma once

#include <span>
#include <vector>

#include "board/objects/geometry.h"
#include "classlib/gdi_plus.h"

using Figure = std::vector<Gdiplus::PointF>;

// Shifted by far less than shows, so that it never falls exactly between two pixels, where the rounding
// error of a bitmap's origin would pick the side.
Gdiplus::PointF ToFigurePoint(double x, double y);
// Replaces the figure with the cardinal spline of tension 0.5 through two or more points.
void TraceCurve(std::span<const POINT> points, Figure& figure);
// Clockwise from the middle of the top edge, to be closed. `corner` is the size of the corners' ellipse:
// none makes a rectangle, and the frame's own an ellipse.
Figure TraceRoundRect(const RECT& frame, SIZE corner);
// What a pen of that width with round ends covers from one point to the other, to be closed and filled.
Figure TraceCapsule(POINT from, POINT to, double width);
