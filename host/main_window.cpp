#include "host/main_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include "classlib/common_dialogs.h"
#include "classlib/win_app.h"
#include "host/converter/document_converter.h"
#include "host/screenshot.h"
#include "host/system.h"

namespace {

constexpr UINT WM_WHITEBOARD_NOTICE = WM_APP + 2;
constexpr UINT WM_SESSION_STATUS = WM_APP + 3;
constexpr UINT WM_READY_FOR_BOARDS = WM_APP + 4;
constexpr UINT WM_START_SCREEN_PAINT = WM_APP + 5;
constexpr UINT WM_CONVERSION_FAILED = WM_APP + 6;

constexpr int kEnglishCodePage = 1252;
constexpr int kChineseCodePage = 936;
constexpr uint32_t kListedRights = BoardRights::Draw | BoardRights::Control | BoardRights::Save;
constexpr SIZE kPreferredSize = {1180, 820};
// What the two toolbars need to show every button.
constexpr POINT kSmallestSize = {600, 690};

// Members that were started together stand side by side; any other window is centred.
RECT PlaceOnScreen(const Options& options) {
    RECT screen{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    const int columns = std::max(options.seatCount, 1);
    const SIZE size = {std::min<int>(kPreferredSize.cx, Width(screen) / columns),
                       std::min<int>(kPreferredSize.cy, Height(screen))};
    const int left = screen.left + (Width(screen) - size.cx * columns) / 2;
    return RectAt(
        {left + size.cx * std::max(options.seat - 1, 0), screen.top + (Height(screen) - size.cy) / 2}, size);
}

std::wstring TitleFor(const Options& options) {
    if (!options.joinPort) return L"ZELO";
    if (options.presenter) return L"ZELO - Presenter";
    return options.seat ? L"ZELO - Member " + std::to_wstring(options.seat) : L"ZELO - Guest";
}

}  // namespace

MainWindow::MainWindow(const Options& options, const std::filesystem::path& store) : m_options(options) {
    const std::wstring title = TitleFor(options);
    if (!CreateEx({.name = kMainWindowClass, .arrowCursor = true, .backgroundColor = COLOR_BTNFACE},
                  {.title = title.c_str(),
                   .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                   .rect = PlaceOnScreen(options)}) ||
        !m_tabs.Create(m_hWnd)) {
        throw HostFailure{L"Could not open a window.", L"无法打开窗口。"};
    }
    Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconW(GetModuleInstance(), MAKEINTRESOURCEW(1))));

    CreateWhiteboard(store);
    m_skin.ApplyTo(*m_whiteboard.Get());
    SetLanguage(options.chinese);
    SetRights(!InMeeting() || options.presenter ? BoardRights::All : BoardRights::Draw | BoardRights::Save);
    Layout();
    ShowWindow(SW_SHOW);
    if (!InMeeting()) PostMessageW(m_hWnd, WM_READY_FOR_BOARDS, 0, 0);
}

MainWindow::~MainWindow() {
    DestroyWindow();
}

LRESULT MainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: Layout(); return 0;
    case WM_GETMINMAXINFO: reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = kSmallestSize; return 0;
    case WM_SETFOCUS:
        if (m_whiteboard) SetFocus(m_whiteboard->GetWindowHandle());
        return 0;
    case WM_INITMENU:
        UpdateMainMenu(GetMenu(m_hWnd), m_chinese, m_rights, m_tabs.GetSelected() != 0);
        return 0;
    case WM_COMMAND: OnCommand(static_cast<HostCommand>(LOWORD(wParam))); return 0;
    case WM_NOTIFY: OnTabMessage(*reinterpret_cast<const NMHDR*>(lParam)); return 0;
    case WM_WHITEBOARD_NOTICE: OnWhiteboardNotice(static_cast<HostNotification>(wParam), lParam); return 0;
    case WM_SESSION_STATUS: OnSessionStatus(static_cast<SessionStatusCode>(wParam)); return 0;
    case WM_READY_FOR_BOARDS: OpenFirstBoards(); return 0;
    case WM_START_SCREEN_PAINT: PaintScreen(); return 0;
    case WM_CONVERSION_FAILED: TellConversionFailures(); return 0;
    case WM_HOST_QUERY_SETTLED: return AnswerSettled();
    case WM_DESTROY:
        CloseComponents();
        PostQuitMessage(0);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void MainWindow::CreateWhiteboard(const std::filesystem::path& store) {
    if (InMeeting()) {
        // Boards that are opened before the module has the shared document would never be shared.
        m_sessions = MakeCom<SessionService>([this] { PostMessageW(m_hWnd, WM_READY_FOR_BOARDS, 0, 0); });
        m_files = MakeCom<FileService>(store);
    }
    m_context->SetConverterFactory([this] {
        ++m_runningConversions;
        return MakeCom<DocumentConverter>([this](const std::wstring& failure) { OnConversionEnded(failure); },
                                          m_chinese);
    });
    m_whiteboard = m_module.Create<IWMultiWhiteBoard>(CLSID_MultiWhiteBoard, IID_IWMultiWhiteBoard);

    const StatusNotifyTarget status{
        .kind = StatusNotifyTarget::Kind::Window, .window = m_hWnd, .message = WM_SESSION_STATUS};
    // A relay holds one meeting and has no login, so neither the meeting nor the member needs a name.
    const GUID meeting{};
    if (FAILED(m_whiteboard->SetContext(m_sessions.Get(), m_files.Get(), &status)) ||
        FAILED(m_whiteboard->Create(m_hWnd, InMeeting() ? WBMode::Meeting : WBMode::StandAlone, &meeting, 0,
                                    0, m_options.joinPort, kLoopbackLink, WM_WHITEBOARD_NOTICE))) {
        throw HostFailure{L"The whiteboard could not be created.", L"无法创建白板。"};
    }
}

