// Which page a board shows, and how large, where, turned which way and on what colour.
#include <algorithm>

#include "board/controller/wb_controler.h"
#include "zelo/bk_color.h"

namespace {

constexpr int kActualSize = 100;
constexpr int kQuarterTurn = 90;
constexpr int kFullTurn = 360;

// The percentage at which a length fills the room. 0 when either is none.
int PercentToFit(LONG length, LONG room) {
    if (length <= 0 || room <= 0) return 0;
    return ClampCoordinate(static_cast<int64_t>(static_cast<double>(room) / length * kActualSize));
}

int ZoomForShape(SIZE page) {
    if (page.cx < page.cy) return ZoomFitWidth;
    const bool likeASlide = page.cx > page.cy && page.cx < int64_t{2} * page.cy;
    return likeASlide ? ZoomFitPage : kActualSize;
}

// A peer's angle may be any number.
int Turned(int degrees, RotateDirection direction) {
    switch (direction) {
    case RotateDirection::Clockwise: {
        const int64_t sum = int64_t{degrees} + kQuarterTurn;
        return static_cast<int>(sum >= kFullTurn ? sum % kFullTurn : sum);
    }
    case RotateDirection::CounterClockwise: {
        const int64_t sum = int64_t{degrees} - kQuarterTurn;
        return static_cast<int>(sum <= -kFullTurn ? sum % kFullTurn : sum);
    }
    }
    return degrees;
}

}  // namespace

void CWBControler::GotoPage(int page) {
    ShowPendingView();
    if (!SetCurrentPage(page, ViewChange::Asked)) return;
    if (auto* meeting = LedMeeting())
        meeting->SendTool(m_board, {.page = m_state.page, .zoom = m_state.zoom});
}

// The tool finishes what is open. False where the view must stay: the tool kept its work through an asked
// change, or the board closed under the tool's word to the user.
bool CWBControler::ViewMayChange(ViewChange change) {
    if (!m_tool) return true;
    const CWBTool* used = m_tool.get();
    const bool finished = m_tool->OnViewChanging(change);
    if (m_tool.get() != used || !m_view) return false;
    if (finished || change == ViewChange::Imposed) return true;
    m_view->SetCurPage(m_board, m_state.page);
    m_view->SetZoom(m_board, m_state.zoom);
    return false;
}

bool CWBControler::SetCurrentPage(int page, ViewChange change) {
    if (page == m_state.page || !m_doc.GetPage(page)) return false;
    if (!ViewMayChange(change)) return false;
    ReleasePictures();
    m_state.page = page;
    if (m_tool) m_tool->OnPageChanged();
    if (m_view) m_view->UpdateBoard(m_board);
    RequestPageFile();
    return true;
}

void CWBControler::RequestPageFile() {
    if (m_fileManager && GetCurrentPage()) m_fileManager->RequestSubFile(m_doc.GetGuid(), m_state.page - 1);
}

void CWBControler::SetZoom(int zoom) {
    ShowPendingView();
    const int shown = std::exchange(m_state.zoom, zoom);
    const bool rescales = CalcZoomScale() != m_state.scaleNumerator;
    m_state.zoom = shown;
    if (rescales && !ViewMayChange(ViewChange::Asked)) return;
    if (!ApplyZoom(zoom)) return;
    if (auto* meeting = LedMeeting()) meeting->SendTool(m_board, {.page = m_state.page, .zoom = zoom});
}

// The host lays its window out when it likes. A gesture that the new scale would break is kept as far as it
// got, as when the mouse is lost.
void CWBControler::OnViewResized() {
    if (CalcZoomScale() != m_state.scaleNumerator) OnCaptureLost();
    ApplyZoom(m_state.zoom);
}

// True when the scale has changed.
bool CWBControler::ApplyZoom(int zoom) {
    m_state.zoom = zoom;
    return CalcZoomScale() != m_state.scaleNumerator && UpdateScale();
}

