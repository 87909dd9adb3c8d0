// How the mouse and the keys reach a board's tool, as far as the member's rights allow.
#include <utility>

#include "board/controller/wb_controler.h"

void CWBControler::OnKeyDown(const KeyPress& press) {
    if (press.key == 'V' && GetKeyState(VK_CONTROL) < 0) {
        SetTool(WBToolId::Paste);
    } else if (HasRight(BoardRights::Control)) {
        TurnPage(press.key);
    }
    if (m_tool && HasRight(BoardRights::Draw)) m_tool->OnKeyDown(press);
}

void CWBControler::TurnPage(UINT key) {
    const int page = m_state.page;
    if (key == VK_NEXT && page < GetPageCount()) {
        GotoPage(page + 1);
    } else if (key == VK_PRIOR && page > 1) {
        GotoPage(page - 1);
    }
    if (m_view && m_state.page != page) m_view->SetCurPage(m_board, m_state.page);
}

// The mouse works on the view that is shown, so what a peer has changed so far is shown first.
void CWBControler::OnLButtonDown(POINT point) {
    ShowPendingView();
    CWBTool* tool = GetToolForMouse();
    if (!tool) return;
    m_gestureEnd = point;
    tool->OnLButtonDown(point);
}

// The tool's own release of the mouse comes after the gesture has ended.
void CWBControler::OnLButtonUp(POINT point) {
    ShowPendingView();
    m_gestureEnd.reset();
    if (CWBTool* tool = GetToolForMouse()) tool->OnLButtonUp(point);
}

void CWBControler::OnRButtonDown(POINT point) {
    ShowPendingView();
    if (CWBTool* tool = GetToolForMouse()) tool->OnRButtonDown(point);
}

void CWBControler::OnRButtonUp(POINT point) {
    ShowPendingView();
    if (CWBTool* tool = GetToolForMouse()) tool->OnRButtonUp(point);
}

void CWBControler::OnMouseMove(POINT point) {
    ShowPendingView();
    if (CWBTool* tool = GetToolForMouse()) {
        if (m_gestureEnd) m_gestureEnd = point;
        tool->OnMouseMove(point);
    } else {
        // Otherwise the cursor would keep the shape that it came in with.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    if (m_ready && HasRight(BoardRights::Control)) m_indicator.OnMouseMove(point);
}

void CWBControler::OnCaptureLost() {
    if (!m_gestureEnd) return;
    const POINT last = *std::exchange(m_gestureEnd, std::nullopt);
    if (CWBTool* tool = GetToolForMouse()) tool->OnCaptureLost(last);
}

CWBTool* CWBControler::GetToolForMouse() const {
    return m_ready && HasRight(BoardRights::Draw) ? m_tool.get() : nullptr;
}
