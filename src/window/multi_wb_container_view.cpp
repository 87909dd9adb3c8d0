/*
 * Keeps one child view per board in a list and shows at most one of them, sized to the whole
 * client area. Adding only creates a hidden view; activating swaps the visible one and carries the
 * keyboard focus over. The active pointer does not own its view, so removal clears it before the
 * view's window is destroyed. Size and focus messages are passed on to the active view alone.
 */
#include "window/multi_wb_container_view.h"

#include <algorithm>

#include "board/presentation/we_view.h"
#include "board/view/wb_view.h"

namespace {

DeferredPtr<IWBView> MakeView(BoardKind kind) {
    if (kind == BoardKind::Presentation) return MakeDeferred<CWEView>();
    return MakeDeferred<CWBView>();
}

}  // namespace

bool CMultiWBContainerView::Create(HWND parent, UINT id) {
    return CreateEx({.name = L"ZeloBoardContainer", .arrowCursor = true, .backgroundColor = COLOR_WINDOW},
                    {.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, .parent = parent, .id = id});
}

LRESULT CMultiWBContainerView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: LayoutActiveView(); return 0;
    case WM_SETFOCUS: FocusActiveView(); return 0;
    // A parent gets WM_DESTROY before its children are destroyed, so the views still have their
    // windows here.
    case WM_DESTROY: RemoveAllBoardViews(); return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

bool CMultiWBContainerView::AddBoardView(BoardId board, const std::wstring& title, BoardKind kind) {
    if (!m_hWnd || FindItem(board)) return false;
    DeferredPtr<IWBView> view = MakeView(kind);
    // The browser control may pump messages as it starts, and the window may not outlast them.
    if (!CallOut(StillOpen(), [&] { return view->Create(m_hWnd, GetClientRect()); }).value_or(false))
        return false;
    view->SetControler(m_controler);
    view->SetBoardId(board);
    // Listed only after its window exists and its controller and id are set, so a lookup during
    // creation does not find it.
    m_items.push_back({title, board, std::move(view)});
    return true;
}

void CMultiWBContainerView::ActivateBoardView(BoardId board) {
    IWBView* const view = GetBoardView(board);
    if (!view || view == m_activeView) return;
    // Read before the old view is hidden, because hiding a window can move the focus away from it.
    const bool hadFocus = HasFocus();
    IWBView* const previous = std::exchange(m_activeView, view);
    m_activeBoard = board;
    if (previous) previous->GetWnd().ShowWindow(SW_HIDE);
    LayoutActiveView();
    // Checked again, since hiding and moving windows sends messages, and a handler may have
    // removed the board. SW_SHOWNA shows the view without activating it.
    if (m_activeView) m_activeView->GetWnd().ShowWindow(SW_SHOWNA);
    if (hadFocus) FocusActiveView();
}

void CMultiWBContainerView::RemoveBoardView(BoardId board) {
    const auto item = std::ranges::find(m_items, board, &BoardViewItem::board);
    if (item == m_items.end()) return;
    // Off the list first, since a window that goes still sends messages.
    const DeferredPtr<IWBView> view = std::move(item->view);
    // The view was moved out first, so erasing the entry does not delete it. From here on lookups
    // no longer find the board.
    m_items.erase(item);
    if (view.get() == m_activeView) {
        m_activeView = nullptr;
        m_activeBoard = 0;
        // The container keeps the keyboard for the next board that is shown.
        if (HasFocus()) SetFocus(m_hWnd);
    }
    view->GetWnd().DestroyWindow();
    // Cleared after the window is destroyed, so messages sent while it goes can still reach the
    // controller.
    view->SetControler(nullptr);
}

// Reads the front entry afresh each time, because RemoveBoardView changes the list and the
// messages it causes may change it too.
void CMultiWBContainerView::RemoveAllBoardViews() {
    while (!m_items.empty()) RemoveBoardView(m_items.front().board);
}

IWBView* CMultiWBContainerView::GetBoardView(BoardId board) const {
    const BoardViewItem* item = FindItem(board);
    return item ? item->view.get() : nullptr;
}

std::wstring CMultiWBContainerView::GetBoardTitle(BoardId board) const {
    const BoardViewItem* item = FindItem(board);
    return item ? item->title : L"";
}

void CMultiWBContainerView::SetBoardTitle(BoardId board, std::wstring title) {
    const auto item = std::ranges::find(m_items, board, &BoardViewItem::board);
    if (item != m_items.end()) item->title = std::move(title);
}

BoardId CMultiWBContainerView::BoardIdAt(int index) const {
    return index >= 0 && index < GetBoardCount() ? m_items[index].board : 0;
}

int CMultiWBContainerView::IndexOfBoard(BoardId board) const {
    const BoardViewItem* item = FindItem(board);
    // The items lie side by side in the vector, so the distance from the first is the index: 2 for
    // the third board.
    return item ? static_cast<int>(item - m_items.data()) : -1;
}

bool CMultiWBContainerView::HasFocus() const {
    const HWND focus = GetFocus();
    return m_hWnd && (focus == m_hWnd || IsChild(m_hWnd, focus));
}

// The pointer is good only until the list next changes.
const CMultiWBContainerView::BoardViewItem* CMultiWBContainerView::FindItem(BoardId board) const {
    const auto item = std::ranges::find(m_items, board, &BoardViewItem::board);
    return item == m_items.end() ? nullptr : &*item;
}

// Hidden views are not resized with the container; ActivateBoardView calls this to bring them up
// to size.
void CMultiWBContainerView::LayoutActiveView() const {
    if (m_activeView) m_activeView->GetWnd().MoveWindow(GetClientRect());
}

void CMultiWBContainerView::FocusActiveView() const {
    if (m_activeView) SetFocus(m_activeView->GetWnd().GetSafeHwnd());
}
