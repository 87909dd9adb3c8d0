// Lines and arrows.
#pragma once

#include "board/objects/polyline_object.h"

// Holds the gesture and hit testing that lines and arrows share, leaving them only their drawing.
// The second point follows the mouse until the release.
class CTwoPtObject : public CPolylineObject {
public:
    ToolResult OnLButtonDown(POINT point) override;
    ToolResult OnMouseMove(POINT point) override;
    ToolResult OnLButtonUp(POINT point) override;
    bool HitTestRect(const RECT& rect) const override;
    bool HitTestPoint(POINT point) const override;

protected:
    explicit CTwoPtObject(WBObjectType type) : CPolylineObject(type, 2) {}
};

// Overrides just the GDI+ drawing; with GDI it relies on what it inherits.
class CLineObject : public CTwoPtObject {
public:
    CLineObject() : CTwoPtObject(WBObjectType::Line) {}

protected:
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
};

// The head is at the second point.
class CArrowObject : public CTwoPtObject {
public:
    CArrowObject() : CTwoPtObject(WBObjectType::Arrow) {}

protected:
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
    void DrawWithGdi(HDC dc, Scale scale) const override;
    // The barbs can lie outside the rectangle between the two points, so the head's unscaled
    // length is reported.
    LONG GetOvershoot() const override;
};
