#include "board/tools/select_tools.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <utility>

#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "board/ports/net_doc_processor.h"
#include "board/tools/feedback.h"
#include "classlib/module_images.h"
#include "resources/resource_ids.h"

namespace {

// In page units. It gives a click an area to hit with.
constexpr LONG kBandMargin = 2;
constexpr int kRepaintMarginPixels = 5;
// A stamp's handles keep their size and spacing at every scale.
constexpr int kStampHandleReachPixels = 40;

}  // namespace

bool CSelectTool::Begin(bool active) {
    ReportInterruptedDrag();
    InvalidateSelection();
    ClearSelection();
    return active;
}

void CSelectTool::End() {
    EndGesture();
}

void CSelectTool::Draw(Gdiplus::Graphics* graphics, HDC dc) {
    const auto drawHandles = [&](Frame frame) {
        for (const CWBObject* object : m_selection) {
            if (FrameOf(*object) != frame) continue;
            if (graphics && frame == Frame::Shown) graphics->ResetTransform();
            object->DrawHandles(graphics, dc, GetScale());
        }
    };
    drawHandles(Frame::Page);
    if (m_gesture == Gesture::Band) DrawBand(graphics, dc);
    drawHandles(Frame::Shown);
}

void CSelectTool::OnKeyDown(const KeyPress& press) {
    if (press.key == VK_DELETE) DeleteSelection();
}

void CSelectTool::OnLButtonDown(POINT point) {
    point = ViewToPagePoint(point, Frame::Page);
    m_handle = HitTestHandles(point);
    if (m_handle)
        StartGesture(Gesture::HandleDrag, point);
    else
        StartGesture(HitTestSelection(point) ? Gesture::Move : Gesture::Band, point);
}

void CSelectTool::OnLButtonUp(POINT point) {
    ReleaseMouse();
    Drag(point);
    switch (std::exchange(m_gesture, Gesture::None)) {
    case Gesture::HandleDrag: FinishHandleDrag(); break;
    case Gesture::Move: FinishMove(); break;
    case Gesture::Band: SelectInBand(); break;
    case Gesture::None: break;
    }
}

void CSelectTool::OnMouseMove(POINT point) {
    SetCursor(m_cursor);
    UpdateHoverCursor(ViewToPagePoint(point, Frame::Page));
    Drag(point);
}

// A band only shows what a release would select, or delete, so it goes without doing either.
void CSelectTool::OnCaptureLost(POINT last) {
    if (m_gesture != Gesture::Band) {
        OnLButtonUp(last);
        return;
    }
    m_gesture = Gesture::None;
    InvalidateBand();
}

// What the gesture would select, move or delete lay on the page that has gone, so the gesture goes with it.
void CSelectTool::OnPageChanged() {
    ReportInterruptedDrag();
    EndGesture();
    ClearSelection();
}

void CSelectTool::OnObjectRemoved(const CWBObject& object) {
    const auto found = std::ranges::find(m_selection, &object);
    if (found == m_selection.end()) return;
    CWBObject& removed = **found;
    m_selection.erase(found);
    InvalidateView(GetSelectedArea(removed));
    if (m_handle && m_handle->object == &removed) {
        m_handle.reset();
        m_gesture = Gesture::None;
    }
}

void CSelectTool::StartGesture(Gesture gesture, POINT point) {
    SetCapture(GetBoardWindow());
    m_gesture = gesture;
    m_page = m_state->page;
    m_start = point;
    m_last = point;
}

// The release that follows finds no gesture and does nothing.
void CSelectTool::EndGesture() {
    if (m_gesture == Gesture::None) return;
    if (m_gesture == Gesture::Band) InvalidateBand();
    m_gesture = Gesture::None;
    ReleaseMouse();
}

