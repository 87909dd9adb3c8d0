// Rectangles, rounded rectangles and ellipses.
#pragma once

#include "board/objects/eight_pt_object.h"

// A figure with an outline and a fill. The leaves get its frame in pixels.
class CShapeObject : public CEightPtObject {
protected:
    using CEightPtObject::CEightPtObject;

    bool ReadContent(const TiXmlElement& element) override;
    bool WriteContent(TiXmlElement& element) const override;
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
    void DrawWithGdi(HDC dc, Scale scale) const override;
    LONG GetOvershoot() const override;

private:
    // Of the ellipse that rounds the corners when GDI+ draws.
    virtual SIZE GetCornerSize(SIZE frame) const = 0;
    virtual void OutlineAndFill(HDC dc, const RECT& frame) const = 0;
};

class CRectObject : public CShapeObject {
public:
    CRectObject() : CShapeObject(WBObjectType::Rectangle) {}

private:
    SIZE GetCornerSize(SIZE /*frame*/) const override { return {}; }
    void OutlineAndFill(HDC dc, const RECT& frame) const override;
};

class CRoundRectObject : public CShapeObject {
public:
    CRoundRectObject() : CShapeObject(WBObjectType::RoundRectangle) {}

private:
    SIZE GetCornerSize(SIZE frame) const override;
    void OutlineAndFill(HDC dc, const RECT& frame) const override;
};

class CEllipseObject : public CShapeObject {
public:
    CEllipseObject() : CShapeObject(WBObjectType::Ellipse) {}

private:
    SIZE GetCornerSize(SIZE frame) const override { return frame; }
    void OutlineAndFill(HDC dc, const RECT& frame) const override;
};
