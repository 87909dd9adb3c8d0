#include "board/tools/draw_tools.h"

#include "board/objects/object_id.h"
#include "board/ports/net_doc_processor.h"
#include "classlib/module_images.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kRepaintMarginPixels = 10;

}  // namespace

CDrawObjectTool::CDrawObjectTool(WBToolId id) : CWBTool(id, GetModuleCursor(IDC_THIN_CROSS)) {}

bool CDrawObjectTool::Begin(bool active) {
    Finish(false);
    return active;
}

void CDrawObjectTool::Draw(Gdiplus::Graphics* graphics, HDC dc) {
    if (m_object) m_object->Draw(graphics, dc, GetScale());
}

void CDrawObjectTool::OnKeyDown(const KeyPress& press) {
    if (press.key == VK_ESCAPE) Finish(false);
}

void CDrawObjectTool::OnLButtonDown(POINT point) {
    if (!m_object) StartObject(point);
    Step(&CWBObject::OnLButtonDown, point);
    if (m_object) SetCapture(GetBoardWindow());
}

void CDrawObjectTool::OnMouseMove(POINT point) {
    SetCursor(m_cursor);
    Step(&CWBObject::OnMouseMove, point);
}

void CDrawObjectTool::Finish(bool commit) {
    if (!m_object) return;
    std::unique_ptr<CWBObject> object = std::move(m_object);
    ReleaseMouse();
    InvalidateView(GetViewArea(*object), kRepaintMarginPixels);
    if (commit) CommitInPieces(std::move(object));
}

void CDrawObjectTool::StartObject(POINT point) {
    const ToolAttributes& attributes = m_state->attributes;
    m_object = CreateObject(point);
    m_object->SetId(NewObjectId());
    m_object->SetLineStyle(static_cast<uint8_t>(attributes.lineStyle));
    m_object->SetLineWidth(static_cast<uint8_t>(attributes.lineWidth));
    m_object->SetLineColor(attributes.lineColor);
    m_object->SetFillMode(static_cast<uint8_t>(attributes.fillMode));
    m_object->SetBrushStyle(static_cast<uint8_t>(attributes.brushStyle));
    m_object->SetBrushColor(attributes.brushColor);
    m_object->SetFont(attributes.font);
    m_object->SetTextColor(attributes.textColor);
}

void CDrawObjectTool::Step(ToolResult (CWBObject::*handler)(POINT), POINT point) {
    if (!m_object) return;
    if (!m_object->GetPoints().empty()) InvalidateView(GetViewArea(*m_object), kRepaintMarginPixels);
    HandleResult((*m_object.*handler)(ViewToPagePoint(point, Frame::Page)));
}

void CDrawObjectTool::HandleResult(ToolResult result) {
    if (result == ToolResult::Continue)
        InvalidateView(GetViewArea(*m_object), kRepaintMarginPixels);
    else
        Finish(result == ToolResult::Commit);
}

// A stroke too long for one message would never reach the peers, so it is halved until its pieces fit.
void CDrawObjectTool::CommitInPieces(std::unique_ptr<CWBObject> object) const {
    const auto* stroke = dynamic_cast<const CMultiPtObject*>(object.get());
    const size_t count = object->GetPoints().size();
    if (!stroke || count <= 2 || !m_netDoc || m_netDoc->FitsOneMessage(m_board, m_state->page, *object)) {
        CommitObject(std::move(object));
        return;
    }
    const size_t joint = count / 2;
    CommitInPieces(stroke->CopyPart(0, joint + 1));
    std::unique_ptr<CWBObject> rest = stroke->CopyPart(joint, count - joint);
    rest->SetId(NewObjectId());
    CommitInPieces(std::move(rest));
}