void CSelectTool::Drag(POINT viewPoint) {
    const POINT point = ViewToPagePoint(viewPoint, Frame::Page);
    switch (m_gesture) {
    case Gesture::HandleDrag: DragHandle(point); break;
    case Gesture::Move: MoveSelection(point); break;
    case Gesture::Band: DragBand(point); break;
    case Gesture::None: break;
    }
    m_last = point;
}

void CSelectTool::DeleteSelection() {
    CWBPage* page = GetCurrentPage();
    if (!page || m_selection.empty()) return;
    InvalidateSelection();
    if (m_gesture == Gesture::HandleDrag) m_gesture = Gesture::None;
    m_handle.reset();
    for (const CWBObject* object : std::exchange(m_selection, {})) {
        if (m_netDoc) m_netDoc->SendDeleteObject(m_board, m_state->page, *object);
        page->RemoveObject(*object);
    }
}

POINT CSelectTool::InFrameOf(const CWBObject& object, POINT point) const {
    return FrameOf(object) == Frame::Page ? point : RotatePoint(GetRotation(), m_doc->GetSize(), point);
}

std::optional<CSelectTool::Handle> CSelectTool::HitTestHandles(POINT point) const {
    for (CWBObject* object : m_selection) {
        const int index = object->HitTestHandle(InFrameOf(*object, point));
        if (index != CWBObject::kNoHandle) return Handle{object, index};
    }
    return std::nullopt;
}

bool CSelectTool::HitTestSelection(POINT point) const {
    return std::ranges::any_of(m_selection, [&](const CWBObject* object) {
        return object->HitTestPoint(InFrameOf(*object, point));
    });
}

void CSelectTool::DragHandle(POINT point) {
    if (!m_handle) return;
    CWBObject& object = *m_handle->object;
    InvalidateView(GetSelectedArea(object));
    object.MoveHandle(m_handle->index, Difference(InFrameOf(object, point), InFrameOf(object, m_last)));
    InvalidateView(GetSelectedArea(object));
}

void CSelectTool::MoveSelection(POINT point) {
    InvalidateSelection();
    for (CWBObject* object : m_selection)
        object->Offset(Difference(InFrameOf(*object, point), InFrameOf(*object, m_last)));
    InvalidateSelection();
}

void CSelectTool::DragBand(POINT point) {
    InvalidateBand();
    m_last = point;
    InvalidateBand();
}

void CSelectTool::FinishHandleDrag() {
    const std::optional<Handle> handle = std::exchange(m_handle, std::nullopt);
    if (!handle) return;
    KeepOnPage(*handle->object);
    if (m_netDoc) m_netDoc->SendModifyObject(m_board, m_page, *handle->object);
}

void CSelectTool::FinishMove() {
    for (CWBObject* object : m_selection) {
        KeepOnPage(*object);
        if (m_netDoc) m_netDoc->SendModifyObject(m_board, m_page, *object);
    }
}

// An object with no handle left on the page could be neither seen nor taken back, so it returns until its
// nearest handle is on the page, a little inside the edge.
void CSelectTool::KeepOnPage(CWBObject& object) const {
    const std::span<const POINT> handles = object.GetPoints();
    if (handles.empty()) return;
    const SIZE size =
        FrameOf(object) == Frame::Page ? m_doc->GetSize() : m_doc->GetRotatedSize(GetRotation());
    const LONG inset = std::min({CWBObject::kHandleSide / 2, size.cx / 2, size.cy / 2});
    const RECT room = Inflated(RectAt({}, size), -inset);
    const auto way = [&](POINT handle) {
        return Difference(
            POINT{std::clamp(handle.x, room.left, room.right), std::clamp(handle.y, room.top, room.bottom)},
            handle);
    };
    const auto length = [](POINT step) { return std::abs(int64_t{step.x}) + std::abs(int64_t{step.y}); };
    POINT shortest = way(handles.front());
    for (const POINT handle : handles)
        if (length(way(handle)) < length(shortest)) shortest = way(handle);
    if (shortest == POINT{}) return;
    InvalidateView(GetSelectedArea(object));
    object.Offset(shortest);
    InvalidateView(GetSelectedArea(object));
}

