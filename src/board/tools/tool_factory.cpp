/*
 * Turns a tool id into a newly made tool through a single switch, each handled id having a tool
 * class of its own. What it returns holds the base class, so callers work with the tool through
 * CWBTool alone.
 */
#include "board/tools/tool_factory.h"

#include "board/capture/capture_tools.h"
#include "board/tools/draw_tools.h"
#include "board/tools/hand_drag_tool.h"
#include "board/tools/paste_tool.h"
#include "board/tools/select_tools.h"
#include "board/tools/text_tool.h"

DeferredPtr<CWBTool> MakeTool(WBToolId id) {
    switch (id) {
    case WBToolId::Select: return MakeDeferred<CSelectTool>();
    case WBToolId::Delete: return MakeDeferred<CDeleteTool>();
    case WBToolId::Line: return MakeDeferred<CLineTool>();
    case WBToolId::Arrow: return MakeDeferred<CArrowTool>();
    case WBToolId::Pen: return MakeDeferred<CPencilTool>();
    case WBToolId::Highlighter: return MakeDeferred<CMaskPencilTool>();
    case WBToolId::Rectangle: return MakeDeferred<CRectTool>();
    case WBToolId::RoundRectangle: return MakeDeferred<CRoundRectTool>();
    case WBToolId::Ellipse: return MakeDeferred<CEllipseTool>();
    case WBToolId::Text: return MakeDeferred<CTextTool>();
    case WBToolId::HandStamp: return MakeDeferred<CHandTool>();
    case WBToolId::PictureFile: return MakeDeferred<CPicFileTool>();
    case WBToolId::CaptureArea: return MakeDeferred<CCapRectTool>();
    case WBToolId::CaptureWindow: return MakeDeferred<CCapWndTool>();
    case WBToolId::Paste: return MakeDeferred<CPasteTool>();
    case WBToolId::DragView: return MakeDeferred<CHandDragTool>();
    // None is listed rather than left to a default label, so a compiler that warns about unhandled
    // enumerators can point out a newly added id.
    case WBToolId::None: break;
    }
    // Reached for None and for a value outside the enumeration.
    return nullptr;
}
