// How a board paints itself, and asks to be painted.
#include "board/controller/wb_controler.h"
#include "classlib/gdi.h"

namespace {

bool IsDrawingFreehand(const CWBTool* tool) {
    return tool && tool->IsDrawing() &&
           (tool->GetId() == WBToolId::Pen || tool->GetId() == WBToolId::Highlighter);
}

}  // namespace

void CWBControler::Draw(HDC dc, const RECT& clip) {
    // A paint in the middle of a peer's burst shows its state so far whole, never a new page at an old scale.
    ShowPendingView();
    CWBPage* page = GetCurrentPage();
    if (page && m_view) {
        page->SetBkColor(m_bkColor);
        const RECT window =
            Moved(RectAt({}, m_view->GetClientSize(m_board)), m_view->GetScrollOrigin(m_board));
        m_layer.Paint(dc, *page, {GetScale(), m_state.rotation, Union(window, clip)}, clip);
    } else {
        FillSolidRect(dc, clip, m_bkColor);
    }
    DrawOverShapes(dc, page);
}

void CWBControler::DrawOverShapes(HDC dc, const CWBPage* page) {
    Gdiplus::Graphics graphics(dc);
    // A growing stroke is drawn again at every move.
    const bool hurried = IsDrawingFreehand(m_tool.get());
    graphics.SetSmoothingMode(hurried ? Gdiplus::SmoothingModeHighSpeed : Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(hurried ? Gdiplus::InterpolationModeLowQuality
                                          : Gdiplus::InterpolationModeHighQuality);

    SetRotationTransform(graphics, m_state.rotation, GetShownSize());
    if (!HasRight(BoardRights::Control)) m_indicator.Draw(&graphics, dc);
    if (m_tool) m_tool->Draw(&graphics, dc);

    graphics.ResetTransform();
    if (page) page->DrawTexts(&graphics, dc, GetScale());
}

RECT CWBControler::GetRepaintRectOf(CWBObject& object) const {
    const RECT rect = Union(object.GetRepaintRect(), object.GetInkRect(GetScale()));
    return object.IsText() ? rect : RotateRect(m_state.rotation, m_doc.GetSize(), rect);
}

void CWBControler::InvalidateDocRect(const RECT& rect) {
    const RECT normal = NormalizeRect(rect);
    if (!m_view || IsEmpty(normal)) return;
    // The rectangle is in the scale and at the scroll position that a peer has asked for.
    if (m_pending.layout || m_pending.scroll) ShowPendingLayout();
    if (!m_view) return;

    // Scaling truncates, which may lose a pixel at either edge.
    const RECT shown = Inflated(Scaled(normal, GetScale()), 1);
    const RECT inView = Moved(shown, Difference(POINT{}, m_view->GetScrollOrigin(m_board)));
    const RECT visible = Intersection(inView, RectAt({}, m_view->GetClientSize(m_board)));
    if (!IsEmpty(visible)) m_view->InvalidateRect(m_board, visible, false);
}

void CWBControler::InvalidateView() {
    if (m_view) m_view->InvalidateRect(m_board, RectAt({}, m_view->GetClientSize(m_board)), true);
}
