// What the other members of a meeting do to a board.
#include <algorithm>

#include "board/controller/wb_controler.h"
#include "foundation/text.h"

bool CWBControler::ApplyRemoteDoc(const TiXmlElement& element) {
    if (!m_view || !m_doc.LoadXml(element)) return false;
    ResetTool();
    // Its pages would be put behind these.
    EndConversion();
    m_layer.Drop();
    // A board that shows no page yet waits for the peer to name one.
    if (m_state.page != kNoPage) m_state.page = std::clamp(m_state.page, 1, std::max(1, GetPageCount()));
    OnDocumentLoaded();
    return true;
}

void CWBControler::OnDocumentLoaded() {
    RefreshBoardView();
    m_ready = true;
    RequestPageFile();
}

void CWBControler::ApplyRemoteTool(PageAndZoom shown) {
    if (GetPageCount() == 0) {
        m_state.page = shown.page;
        m_state.zoom = shown.zoom;
        return;
    }
    SetCurrentPage(shown.page);
    ApplyZoom(shown.zoom);
    if (!m_view) return;
    m_view->SetCurPage(m_board, m_state.page);
    m_view->SetZoom(m_board, shown.zoom);
}

void CWBControler::ApplyRemoteScroll(POINT percent) {
    if (m_view) m_view->ScrollToPercent(m_board, percent);
}

void CWBControler::ApplyRemoteIndicator(POINT position) {
    if (m_view) m_indicator.SetPosition(position);
}

void CWBControler::ApplyRemoteBkColor(int presetIndex) {
    ApplyBkColor(presetIndex);
}

void CWBControler::OnAction(std::string_view name) {
    const bool next = EqualsIgnoringCase(FromUtf8(name), FromUtf8(kNextAnimationAction));
    if (next && m_view) m_view->NextAnimation(m_board);
}

void CWBControler::DeleteObjectById(int page, uint32_t objectId) {
    CWBPage* owner = m_doc.GetPage(page);
    CWBObject* object = owner ? owner->FindObject(objectId) : nullptr;
    if (!object) return;

    if (page == m_state.page) {
        if (m_tool) m_tool->OnObjectRemoved(objectId);
        InvalidateDocRect(GetRepaintRectOf(*object));
    }
    owner->RemoveObject(*object);
}
