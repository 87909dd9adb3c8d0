/*
 * Builds the whiteboard window, arranges its bars around the board container and carries out the
 * user's commands. Commands arrive through WindowProc and go to the controller, and UpdateToolBars
 * then reads the result back into the toolbars. The controller pointer doubles as the sign that
 * the window is alive: it is set just before the window is made and cleared first on destruction.
 * Dialogs let other messages run, so code that follows one must allow for the frame's window being
 * gone.
 */
#include "window/multi_wb_frame.h"

#include <commctrl.h>
#include <tuple>

#include "classlib/call_scope.h"
#include "foundation/lan_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/trace.h"
#include "window/base/pick_file.h"
#include "window/commands.h"
#include "window/draw_tool_bar.h"
#include "window/main_tool_bar.h"
#include "window/multi_wb_container_view.h"
#include "window/status_tool_bar.h"

namespace {

constexpr int kMainToolBarHeight = 40;
constexpr int kDrawToolBarWidth = 33;
constexpr int kStatusBarHeight = 24;

// All three bytes are equal here and in the next colour, so the order of red and blue makes no
// difference.
constexpr COLORREF kBorderColor = 0xBEBEBE;
constexpr COLORREF kBackgroundColor = 0xE6E6E6;

constexpr const wchar_t* kSaveFilter =
    L"TIFF Files(*.tiff)|*.tiff|BMP Files(*.bmp)|*.bmp|QRB Files(*.qrb)|*.qrb||";
constexpr const wchar_t* kPresentationFilter = L"PPT Files|*.ppt;*.pptx;||";

RECT WindowRectIn(HWND parent, const CWnd& window) {
    RECT rect = window.GetWindowRect();
    // Mapping from a null window means from screen coordinates, and the two points are the
    // rectangle's corners.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The format follows the name that was picked: "plan.TIF" is saved as Tiff, while an unknown or
// absent extension gives Qrb.
BoardSaveFormat SaveFormatFor(const std::wstring& path) {
    const std::wstring extension = ToLower(ExtensionOf(path));
    if (extension == L"bmp") return BoardSaveFormat::Bmp;
    if (extension == L"tiff" || extension == L"tif") return BoardSaveFormat::Tiff;
    return BoardSaveFormat::Qrb;
}

// What the user is told of a save that did not happen: whether room on the disk would let it.
uint32_t MessageOf(const SaveResult& result) {
    switch (result.outcome) {
    case SaveResult::TooLarge: return TextId::TooLargeToExport;
    case SaveResult::TooCostly: return TextId::TooCostlyToExport;
    default: return TextId::SaveFailed;
    }
}

bool OnToolTipText(NMHDR& header) {
    if (header.code != TTN_NEEDTEXTW || header.idFrom != 0) return false;
    const std::wstring text = LanText(static_cast<uint32_t>(header.idFrom));
    if (text.empty()) return false;
    CopyToField(reinterpret_cast<NMTTDISPINFOW&>(header).szText, text);
    return true;
}

}  // namespace

// The container and the status bar exist for the frame's whole life, so methods may call them
// without a null check. The toolbars need the controller and are made in OnCreate, which is why
// methods that use them test m_controler first.
CMultiWBFrame::CMultiWBFrame()
    : m_container(std::make_unique<CMultiWBContainerView>()),
      m_statusBar(std::make_unique<WBStatusToolBar>()) {}

CMultiWBFrame::~CMultiWBFrame() {
    // Done here because OnDestroy needs the members, and because in a base destructor messages
    // would no longer reach this class's WindowProc.
    DestroyWindow();
}

bool CMultiWBFrame::Create(HWND parent, IWMultiWBControler& controler, UINT hostMessage) {
    if (m_hWnd) return false;
    // Must come before the window is made: WM_CREATE arrives during that call, and OnCreate
    // dereferences the controller.
    m_controler = &controler;
    if (!CFrameWnd::Create(WS_VISIBLE | WS_CLIPCHILDREN | (parent ? WS_CHILD : 0), parent)) {
        Trace(L"The frame window could not be made under %p, %s.\n", parent, DescribeWindowFailure().c_str());
        m_controler = nullptr;
        return false;
    }
    // Set only after success, so NotifyHost sends the host nothing while the window is still being
    // made.
    m_hostWindow = parent;
    m_hostMessage = hostMessage;
    return true;
}

LRESULT CMultiWBFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Answering -1 makes the window creation fail, which Create then reports as false.
    case WM_CREATE: return OnCreate() ? 0 : -1;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE: LayoutChildren(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return TRUE;  // OnPaint covers every pixel.
    case WM_SETFOCUS: OnSetFocus(); return 0;
    // Only moves the focus; the base class still decides how the click activates the window.
    case WM_MOUSEACTIVATE: OnMouseActivate(); break;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam))) return 0;
        break;
    case WM_NOTIFY:
        if (OnToolTipText(*reinterpret_cast<NMHDR*>(lParam))) return 0;
        break;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

