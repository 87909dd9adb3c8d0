// How the mouse and the keys reach a board's tool, as far as the member's rights allow.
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

void CWBControler::OnLButtonDown(POINT point) {
    if (CWBTool* tool = GetToolForMouse()) tool->OnLButtonDown(point);
}

void CWBControler::OnLButtonUp(POINT point) {
    if (CWBTool* tool = GetToolForMouse()) tool->OnLButtonUp(point);
}

void CWBControler::OnRButtonDown(POINT point) {
    if (CWBTool* tool = GetToolForMouse()) tool->OnRButtonDown(point);
}

void CWBControler::OnRButtonUp(POINT point) {
    if (CWBTool* tool = GetToolForMouse()) tool->OnRButtonUp(point);
}

void CWBControler::OnMouseMove(POINT point) {
    if (CWBTool* tool = GetToolForMouse()) {
        tool->OnMouseMove(point);
    } else {
        // Otherwise the cursor would keep the shape that it came in with.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    if (m_ready && HasRight(BoardRights::Control)) m_indicator.OnMouseMove(point);
}

CWBTool* CWBControler::GetToolForMouse() const {
    return m_ready && HasRight(BoardRights::Draw) ? m_tool.get() : nullptr;
}
