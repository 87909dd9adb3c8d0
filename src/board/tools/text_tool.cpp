#include "board/tools/text_tool.h"

#include "board/document/wb_doc.h"
#include "board/tools/feedback.h"
#include "window/base/multi_wb_view.h"

namespace {

constexpr UINT kBoxId = 8888;
constexpr int kFrameMarginPixels = 5;
constexpr int kMinimumCharacters = 4;
constexpr int kLinePadding = 10;

}  // namespace

CTextTool::CTextTool() : CDrawObjectTool(WBToolId::Text) {
    m_box.SetFitCallback([this](const std::wstring& text, bool pasted) { return Fit(text, pasted); });
}

bool CTextTool::Begin(bool active) {
    Finish(true);
    // A text too long to share keeps the tool, with its box, for the user to shorten.
    return active || m_object != nullptr;
}

void CTextTool::Draw(Gdiplus::Graphics* graphics, HDC dc) {
    if (!m_dragging || !m_box.GetSafeHwnd()) return;
    const RECT frame = Moved(GetDragFrame(), m_view->GetScrollOrigin(m_board));
    if (!graphics) {
        DrawGdiOutline(dc, frame, PS_SOLID);
        return;
    }
    graphics->ResetTransform();
    const Gdiplus::Pen pen(ToColor(RGB(0, 0, 0)), 1);
    graphics->DrawRectangle(&pen, ToRect(frame));
}

void CTextTool::OnLButtonDown(POINT point) {
    // The click that ends a text does not start the next one.
    if (m_object) {
        Finish(true);
        return;
    }
    m_object = CreateObject(point);
    SetCapture(GetBoardWindow());
    m_dragging = true;
}

void CTextTool::OnLButtonUp(POINT point) {
    if (!m_dragging) return;
    DragTo(point);
    EndDrag();
    if (!m_box.GetSafeHwnd()) return;
    m_frame = WithRoomForALine(ViewToPageRect(WithMinimumSize(GetDragFrame()), Frame::Shown));
    PlaceBox();
    m_box.ShowWindow(SW_SHOW);
    SetFocus(m_box.GetSafeHwnd());
}

void CTextTool::OnMouseMove(POINT point) {
    SetCursor(m_cursor);
    if (m_dragging) DragTo(point);
}

bool CTextTool::OnViewChanging(ViewChange change) {
    if (!m_object) return true;
    if (change == ViewChange::Asked) {
        Finish(true);
        return !m_object;
    }
    if (!m_kept) m_kept = Placement{m_state->page, m_frame};
    Finish(true, !m_told);
    return !m_object;
}

// The text keeps its place and its lines on the page; the box shows them at the new scale.
void CTextTool::OnZoomChanged() {
    if (m_object && !m_dragging && m_box.GetSafeHwnd()) PlaceBox();
}

void CTextTool::Finish(bool commit, bool tell) {
    if (!m_object) return;
    if (m_dragging) EndDrag();
    m_object->SetText(m_box.GetText());
    const int page = m_kept ? m_kept->page : m_state->page;
    m_object->SetFrameRect(m_kept ? m_kept->frame : m_frame);
    commit = commit && !m_object->GetText().empty();
    // The box stays open with the text, which the user may shorten. Nothing may follow the message box,
    // under which the board can close.
    if (commit && !CanShare(*m_object, page, tell)) {
        m_told = true;
        return;
    }
    std::unique_ptr<CWBObject> text = std::move(m_object);
    m_kept.reset();
    m_told = false;
    m_box.DestroyWindow();
    if (commit) CommitObject(std::move(text), page);
}

std::unique_ptr<CWBObject> CTextTool::CreateObject(POINT point) {
    LOGFONTW zoomed = m_state->attributes.font;
    zoomed.lfHeight = Scaled(zoomed.lfHeight, GetScale());
    m_box.SetBkColor(RGB(255, 255, 255));
    m_box.SetTextColor(m_state->attributes.textColor);
    m_box.SetFont(zoomed);
    m_box.Create(point, GetBoardWindow(), kBoxId);
    m_box.ShowWindow(SW_HIDE);
    m_boxStart = Sum(point, m_view->GetScrollOrigin(m_board));
    m_boxEnd = m_boxStart;
    return NewTextObject();
}