// The container is made last, and LayoutChildren does nothing until it has a window, so a WM_SIZE
// that arrives early does not touch half-made bars. Unlike a missing bar, a missing container ends
// the creation.
bool CMultiWBFrame::OnCreate() {
    m_mainToolBar = std::make_unique<CWBMainToolBarEx>(*m_controler);
    m_drawToolBar = std::make_unique<CWBDrawToolBarEx>(*m_controler);
    // A bar that is missing leaves the boards usable, so the whiteboard opens without it.
    const auto madeOrSaid = [](bool made, const wchar_t* bar) {
        if (!made) Trace(L"The %s could not be made, %s.\n", bar, DescribeWindowFailure().c_str());
    };
    madeOrSaid(m_statusBar->Create(m_hWnd), L"status bar");
    madeOrSaid(m_mainToolBar->Create(m_hWnd), L"main toolbar");
    m_mainToolBar->InitButtons();
    madeOrSaid(m_drawToolBar->Create(m_hWnd), L"drawing toolbar");
    m_drawToolBar->InitButtons();
    if (!m_container->Create(m_hWnd, kFirstPaneId)) {
        Trace(L"The board container could not be made, %s.\n", DescribeWindowFailure().c_str());
        return false;
    }
    m_container->SetControler(m_controler);

    LayoutChildren();
    UpdateToolBars();
    // Shown last, since it is created hidden and without a size.
    m_container->ShowWindow(SW_SHOWNA);
    return true;
}

// Also when the host destroys the parent first, after which the controller may go on calling.
void CMultiWBFrame::OnDestroy() {
    // Both are cleared before any child is destroyed, so calls that come in meanwhile find the
    // frame inert and the host gets no more notifications.
    m_controler = nullptr;
    m_hostWindow = nullptr;
    // The toolbars are null if the window goes before OnCreate has made them.
    if (m_drawToolBar) m_drawToolBar->DestroyWindow();
    if (m_mainToolBar) m_mainToolBar->DestroyWindow();
    m_statusBar->StopTimer();
    m_container->DestroyWindow();
}

void CMultiWBFrame::OnPaint() const {
    // Constructed even when the buffer below fails, so that the painted area is validated and
    // WM_PAINT does not repeat without end.
    const CPaintDC target(m_hWnd);
    const RECT client = GetClientRect();
    const CMemDC dc(target, client, kBorderColor);
    if (dc)
        FillSolidRect(dc, {client.left + 1, client.top, client.right - 1, client.bottom - 1},
                      kBackgroundColor);
}

void CMultiWBFrame::OnSetFocus() const {
    // The container hands the focus on to the active view, or keeps it when no board is shown.
    if (const HWND container = m_container->GetSafeHwnd()) SetFocus(container);
}

// Who picks a tool expects the next keys to reach the board. A text that is being typed keeps them.
void CMultiWBFrame::OnMouseActivate() const {
    if (!IsChild(m_hWnd, GetFocus())) OnSetFocus();
}

void CMultiWBFrame::LayoutChildren() {
    if (!m_controler || !m_container->GetSafeHwnd()) return;
    // The bars reach under the sunken edge, which hides their own borders.
    const RECT outer = WindowRectIn(m_hWnd, *this);
    const RECT top = {outer.left, outer.top, outer.right, outer.top + kMainToolBarHeight};
    const RECT bottom = {outer.left, outer.bottom - 1 - kStatusBarHeight, outer.right - 1, outer.bottom - 1};
    const RECT side = {outer.left + 1, kMainToolBarHeight, outer.left + 1 + kDrawToolBarWidth, bottom.top};

    // Layout also runs on refreshes that change no size, and an unmoved main toolbar then skips
    // both calls.
    if (top != WindowRectIn(m_hWnd, *m_mainToolBar)) {
        m_mainToolBar->MoveWindow(top);
        m_mainToolBar->RecalcRight();
    }
    m_drawToolBar->MoveWindow(side);
    m_statusBar->MoveWindow(bottom);
    m_container->MoveWindow({side.right, top.bottom, bottom.right, bottom.top});
}

void CMultiWBFrame::UpdateToolBars() {
    if (!m_controler) return;
    // While a board is being closed, its view is gone before the controller lets go of it.
    const IWBView* view = m_container->GetActiveBoardView();
    const BoardId board = view ? m_controler->GetActiveBoard() : 0;
    // Drawing needs both the user's right and a board that can be drawn on. With no view the tool
    // is asked for board 0.
    m_drawToolBar->UpdateState(m_mayDraw && view && view->IsDrawable(), m_controler->GetTool(board));
    m_mainToolBar->UpdateState(
        {.board = board, .mayControl = m_mayControl, .following = m_followFlag != 0, .maySave = m_maySave});
}

