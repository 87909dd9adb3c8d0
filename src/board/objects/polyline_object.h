// What lines and strokes share: two or more points, each of them a handle, joined with one pen.
#pragma once

#include "board/objects/wb_object.h"
#include "classlib/gdi.h"

namespace Gdiplus {
class Pen;
}

class CPolylineObject : public CWBObject {
public:
    CursorKind GetHandleCursor(int index, int32_t rotation) const override;
    void MoveHandle(int index, POINT delta) override;
    RECT GetBoundRect() const override;

protected:
    CPolylineObject(WBObjectType type, size_t maxPoints) : CWBObject(type), m_maxPoints(maxPoints) {}

    bool HasShape() const override { return GetPoints().size() >= 2 && GetPoints().size() <= m_maxPoints; }
    bool ReadContent(const TiXmlElement& element) override;
    bool WriteContent(TiXmlElement& element) const override;
    void DrawWithGdi(HDC dc, Scale scale) const override;

    // False for an unknown line style, which is not drawn.
    bool ApplyLineStyle(Gdiplus::Pen& pen, Scale scale) const;
    // Null for an unknown line style.
    CPen CreateGdiPen(Scale scale) const;
    // Good until the next call on any object.
    std::span<const POINT> GetScaledPoints(Scale scale) const;

private:
    size_t m_maxPoints;
};
