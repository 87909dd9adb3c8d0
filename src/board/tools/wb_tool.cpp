/*
 * Carries out what the concrete tools share between the view, the page and the peers. Attach has
 * to come first, since the helpers work on the pointers it copies. Mouse points come in through
 * the view-to-page conversions, and a finished object goes out through CommitObject, which also
 * repaints and sends it.
 */
#include "board/tools/wb_tool.h"

#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "board/objects/object_id.h"
#include "board/ports/net_doc_processor.h"
#include "classlib/call_scope.h"
#include "foundation/lan_text.h"
#include "foundation/text_ids.h"
#include "window/base/multi_wb_view.h"

void CWBTool::Attach(const ToolBindings& bindings) {
    m_board = bindings.board;
    m_doc = bindings.doc;
    m_view = bindings.view;
    m_fileManager = bindings.fileManager;
    m_state = bindings.state;
    m_netDoc = bindings.netDoc;
}

CWBTool::Frame CWBTool::FrameOf(const CWBObject& object) {
    return object.IsText() ? Frame::Shown : Frame::Page;
}

// Undoes the view's steps from the outside in: scroll or centring, then scale, then rotation,
// which the shown frame skips. At a scale of 2:1 and a scroll origin of (100, 0), the client point
// (50, 40) becomes (150, 40) and then (75, 20).
POINT CWBTool::ViewToPagePoint(POINT point, Frame frame) const {
    if (!m_view || !m_state) return point;
    const POINT shown = Scaled(Sum(point, m_view->GetScrollOrigin(m_board)), GetScale().Inverse());
    return frame == Frame::Shown ? shown : UnrotatePoint(GetRotation(), m_doc->GetSize(), shown);
}

// Under rotation the converted corners need not be top-left and bottom-right any more, so the
// rectangle is rebuilt between them.
RECT CWBTool::ViewToPageRect(const RECT& rect, Frame frame) const {
    return RectBetween(ViewToPagePoint(TopLeft(rect), frame), ViewToPagePoint(BottomRight(rect), frame));
}

RECT CWBTool::PageToViewRect(const RECT& rect, Frame frame) const {
    if (!m_view || !m_state) return rect;
    const RECT shown = frame == Frame::Shown ? rect : RotateRect(GetRotation(), m_doc->GetSize(), rect);
    return Moved(Scaled(shown, GetScale()), Difference(POINT{}, m_view->GetScrollOrigin(m_board)));
}

int CWBTool::GetRotation() const {
    return m_state ? m_state->rotation : 0;
}

CWBPage* CWBTool::GetCurrentPage() const {
    return m_doc->GetPage(m_state->page);
}

HWND CWBTool::GetBoardWindow() const {
    return m_view->GetBoardWindow(m_board);
}

bool CWBTool::Warn(uint32_t textId) const {
    if (!m_view) return false;
    return CallOut([this] { return m_view->GetBoardWindow(m_board) != nullptr; },
                   [&] { m_view->ShowMessageBox(LanText(textId), MB_ICONEXCLAMATION); });
}

// A peer can end a gesture at any time, when the mouse may be another window's.
void CWBTool::ReleaseMouse() const {
    if (GetCapture() == GetBoardWindow()) ReleaseCapture();
}

void CWBTool::InvalidateView(const RECT& rect, int marginPixels) const {
    if (m_view) m_view->InvalidateRect(m_board, Inflated(rect, marginPixels), false);
}

RECT CWBTool::GetViewArea(CWBObject& object) const {
    const RECT area = Union(object.GetRepaintRect(), object.GetInkRect(GetScale()));
    return PageToViewRect(area, FrameOf(object));
}

std::unique_ptr<CTextObject> CWBTool::NewTextObject() const {
    auto text = std::make_unique<CTextObject>();
    text->SetId(NewObjectId());
    text->SetFont(m_state->attributes.font);
    text->SetTextColor(m_state->attributes.textColor);
    return text;
}

void CWBTool::CommitObject(std::unique_ptr<CWBObject> object) const {
    CommitObject(std::move(object), m_state->page);
}

void CWBTool::CommitObject(std::unique_ptr<CWBObject> object, int pageNumber) const {
    CWBPage* page = m_doc->GetPage(pageNumber);
    if (!page) return;
    // Ownership leaves the parameter here, so what follows works on the returned reference.
    CWBObject& added = page->AddObject(std::move(object));
    // An object on another page needs no repaint, but the peers hear of it all the same.
    if (pageNumber == m_state->page) InvalidateView(GetViewArea(added));
    if (m_netDoc) m_netDoc->SendAddObject(m_board, pageNumber, added);
}

bool CWBTool::CanShare(const CWBObject& object) const {
    return CanShare(object, m_state->page, true);
}

bool CWBTool::CanShare(const CWBObject& object, int pageNumber, bool tell) const {
    if (!m_netDoc || m_netDoc->FitsOneMessage(m_board, pageNumber, object)) return true;
    // The answer is false whether or not the box is shown, and the board may have gone while it
    // was open.
    if (tell) Warn(TextId::TooLongToShare);
    return false;
}
