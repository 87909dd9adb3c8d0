// GDI and GDI+ spend time and memory on all of a figure, seen or not. These limits keep a peer's absurd
// object or zoom from hanging the meeting. They never depend on what part of the page is in view.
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