void MainWindow::CloseComponents() {
    if (const ComPtr<IScreenPaint> screenPaint = std::move(m_screenPaint)) screenPaint->Destroy();
    if (const ComPtr<IWMultiWhiteBoard> whiteboard = std::move(m_whiteboard)) whiteboard->Destroy();
}

void MainWindow::Layout() const {
    if (!m_whiteboard) return;
    RECT rect = GetClientRect();
    m_tabs.MoveWindow({0, 0, rect.right, BoardTabs::kHeight});
    rect.top = BoardTabs::kHeight;
    m_whiteboard->SetPosition(&rect, FALSE);
}

void MainWindow::OnCommand(HostCommand command) {
    if (!m_whiteboard) return;
    const auto toWhiteboard = [this](UINT id) {
        PostMessageW(m_whiteboard->GetWindowHandle(), WM_COMMAND, id, 0);
    };
    const auto toggle = [this](uint32_t right) { SetRights((m_rights & kListedRights) ^ right); };

    switch (command) {
    case HostCommand::NewBoard: m_whiteboard->NewBoard(); break;
    case HostCommand::Open: AskAndOpen(); break;
    case HostCommand::SharePresentation: toWhiteboard(WhiteBoardCommand::SharePresentation); break;
    case HostCommand::Save: toWhiteboard(WhiteBoardCommand::SaveBoard); break;
    case HostCommand::CloseBoard: m_whiteboard->CloseBoard(m_tabs.GetSelected()); break;
    case HostCommand::Exit: DestroyWindow(); break;
    case HostCommand::PaintScreen: PostMessageW(m_hWnd, WM_START_SCREEN_PAINT, 0, 0); break;
    case HostCommand::English: SetLanguage(false); break;
    case HostCommand::Chinese: SetLanguage(true); break;
    case HostCommand::ToggleDrawRight: toggle(BoardRights::Draw); break;
    case HostCommand::ToggleControlRight: toggle(BoardRights::Control); break;
    case HostCommand::ToggleSaveRight: toggle(BoardRights::Save); break;
    }
}

void MainWindow::OnTabMessage(const NMHDR& header) const {
    if (header.code == TCN_SELCHANGE && m_whiteboard) m_whiteboard->SetActiveBoard(m_tabs.GetSelected());
}

void MainWindow::OnWhiteboardNotice(HostNotification code, LPARAM datum) {
    switch (code) {
    case HostNotification::BoardAdded: {
        const auto& notice = *reinterpret_cast<const BoardAddedNotice*>(datum);
        m_tabs.Add(notice.boardId, notice.title);
        break;
    }
    case HostNotification::BoardRemoved: m_tabs.Remove(static_cast<BoardId>(datum)); break;
    case HostNotification::BoardActivated: m_tabs.Select(static_cast<BoardId>(datum)); break;
    case HostNotification::MessageRequest: {
        auto& request = *reinterpret_cast<MessageBoxRequest*>(datum);
        ++m_messagesFromTheModule;
        request.result = Tell(request.text, request.caption, request.type);
        break;
    }
    case HostNotification::FollowChanged:
    case HostNotification::Destroyed: break;
    }
}

