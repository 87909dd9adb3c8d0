// The base of objects in a frame. Their points are its eight handles, clockwise from the top left.
#pragma once

#include "board/objects/wb_object.h"

class CEightPtObject : public CWBObject {
public:
    ToolResult OnLButtonDown(POINT point) override;
    ToolResult OnMouseMove(POINT point) override;
    ToolResult OnLButtonUp(POINT point) override;
    CursorKind GetHandleCursor(int index, int32_t rotation) const override;
    void MoveHandle(int index, POINT delta) override;
    void SetFrameRect(const RECT& frame) override;
    RECT GetBoundRect() const override;

    // Normalized. All zero before there is a frame.
    RECT GetFrameRect() const { return NormalizeRect(GetCorners()); }

protected:
    using CWBObject::CWBObject;

    bool HasShape() const override;
    // Inside out once a handle was dragged across the opposite edge.
    RECT GetCorners() const;
    void WriteFrame(TiXmlElement& element) const;

private:
    void SetCorners(const RECT& corners);
};
