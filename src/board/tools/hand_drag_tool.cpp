#include "board/tools/hand_drag_tool.h"

#include <utility>

#include "classlib/module_images.h"
#include "resources/resource_ids.h"
#include "window/base/multi_wb_view.h"

CHandDragTool::CHandDragTool()
    : CWBTool(WBToolId::DragView, GetModuleCursor(IDC_OPEN_HAND)),
      m_closedHand(GetModuleCursor(IDC_CLOSED_HAND)) {}

void CHandDragTool::End() {
    if (std::exchange(m_dragging, false)) ReleaseMouse();
}

void CHandDragTool::OnLButtonDown(POINT point) {
    m_dragging = true;
    m_last = point;
    SetCursor(m_closedHand);
    SetCapture(GetBoardWindow());
}

void CHandDragTool::OnLButtonUp(POINT point) {
    ScrollByDrag(point, true);
    StopDragging();
}

void CHandDragTool::OnMouseMove(POINT point) {
    SetCursor(m_dragging ? m_closedHand : m_cursor);
    ScrollByDrag(point, false);
}

void CHandDragTool::StopDragging() {
    m_dragging = false;
    ReleaseMouse();
    SetCursor(m_cursor);
}

void CHandDragTool::ScrollByDrag(POINT point, bool isFinal) {
    if (!m_dragging || (!isFinal && point == m_last)) return;
    const POINT step = Difference(std::exchange(m_last, point), point);
    m_view->ScrollTo(m_board, Sum(m_view->GetScrollPosition(m_board), step), isFinal);
}