// The objects stay where the drag has brought them, so the peers have to hear of it.
void CSelectTool::ReportInterruptedDrag() {
    if (m_last == m_start) return;
    if (m_gesture == Gesture::HandleDrag) FinishHandleDrag();
    if (m_gesture == Gesture::Move) FinishMove();
}

void CSelectTool::SelectInBand() {
    InvalidateSelection();
    ClearSelection();
    const CWBPage* page = GetCurrentPage();
    if (!page) return;
    const RECT band = GetBand();
    m_selection = page->CollectHits(band, RotateRect(GetRotation(), m_doc->GetSize(), band));
    InvalidateSelection();
}

void CSelectTool::ClearSelection() {
    m_handle.reset();
    m_selection.clear();
}

void CSelectTool::UpdateHoverCursor(POINT point) {
    const bool idle = m_gesture == Gesture::None;
    if (const std::optional<Handle> handle = idle ? HitTestHandles(point) : m_handle)
        SetCursorKind(handle->object->GetHandleCursor(handle->index, GetRotation()));
    else if (m_gesture == Gesture::HandleDrag)
        SetCursorKind(CursorKind::Arrow);
    else if (m_gesture == Gesture::Move || (idle && HitTestSelection(point)))
        SetCursorKind(CursorKind::Move);
    else
        m_cursor = GetModuleCursor(IDC_SELECT_BAND);
}

void CSelectTool::SetCursorKind(CursorKind kind) {
    const wchar_t* name = IDC_ARROW;
    switch (kind) {
    case CursorKind::Move: name = IDC_SIZEALL; break;
    case CursorKind::SizeNS: name = IDC_SIZENS; break;
    case CursorKind::SizeWE: name = IDC_SIZEWE; break;
    case CursorKind::SizeNWSE: name = IDC_SIZENWSE; break;
    case CursorKind::SizeNESW: name = IDC_SIZENESW; break;
    case CursorKind::Arrow: break;
    }
    m_cursor = LoadCursorW(nullptr, name);
}

void CSelectTool::DrawBand(Gdiplus::Graphics* graphics, HDC dc) const {
    const RECT band = Scaled(RectBetween(m_start, m_last), GetScale());
    if (!graphics) {
        DrawGdiOutline(dc, band, PS_DOT);
        return;
    }
    Gdiplus::Pen pen(ToColor(RGB(0, 0, 0), kHalfTransparent), 2);
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    graphics->DrawRectangle(&pen, ToRect(band));
}

// In the view, with the handles.
RECT CSelectTool::GetSelectedArea(CWBObject& object) const {
    const bool isStamp = object.GetType() == WBObjectType::HandStamp;
    return Inflated(GetViewArea(object), isStamp ? kStampHandleReachPixels : kRepaintMarginPixels);
}

void CSelectTool::InvalidateSelection() const {
    RECT area{};
    for (CWBObject* object : m_selection) area = Union(area, GetSelectedArea(*object));
    if (!IsEmpty(area)) InvalidateView(area);
}

void CSelectTool::InvalidateBand() const {
    InvalidateView(PageToViewRect(GetBand(), Frame::Page), kRepaintMarginPixels);
}

RECT CSelectTool::GetBand() const {
    return Inflated(RectBetween(m_start, m_last), kBandMargin);
}

CDeleteTool::CDeleteTool() : CSelectTool(WBToolId::Delete, GetModuleCursor(IDC_ERASER)) {}

void CDeleteTool::OnLButtonDown(POINT point) {
    StartGesture(Gesture::Band, ViewToPagePoint(point, Frame::Page));
}

void CDeleteTool::OnLButtonUp(POINT point) {
    if (m_gesture != Gesture::Band) return;
    CSelectTool::OnLButtonUp(point);
    DeleteSelection();
}

void CDeleteTool::OnMouseMove(POINT point) {
    SetCursor(m_cursor);
    Drag(point);
}
