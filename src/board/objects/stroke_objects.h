// Free-hand strokes of the pen and the highlighter.
#pragma once

#include <memory>

#include "board/objects/polyline_object.h"

class CMultiPtObject : public CPolylineObject {
public:
    ToolResult OnLButtonDown(POINT point) override;
    ToolResult OnMouseMove(POINT point) override;
    ToolResult OnLButtonUp(POINT point) override;

    // A finished stroke with this one's id and attributes, and `count` of its points from `first` on.
    std::unique_ptr<CWBObject> CopyPart(size_t first, size_t count) const;

protected:
    explicit CMultiPtObject(WBObjectType type) : CPolylineObject(type, SIZE_MAX) {}

    void DrawCurve(Gdiplus::Graphics& graphics, Scale scale, BYTE alpha) const;
    LONG GetOvershoot() const override;

private:
    int GetMinimumStep() const;
};

class CPencilObject : public CMultiPtObject {
public:
    CPencilObject() : CMultiPtObject(WBObjectType::Pen) {}

protected:
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
};

// The highlighter lets what lies under it show through.
class CMaskPencilObject : public CMultiPtObject {
public:
    CMaskPencilObject() : CMultiPtObject(WBObjectType::Highlighter) {}

protected:
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
    void DrawWithGdi(HDC dc, Scale scale) const override;
};
