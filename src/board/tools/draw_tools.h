// The tools that make one object per gesture. The object itself reads the mouse and says when it is done.
#pragma once

#include "board/objects/hand_object.h"
#include "board/objects/line_objects.h"
#include "board/objects/shape_objects.h"
#include "board/objects/stroke_objects.h"
#include "board/tools/wb_tool.h"

class CDrawObjectTool : public CWBTool {
public:
    bool Begin(bool active) override;
    void End() override { Finish(false); }
    void Draw(Gdiplus::Graphics* graphics, HDC dc) override;

    void OnKeyDown(const KeyPress& press) override;
    void OnLButtonDown(POINT point) override;
    void OnLButtonUp(POINT point) override { Step(&CWBObject::OnLButtonUp, point); }
    void OnRButtonDown(POINT point) override { Step(&CWBObject::OnRButtonDown, point); }
    void OnRButtonUp(POINT point) override { Step(&CWBObject::OnRButtonUp, point); }
    void OnMouseMove(POINT point) override;

    void OnPageChanged() override { Finish(false); }
    void OnZoomChanged() override { Finish(false); }
    bool IsDrawing() const override { return m_object != nullptr; }

protected:
    explicit CDrawObjectTool(WBToolId id);

    // Ends the gesture, if there is one, and commits or discards its object.
    virtual void Finish(bool commit);
    // An empty object for a gesture that starts at this client point.
    virtual std::unique_ptr<CWBObject> CreateObject(POINT point) = 0;

    std::unique_ptr<CWBObject> m_object;

private:
    void StartObject(POINT point);
    void Step(ToolResult (CWBObject::*handler)(POINT), POINT point);
    void HandleResult(ToolResult result);
    void CommitInPieces(std::unique_ptr<CWBObject> object) const;
};

template <WBToolId kId, class Object>
class CShapeTool : public CDrawObjectTool {
public:
    CShapeTool() : CDrawObjectTool(kId) {}

protected:
    std::unique_ptr<CWBObject> CreateObject(POINT /*point*/) override { return std::make_unique<Object>(); }
};

using CLineTool = CShapeTool<WBToolId::Line, CLineObject>;
using CArrowTool = CShapeTool<WBToolId::Arrow, CArrowObject>;
using CPencilTool = CShapeTool<WBToolId::Pen, CPencilObject>;
using CMaskPencilTool = CShapeTool<WBToolId::Highlighter, CMaskPencilObject>;
using CRectTool = CShapeTool<WBToolId::Rectangle, CRectObject>;
using CRoundRectTool = CShapeTool<WBToolId::RoundRectangle, CRoundRectObject>;
using CEllipseTool = CShapeTool<WBToolId::Ellipse, CEllipseObject>;
using CHandTool = CShapeTool<WBToolId::HandStamp, CHandObject>;
