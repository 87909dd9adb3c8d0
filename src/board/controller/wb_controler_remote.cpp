// What the other members of a meeting do to a board.
#include <algorithm>
#include <vector>

#include "board/controller/wb_controler.h"
#include "board/document/wb_page.h"
#include "foundation/text.h"
#include "zelo/bk_color.h"

bool CWBControler::ApplyRemoteDoc(const TiXmlElement& element) {
    if (!m_view) return false;
    // What is pending belongs to the document that is replaced.
    ShowPendingView();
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
    if (IsDeferring()) {
        TurnPageLater(shown.page);
        // As one by one, the tool hears of a zoom only where it gives another scale.
        const int before = ScaleOfZoom(m_pending.layout ? m_pending.layout->zoom : m_state.zoom);
        const int zoom = GetLayoutZoom(shown.zoom);
        m_pending.zoomChanged |= ScaleOfZoom(zoom) != before;
        LayOutLater({zoom, m_state.rotation});
        m_state.zoom = shown.zoom;
        m_pending.zooms[shown.zoom] = ++m_pending.toolChanges;
        m_pending.toolbar = true;
        return;
    }
    SetCurrentPage(shown.page);
    if (!m_view) return;
    ApplyZoom(shown.zoom);
    if (!m_view) return;
    m_view->SetCurPage(m_board, m_state.page);
    m_view->SetZoom(m_board, shown.zoom);
}

void CWBControler::ApplyRemoteScroll(POINT percent) {
    if (IsDeferring()) {
        m_pending.scroll = percent;
        m_pending.scrolledIn = m_pending.layout;
        m_pending.laterLayouts.clear();
    } else if (m_view) {
        m_view->ScrollToPercent(m_board, percent);
    }
}

void CWBControler::ApplyRemoteIndicator(POINT position) {
    if (!m_view) return;
    if (!IsDeferring()) {
        m_indicator.SetPosition(position);
        return;
    }
    // Until the view is shown the new scale and scroll, the dot is where the view painted it. After a
    // turn the whole view is repainted anyway.
    if (!m_pending.indicatorMoved && !m_pending.update) m_indicator.InvalidateDot();
    m_pending.indicatorMoved = true;
    m_indicator.MoveQuietly(position);
}

void CWBControler::ApplyRemoteBkColor(int presetIndex) {
    const std::optional<COLORREF> color = BkColorFromIndex(presetIndex);
    if (!IsDeferring() || !color) {
        ApplyBkColor(presetIndex);
        return;
    }
    m_bkColor = *color;
    m_pending.bkColor = true;
}

void CWBControler::ApplyRemoteRotation(int degrees) {
    if (!IsDeferring()) {
        SetRotation(degrees);
        return;
    }
    if (degrees != m_state.rotation && !ViewMayChange(ViewChange::Imposed)) return;
    LayOutLater({GetLayoutZoom(m_state.zoom), degrees});
    m_state.rotation = degrees;
    m_pending.update = true;
}

void CWBControler::DeferRemoteView() {
    if (m_view) m_pending.deferring = true;
}

void CWBControler::ShowRemoteView() {
    ShowPendingView();
    m_pending = {};
}

// As SetCurrentPage, but the view learns of it later.
void CWBControler::TurnPageLater(int page) {
    if (page == m_state.page || !m_doc.GetPage(page)) return;
    if (!m_pending.pageShown) {
        if (!ViewMayChange(ViewChange::Imposed)) return;
        m_pending.pageShown = m_state.page;
    }
    m_state.page = page;
    // Only the view waits: the tool has to let go of the old page's objects now, while they are there.
    if (m_tool) m_tool->OnPageChanged();
}

// The zoom as the layout will hold it.
int CWBControler::GetLayoutZoom(int zoom) const {
    const auto givesScale = [](int asked) {
        return asked > 0 || asked == ZoomFitWidth || asked == ZoomFitPage;
    };
    if (givesScale(zoom)) return zoom;
    if (m_pending.layout) return m_pending.layout->zoom;
    return givesScale(m_state.zoom) ? m_state.zoom : m_state.scaleNumerator;
}