void MainWindow::OnSessionStatus(SessionStatusCode code) {
    m_started = true;
    const std::wstring port = std::to_wstring(m_options.joinPort);
    switch (code) {
    case SessionStatusCode::CreateFailed:
        Tell(InLanguage(L"There is no meeting on port " + port + L". Start one with --meeting.",
                        L"端口 " + port + L" 上没有会议。请用 --meeting 开始一个会议。"));
        break;
    case SessionStatusCode::JoinRejected:
        m_refused = true;
        Tell(InLanguage(L"The meeting on port " + port + L" did not let you join.",
                        L"端口 " + port + L" 上的会议没有让你加入。"));
        break;
    case SessionStatusCode::Closed:
        if (m_refused) break;
        Tell(InLanguage(L"The connection to the meeting on port " + port +
                            L" is lost. Your boards stay open and can be saved.",
                        L"与端口 " + port + L" 上的会议的连接已断开。你的白板仍然打开，可以保存。"));
        break;
    }
}

// The module is in the middle of its work, so the message box waits.
void MainWindow::OnConversionEnded(const std::wstring& failure) {
    --m_runningConversions;
    if (failure.empty()) return;
    m_conversionFailures += (m_conversionFailures.empty() ? L"" : L"\n") + failure;
    PostMessageW(m_hWnd, WM_CONVERSION_FAILED, 0, 0);
}

void MainWindow::TellConversionFailures() {
    if (!m_conversionFailures.empty()) Tell(std::exchange(m_conversionFailures, {}));
}

LRESULT MainWindow::AnswerSettled() const {
    const bool busy =
        !m_started || !m_whiteboard || m_runningConversions > 0 || (m_files && m_files->IsBusy());
    return busy ? 0 : m_whiteboard->GetBoardCount() + 1;
}

void MainWindow::OpenFirstBoards() {
    if (std::exchange(m_started, true)) return;
    std::wstring missing;
    for (const std::wstring& path : m_options.files) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) {
            Open(path);
        } else {
            missing += InLanguage(L"There is no such file: ", L"没有这个文件：") + path + L'\n';
        }
    }
    if (m_whiteboard && m_whiteboard->GetBoardCount() == 0) m_whiteboard->NewBoard();
    if (!missing.empty()) Tell(missing.substr(0, missing.size() - 1));
}

// Where the module has said why, once is enough.
void MainWindow::Open(const std::wstring& path) {
    const int told = m_messagesFromTheModule;
    if (m_whiteboard && m_whiteboard->OpenDocument(path.c_str()) == 0 && m_messagesFromTheModule == told)
        Tell(InLanguage(L"The whiteboard could not open ", L"白板无法打开 ") + path);
}

void MainWindow::AskAndOpen() {
    const CFileDialog dialog(
        {.filter = m_whiteboard->GetFileFilter(), .flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST});
    if (const auto path = dialog.DoModal(m_hWnd)) Open(*path);
}

void MainWindow::PaintScreen() {
    if (!m_screenPaint) {
        m_screenPaint = m_module.Create<IScreenPaint>(CLSID_ScreenPaint, IID_IScreenPaint);
        m_screenPaint->Create(0);
        m_screenPaint->SetLineWidth(4);
        m_screenPaint->SetLineColor(RGB(230, 40, 40));
    }
    // What the menu covered must be back on the screen before that is frozen.
    RedrawWindow(m_hWnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_screenPaint->SetPainting(TRUE);
    m_screenPaint->SetTool(WBToolId::Pen);
}

void MainWindow::SetLanguage(bool chinese) {
    m_chinese = chinese;
    m_whiteboard->SetLanguage(chinese ? kChineseCodePage : kEnglishCodePage);
    // The window owns the bar that it shows.
    const MenuHandle previous(GetMenu(m_hWnd));
    SetMenu(m_hWnd, BuildMainMenu(chinese, InMeeting()).Detach());
}

void MainWindow::SetRights(uint32_t rights) {
    m_rights = rights == kListedRights ? BoardRights::All : rights;
    m_whiteboard->SetRights(m_rights);
}

std::wstring MainWindow::InLanguage(const std::wstring& english, const std::wstring& chinese) const {
    return m_chinese ? chinese : english;
}

int MainWindow::Tell(const std::wstring& text, const wchar_t* caption, UINT type) {
    PrintError(text + L'\n');
    if (!m_options.unattended) return MessageBoxW(m_hWnd, text.c_str(), caption, type);
    m_hadFailure = true;
    return IDOK;
}