RECT CTextTool::GetDragFrame() const {
    const RECT frame =
        Moved(RectBetween(m_boxStart, m_boxEnd), Difference(POINT{}, m_view->GetScrollOrigin(m_board)));
    // A window cannot lie further out.
    const auto bounded = [](LONG value) { return std::clamp<LONG>(value, SHRT_MIN, SHRT_MAX); };
    return {bounded(frame.left), bounded(frame.top), bounded(frame.right), bounded(frame.bottom)};
}

// Follows the font's own height, whatever the zoom.
RECT CTextTool::WithMinimumSize(RECT frame) const {
    const LONG lineHeight =
        std::abs(std::clamp<LONG>(m_state->attributes.font.lfHeight, -SHRT_MAX, SHRT_MAX));
    if (Height(frame) < lineHeight) frame.bottom = frame.top + lineHeight + kLinePadding;
    frame.right = std::max(frame.right, frame.left + kMinimumCharacters * lineHeight);
    return frame;
}

// A box opened at the page's foot rises until a line fits, or it would refuse the first key.
RECT CTextTool::WithRoomForALine(RECT frame) const {
    const LONG needed = GetNeededBottom(L" ", frame);
    const LONG pageBottom = m_doc->GetRotatedSize(GetRotation()).cy;
    if (needed <= frame.bottom || needed <= pageBottom) return frame;
    return Moved(frame, {0, -std::min(needed - pageBottom, std::max<LONG>(frame.top, 0))});
}

LONG CTextTool::GetNeededBottom(const std::wstring& text, const RECT& frame) const {
    const TextLayout layout(text, m_state->attributes.font, Extent(CTextObject::GetTextArea(frame)).cx);
    return Sum(frame.top, CTextObject::GetFrameHeight(layout));
}

void CTextTool::DragTo(POINT point) {
    InvalidateView(GetDragFrame(), kFrameMarginPixels);
    m_boxEnd = Sum(point, m_view->GetScrollOrigin(m_board));
    InvalidateView(GetDragFrame(), kFrameMarginPixels);
}

void CTextTool::EndDrag() {
    m_dragging = false;
    ReleaseMouse();
    InvalidateView(GetDragFrame(), kFrameMarginPixels);
}

void CTextTool::PlaceBox() {
    m_box.MoveWindow(PageToViewRect(m_frame, Frame::Shown));
    // The text lies inside the box's border, as it will lie inside the committed text's frame.
    const RECT window = m_box.GetWindowRect();
    POINT client{};
    ClientToScreen(m_box.GetSafeHwnd(), &client);
    const Scale scale = GetScale();
    const RECT area = CTextObject::GetTextArea(m_frame);
    const POINT inset = Difference(Scaled(TopLeft(area), scale), Scaled(TopLeft(m_frame), scale));
    m_box.SetLayout({.font = m_state->attributes.font,
                     .width = Extent(area).cx,
                     .scale = scale,
                     .origin = Difference(inset, Difference(client, TopLeft(window)))});
}

bool CTextTool::Fit(const std::wstring& text, bool pasted) {
    if (pasted) {
        // What could never be shared is refused before anything changes.
        std::unique_ptr<CTextObject> probe = NewTextObject();
        probe->SetText(text);
        probe->SetFrameRect(m_frame);
        if (!CanShare(*probe)) return false;
    }
    const SIZE page = m_doc->GetRotatedSize(GetRotation());
    RECT frame = m_frame;
    for (const LONG right : {frame.right, std::max(frame.right, page.cx)}) {
        frame.right = right;
        const LONG bottom = GetNeededBottom(text, frame);
        if (bottom <= m_frame.bottom || bottom <= page.cy) {
            frame.bottom = std::max(m_frame.bottom, bottom);
            if (frame != m_frame) {
                m_frame = frame;
                PlaceBox();
            }
            return true;
        }
    }
    MessageBeep(MB_OK);
    return false;
}