// The numerator that the zoom asks for. Where it gives none, or 0, the present one stays.
int CWBControler::ScaleOfZoom(int zoom) const {
    if (zoom > 0) return zoom;

    const SIZE page = m_doc.GetRotatedSize(m_state.rotation);
    const SIZE client = m_view ? m_view->GetClientSize(m_board) : SIZE{};
    int fitted = 0;
    if (zoom == ZoomFitWidth) {
        fitted = PercentToFit(page.cx, client.cx);
    } else if (zoom == ZoomFitPage) {
        fitted = std::min(PercentToFit(page.cx, client.cx), PercentToFit(page.cy, client.cy));
    }
    return fitted > 0 ? fitted : m_state.scaleNumerator;
}

// Takes the zoom's scale and gives the view the size that goes with it. True when the scale has changed.
bool CWBControler::UpdateScale() {
    const int before = m_state.scaleNumerator;
    if (CalcZoomScale() != before && !ViewMayChange(ViewChange::Imposed)) return false;
    const auto show = [this](int numerator) {
        m_state.scaleNumerator = numerator;
        if (m_view) m_view->SetDocSize(m_board, GetShownSize());
    };
    show(CalcZoomScale());
    // A new size makes scroll bars come or go, which changes the room to fit into. The last correction
    // only shrinks, so it ends even where the page needs a bar only when it is fitted without one.
    if (const int refit = CalcZoomScale(); refit != m_state.scaleNumerator) show(refit);
    if (const int refit = CalcZoomScale(); refit < m_state.scaleNumerator) show(refit);

    if (m_state.scaleNumerator == before) return false;
    if (m_tool) m_tool->OnZoomChanged();
    InvalidateView();
    return true;
}

void CWBControler::FitAfterLoad() {
    m_state.zoom = ZoomForShape(m_doc.GetSize());
    m_state.page = 1;
    RefreshBoardView();
    m_ready = true;
}

void CWBControler::RefreshBoardView() {
    ShowPendingView();
    if (!m_view) return;
    m_view->SetPageCount(m_board, GetPageCount());
    m_view->SetCurPage(m_board, m_state.page);
    m_view->SetZoom(m_board, m_state.zoom);
    UpdateScale();
    m_view->RefreshBoard(m_board);
    ShowStatus(m_status);
    ShowBkColorIndex();
}

void CWBControler::SetScroll(POINT percent) {
    m_state.scroll = percent;
    if (auto* meeting = LedMeeting()) meeting->SendScroll(m_board, m_state.page, percent);
}

void CWBControler::Rotate90(RotateDirection direction) {
    ShowPendingView();
    if (!SetRotation(Turned(m_state.rotation, direction), ViewChange::Asked)) return;
    if (auto* meeting = LedMeeting()) meeting->SendRotate(m_board, m_state.rotation);
}

// What is open is finished while the page still lies at the angle it was made at.
bool CWBControler::SetRotation(int degrees, ViewChange change) {
    if (degrees != m_state.rotation && !ViewMayChange(change)) return false;
    const SIZE before = m_doc.GetRotatedSize(m_state.rotation);
    m_state.rotation = degrees;
    if (m_doc.GetRotatedSize(degrees) != before && !UpdateScale() && !m_view) return false;
    if (m_view) m_view->UpdateBoard(m_board);
    return true;
}

int CWBControler::GetBkColorIndex() const {
    return BkColorToIndex(m_bkColor).value_or(0);
}

void CWBControler::SetBkColor(int presetIndex) {
    ShowPendingView();
    if (!ApplyBkColor(presetIndex)) return;
    if (auto* meeting = LedMeeting()) meeting->SendBkColor(m_board, presetIndex);
}

// False when there is no such preset.
bool CWBControler::ApplyBkColor(int presetIndex) {
    const std::optional<COLORREF> color = BkColorFromIndex(presetIndex);
    if (!color) return false;
    m_bkColor = *color;
    m_doc.SetBkColor(m_bkColor);
    ShowBkColorIndex();
    if (m_view) m_view->UpdateBoard(m_board);
    return true;
}

// The window is not told whose colour it is, so only the board that it shows may speak.
void CWBControler::ShowBkColorIndex() {
    if (m_view && m_active) m_view->SetBkColorIndex(GetBkColorIndex());
}

void CWBControler::NextAnimation() {
    if (m_view) m_view->NextAnimation(m_board);
    if (auto* meeting = LedMeeting()) meeting->SendAction(m_board, kNextAnimationAction);
}
