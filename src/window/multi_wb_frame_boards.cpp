// The frame as the boards' host: what the controllers ask of it, and what it tells the host's window.
#include "foundation/lan_text.h"
#include "foundation/text.h"
#include "window/main_tool_bar.h"
#include "window/multi_wb_container_view.h"
#include "window/multi_wb_frame.h"
#include "window/status_tool_bar.h"

// Carries the controllers' requests to the bars and board views, and reports board changes to the
// host window by message. Requests about a view's content or position go to the named board even
// when it is hidden, and do nothing or return zeros if it does not exist. Values for the bars,
// such as zoom, page and progress, pass only for the shown board. Reports to the host are
// synchronous, so its handler runs, and may call back into the frame, before the method here goes
// on.
void CMultiWBFrame::SetRights(uint32_t rights) {
    if (m_controler) m_mainToolBar->ShowFollowButton(rights != BoardRights::All);
}

// The flags are kept even without a window; OnCreate applies them through its own UpdateToolBars
// call.
void CMultiWBFrame::SetRightFlags(bool draw, bool control, bool save) {
    m_mayDraw = draw;
    m_mayControl = control;
    m_maySave = save;
    UpdateToolBars();
    LayoutChildren();
}

LRESULT CMultiWBFrame::SetFollowFlag(int flag) {
    // The toolbar sees only zero or not zero, while the host gets the number itself: 2 shows as
    // following and is sent as 2.
    m_followFlag = flag;
    UpdateToolBars();
    return NotifyHost(HostNotification::FollowChanged, flag);
}

void CMultiWBFrame::RefreshBoard(BoardId board) {
    if (board != m_container->GetActiveBoardId()) return;
    UpdateToolBars();
    LayoutChildren();
}

// The tool passed in is not needed, because UpdateToolBars asks the controller for the current
// one.
void CMultiWBFrame::OnToolChanged(BoardId board, WBToolId) {
    RefreshBoard(board);
}

void CMultiWBFrame::SetZoom(BoardId board, int zoom) {
    // A value for a hidden board is dropped, not stored for when that board is activated.
    if (IsShown(board)) m_mainToolBar->SelectZoom(zoom);
}

void CMultiWBFrame::SetPageCount(BoardId board, int count) {
    if (IsShown(board)) m_mainToolBar->SetPageCount(count);
}

void CMultiWBFrame::SetCurPage(BoardId board, int page) {
    if (IsShown(board)) m_mainToolBar->SelectPage(page);
}

void CMultiWBFrame::SetStatusText(BoardId board, const std::wstring& text) {
    if (IsShown(board)) m_statusBar->SetStatusText(text);
}

void CMultiWBFrame::SetProgress(BoardId board, int percent) {
    if (IsShown(board)) m_statusBar->SetProgress(percent);
}

void CMultiWBFrame::SetBkColorIndex(int presetIndex) {
    if (!m_controler) return;
    Invalidate();
    m_mainToolBar->SetBkColorIndex(presetIndex);
}

HWND CMultiWBFrame::GetBoardWindow(BoardId board) const {
    IWBView* view = FindView(board);
    return view ? view->GetWnd().GetSafeHwnd() : nullptr;
}

SIZE CMultiWBFrame::GetClientSize(BoardId board) const {
    const IWBView* view = FindView(board);
    return view ? view->GetClientSize() : SIZE{};
}

void CMultiWBFrame::InvalidateRect(BoardId board, const RECT& rect, bool erase) {
    if (IWBView* view = FindView(board)) view->InvalidateRect(rect, erase);
}

void CMultiWBFrame::SetDocSize(BoardId board, SIZE size) {
    if (IWBView* view = FindView(board)) view->SetDocSize(size);
}

SIZE CMultiWBFrame::GetDocSize(BoardId board) const {
    const IWBView* view = FindView(board);
    return view ? view->GetDocSize() : SIZE{};
}

POINT CMultiWBFrame::GetScrollOrigin(BoardId board) const {
    const IWBView* view = FindView(board);
    return view ? view->GetScrollOrigin() : POINT{};
}

void CMultiWBFrame::UpdateBoard(BoardId board) {
    if (IWBView* view = FindView(board)) view->Update();
}

void CMultiWBFrame::NextAnimation(BoardId board) {
    if (IWBView* view = FindView(board)) view->NextAnimation();
}

void CMultiWBFrame::ScrollToPercent(BoardId board, POINT percent) {
    if (IWBView* view = FindView(board)) view->ScrollToPercent(percent);
}

