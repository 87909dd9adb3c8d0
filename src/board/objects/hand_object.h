// The pointing-hand stamp: an icon of fixed size, placed with one click.
#pragma once

#include "board/objects/eight_pt_object.h"

// Only the press can place the stamp: the later move and release answer Commit without touching
// their point. Since no handle is ever hit and moving one does nothing, the fixed size cannot be
// dragged to another.
class CHandObject : public CEightPtObject {
public:
    CHandObject() : CEightPtObject(WBObjectType::HandStamp) {}

    // The base's handles are replaced here because none could be grabbed.
    void DrawHandles(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const override;
    ToolResult OnLButtonDown(POINT point) override;
    ToolResult OnMouseMove(POINT /*point*/) override { return ToolResult::Commit; }
    ToolResult OnLButtonUp(POINT /*point*/) override { return ToolResult::Commit; }
    int HitTestHandle(POINT /*point*/) const override { return kNoHandle; }
    void MoveHandle(int /*index*/, POINT /*delta*/) override {}
    RECT GetBoundRect() const override;

protected:
    bool ReadContent(const TiXmlElement& element) override;
    bool WriteContent(TiXmlElement& element) const override;
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
    void DrawWithGdi(HDC dc, Scale scale) const override;

private:
    RECT GetIconRect(Scale scale) const;
};