void CMultiWBFrame::ReloadTexts() {
    if (!m_controler) return;
    m_mainToolBar->ReloadTexts();
    m_drawToolBar->ReloadTexts();
    m_statusBar->Invalidate(false);
}

void CMultiWBFrame::SetHighlightColor(uint32_t color) {
    if (!m_controler) return;
    m_mainToolBar->SetHighlightColor(color);
    m_drawToolBar->SetHighlightColor(color);
}

std::vector<std::wstring> CMultiWBFrame::GetToolBarImageNames() const {
    if (!m_controler) return {};
    std::vector<std::wstring> names = m_mainToolBar->GetImageNames();
    const std::vector<std::wstring>& more = m_drawToolBar->GetImageNames();
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

void CMultiWBFrame::SetToolBarImages(const std::map<std::wstring, HBITMAP>& images) {
    if (!m_controler) return;
    m_mainToolBar->SetImages(images);
    m_drawToolBar->SetImages(images);
}

CBitmap CMultiWBFrame::GetActiveBoardImage() {
    IWBView* view = m_container->GetActiveBoardView();
    return view ? view->GetImage() : CBitmap();
}

bool CMultiWBFrame::OnCommand(UINT command) {
    // OpenBoard, OnSaveBoard and OnSelectTool rely on this test and use the controller unchecked.
    if (!m_controler) return false;
    switch (command) {
    case WhiteBoardCommand::NewBoard: OnNewBoard(); return true;
    case WhiteBoardCommand::OpenDocument: OpenBoard(kOpenFilter, BoardKind::Ordinary); return true;
    case WhiteBoardCommand::SaveBoard: OnSaveBoard(); return true;
    case WhiteBoardCommand::SharePresentation:
        OpenBoard(kPresentationFilter, BoardKind::Presentation);
        return true;
    }
    const WBToolId tool = ToolFromCommand(command);
    if (tool != WBToolId::None) OnSelectTool(tool);
    // False sends a command that is neither listed above nor a tool on to the base class.
    return tool != WBToolId::None;
}

void CMultiWBFrame::OnNewBoard() {
    // Tested here as well, because this method is public and can be called without OnCommand. The
    // null path means that no file is opened.
    if (m_controler) m_controler->NewBoard(nullptr, BoardKind::Ordinary);
}

void CMultiWBFrame::OpenBoard(const wchar_t* filter, BoardKind kind) {
    // A path is returned only while the controller is still set, so it can be used here without
    // another test.
    if (const auto path = AskForFile({.filter = filter})) m_controler->NewBoard(path->c_str(), kind);
}

void CMultiWBFrame::OnSaveBoard() {
    // A presenter may show another board while the dialog is open.
    const BoardId board = m_controler->GetActiveBoard();
    // A title can come from a peer, who must not choose the folder or the server.
    const std::wstring title = m_container->GetBoardTitle(board);
    const auto path = AskForFile({.open = false,
                                  .defaultExtension = L"tiff",
                                  .fileName = IsPlainFileName(title) ? title : L"",
                                  .filter = kSaveFilter});
    // Either the user cancelled or the window was destroyed during the dialog; in both cases
    // nothing may follow.
    if (!path) return;
    const BoardSaveFormat format = SaveFormatFor(*path);
    const SaveResult result = m_controler->SaveBoard(board, format, *path);
    if (!result) {
        Trace(L"Save Board Failed: %s.\n", path->c_str());
        const auto text = LanText(MessageOf(result));
        // The host answers this and may destroy the whiteboard while doing so, hence the guard and
        // the return straight after it.
        std::ignore = CallOut(StillOpen(), [&] { return ShowMessageBox(text, MB_ICONEXCLAMATION); });
        return;
    }
    // A board saved as a board file goes by that file's name from now on; a picture of it is only a copy.
    if (format == BoardSaveFormat::Qrb) RetitleBoard(board, StemOf(*path));
}

void CMultiWBFrame::RetitleBoard(BoardId board, const std::wstring& title) {
    // The board may have been closed while the dialog was open. Announcing it then would tell the
    // host of a board that is gone.
    if (!m_container->GetBoardView(board)) return;
    m_container->SetBoardTitle(board, title);
    AnnounceBoard(board, title);
}

void CMultiWBFrame::OnSelectTool(WBToolId tool) {
    // Tools are kept per board by the controller. UpdateToolBars asks for the tool again, so the
    // buttons show what the controller holds, not what was clicked.
    m_controler->SetTool(m_controler->GetActiveBoard(), tool);
    UpdateToolBars();
}

std::optional<std::wstring> CMultiWBFrame::AskForFile(const FileDialogOptions& options) {
    std::optional<std::wstring> path = PickFile(options, m_controler->GetFolder(), m_hWnd);
    // OnDestroy clears the controller, so a null one here means the window went while the dialog
    // was open, and the picked path is dropped.
    return m_controler ? std::move(path) : std::nullopt;
}