void CWBControler::LayOutLater(PendingView::Layout layout) {
    m_pending.layout = layout;
    if (!m_pending.scroll) return;
    const SIZE shape = m_doc.GetRotatedSize(layout.rotation);
    for (PendingView::Layout& later : m_pending.laterLayouts) {
        if (m_doc.GetRotatedSize(later.rotation) != shape) continue;
        if (later.zoom > 0 && layout.zoom > 0) {
            later.zoom = std::min(later.zoom, layout.zoom);
            return;
        }
        if (later.zoom == layout.zoom) return;
    }
    m_pending.laterLayouts.push_back(layout);
}

// Keeps the zoom and the angle that were asked for, which may differ from those of the layout.
void CWBControler::LayOut(PendingView::Layout layout) {
    if (!m_view) return;
    const int zoom = std::exchange(m_state.zoom, layout.zoom);
    const int rotation = std::exchange(m_state.rotation, layout.rotation);
    if (CalcZoomScale() != m_state.scaleNumerator || m_view->GetDocSize(m_board) != GetShownSize()) {
        if (UpdateScale()) m_pending.zoomChanged = false;
    }
    m_state.zoom = zoom;
    m_state.rotation = rotation;
}

// Clamping to a size does not depend on the order of the sizes, so the layouts after the scroll are
// passed through in any order, and only once each.
void CWBControler::ShowPendingLayout() {
    if (const std::optional<POINT> scroll = std::exchange(m_pending.scroll, std::nullopt)) {
        if (const auto layout = std::exchange(m_pending.scrolledIn, std::nullopt)) LayOut(*layout);
        if (m_view) m_view->ScrollToPercent(m_board, *scroll);
        for (const PendingView::Layout later : std::exchange(m_pending.laterLayouts, {})) LayOut(later);
    }
    if (const auto layout = std::exchange(m_pending.layout, std::nullopt)) LayOut(*layout);
    if (std::exchange(m_pending.zoomChanged, false) && m_tool) m_tool->OnZoomChanged();
}

void CWBControler::ShowPendingZooms() {
    std::vector<std::pair<uint32_t, int>> byTime;
    for (const auto& [zoom, when] : std::exchange(m_pending.zooms, {})) byTime.emplace_back(when, zoom);
    std::ranges::sort(byTime);
    for (const auto& [when, zoom] : byTime) {
        if (m_view) m_view->SetZoom(m_board, zoom);
    }
}

// Each step may reach the host, which may detach the board.
void CWBControler::ShowPendingView() {
    if (!m_pending.deferring) return;
    ShowPendingLayout();
    if (const std::optional<int> shown = std::exchange(m_pending.pageShown, std::nullopt)) {
        // A page that is shown again keeps what it has decoded.
        if (*shown != m_state.page) {
            if (const CWBPage* page = m_doc.GetPage(*shown)) page->ReleasePictures();
            m_layer.Drop();
        }
        m_pending.update = true;
        RequestPageFile();
    }
    if (std::exchange(m_pending.toolbar, false) && m_view) {
        m_view->SetCurPage(m_board, m_state.page);
        ShowPendingZooms();
    }
    if (std::exchange(m_pending.bkColor, false)) {
        m_doc.SetBkColor(m_bkColor);
        ShowBkColorIndex();
        m_pending.update = true;
    }
    if (std::exchange(m_pending.update, false) && m_view) m_view->UpdateBoard(m_board);
    if (std::exchange(m_pending.indicatorMoved, false) && m_view) m_indicator.InvalidateDot();
}

void CWBControler::OnAction(std::string_view name) {
    const bool next = EqualsIgnoringCase(FromUtf8(name), FromUtf8(kNextAnimationAction));
    if (!next || !m_view) return;
    // The step belongs to the slide that the pending page shows.
    ShowPendingView();
    if (m_view) m_view->NextAnimation(m_board);
}

void CWBControler::DeleteObjectById(int page, uint32_t objectId) {
    CWBPage* owner = m_doc.GetPage(page);
    CWBObject* object = owner ? owner->FindObject(objectId) : nullptr;
    if (!object) return;

    // Whatever page the tool believes it is on, it must let go of the object before it is freed.
    if (m_tool) m_tool->OnObjectRemoved(*object);
    if (page == m_state.page) InvalidateDocRect(GetRepaintRectOf(*object));
    owner->RemoveObject(*object);
}