void CMultiWBFrame::ScrollTo(BoardId board, POINT position, bool isFinal) {
    IWBView* view = FindView(board);
    if (!view) return;
    view->ScrollTo(position);
    // Reported after the move, so the report follows the new position. Steps that are not final
    // move the view without a report.
    if (isFinal) view->ReportScroll();
}

POINT CMultiWBFrame::GetScrollPosition(BoardId board) const {
    const IWBView* view = FindView(board);
    // A missing board gives the same (0, 0) as one that is not scrolled.
    return view ? view->GetScrollPosition() : POINT{};
}

int CMultiWBFrame::IndexOfBoard(BoardId board) const {
    return m_container->IndexOfBoard(board);
}

BoardId CMultiWBFrame::BoardIdAt(int index) const {
    return m_container->BoardIdAt(index);
}

int CMultiWBFrame::GetBoardCount() const {
    return m_container->GetBoardCount();
}

bool CMultiWBFrame::AddBoard(BoardId board, const std::wstring& title, BoardKind kind) {
    if (!m_controler) return false;
    // Starting the view may run other messages that destroy the window. The two calls below then
    // do nothing, as OnDestroy has cleared the controller and the host window.
    const bool added = m_container->AddBoardView(board, title, kind);
    UpdateToolBars();
    AnnounceBoard(board, title);
    return added;
}

// Also for a board that the host knows already, under its new title.
void CMultiWBFrame::AnnounceBoard(BoardId board, const std::wstring& title) {
    BoardAddedNotice notice{.boardId = board};
    CopyToField(notice.title, title);
    // The notice lives on this stack frame, which is enough because the send returns only after
    // the host has handled it. A host that needs the title later must copy it.
    NotifyHost(HostNotification::BoardAdded, reinterpret_cast<LPARAM>(&notice));
}

void CMultiWBFrame::ActivateBoard(BoardId board, bool notifyHost) {
    m_container->ActivateBoardView(board);
    if (notifyHost) NotifyHost(HostNotification::BoardActivated, static_cast<LPARAM>(board));
    // Comes after the host's handler, so the toolbars show the state that the handler left behind.
    UpdateToolBars();
}

void CMultiWBFrame::RemoveBoard(BoardId board) {
    m_container->RemoveBoardView(board);
    // After a peer's close no other board is activated, so nothing else would do this.
    if (!m_container->GetActiveBoardView()) ShowNoBoard();
    // Sent last, when the view is gone and the bars are cleared, so the host's handler sees the
    // finished state.
    NotifyHost(HostNotification::BoardRemoved, static_cast<LPARAM>(board));
}

// Tells the host without touching the views; RemoveBoard is the call that also removes one.
void CMultiWBFrame::NotifyBoardRemoved(BoardId board) {
    NotifyHost(HostNotification::BoardRemoved, static_cast<LPARAM>(board));
    UpdateToolBars();
}

// Unlike RemoveBoard, this sends the host no notification for the boards that go.
void CMultiWBFrame::RemoveAllBoards() {
    m_container->RemoveAllBoardViews();
    ShowNoBoard();
}

int CMultiWBFrame::ShowMessageBox(const std::wstring& text, UINT type) {
    // The host writes its answer into result. The -1 stays when there is no host window or the
    // host leaves the request alone.
    MessageBoxRequest request{.type = type, .result = -1};
    CopyToField(request.caption, LanText(TextId::Caption));
    CopyToField(request.text, text);
    NotifyHost(HostNotification::MessageRequest, reinterpret_cast<LPARAM>(&request));
    return request.result;
}

IWBView* CMultiWBFrame::FindView(BoardId board) const {
    return m_container->GetBoardView(board);
}

bool CMultiWBFrame::IsShown(BoardId board) const {
    // The controller test also ensures that the toolbars exist for the callers. With no board
    // shown the active id is 0, so board 0 passes.
    return m_controler && board == m_container->GetActiveBoardId();
}

void CMultiWBFrame::ShowNoBoard() {
    // Written directly, since SetStatusText and SetProgress would drop a value for a board that is
    // no longer the shown one.
    m_statusBar->SetStatusText(L"");
    m_statusBar->SetProgress(0);
    UpdateToolBars();
}

LRESULT CMultiWBFrame::NotifyHost(HostNotification code, LPARAM datum) const {
    // There is no host window for a frame without a parent, before Create has finished, or after
    // OnDestroy. A message number of 0 turns notifications off.
    if (!m_hostWindow || !m_hostMessage) return 0;
    return SendMessageW(m_hostWindow, m_hostMessage, static_cast<WPARAM>(code), datum);
}
