/*
 * Runs the whiteboard frame with its toolbars, boards and dialogs inside a host window, and plays
 * the user, the host and the remote side against it. Input goes in as mouse, keyboard and command
 * messages or as calls on the controller; results are read from the controls, painted pixels,
 * saved files and the notifications that HostWindow writes down. The frame is created with the
 * controller before the controller is initialised with the frame, and teardown runs Uninit before
 * the window goes. Dialogs and message boxes block the call that opens them, so tests act from
 * inside their message loops, and some take the board or the whole whiteboard away there.
 */
#include "window/multi_wb_frame.h"

#include <commctrl.h>
#include <gmock/gmock.h>

#include "board/capture/capture_tools.h"
#include "foundation/lan_manager.h"
#include "foundation/lan_text.h"
#include "foundation/paths.h"
#include "multiboard/multi_wb_controler.h"
#include "resources/resource_ids.h"
#include "support/canvas.h"
#include "support/clipboard.h"
#include "support/full_disk.h"
#include "support/keyboard.h"
#include "support/mouse.h"
#include "support/picture_bytes.h"
#include "support/pump.h"
#include "support/recording_file_service.h"
#include "support/scripted_converter.h"
#include "support/temp_folder.h"
#include "support/test_host.h"
#include "support/test_session.h"
#include "window/commands.h"
#include "window/draw_tool_bar.h"
#include "window/main_tool_bar.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;
using Key = MainToolButtonKey;

// Messages from WM_APP upwards are left to applications, so this one cannot clash with a system
// message.
constexpr UINT kHostMessage = WM_APP + 7;
constexpr int kTextBoxId = 8888;

// Plays the host: it takes each notification as kHostMessage with the code in wParam, records it
// in order, answers message boxes with Yes and then lets the test react.
class HostWindow : public CWnd {
public:
    std::vector<std::pair<HostNotification, LPARAM>> heard;  // An added board as its id.
    std::wstring addedTitle;
    std::vector<MessageBoxRequest> requests;
    // Called inside the frame's notification, after it has been recorded. It may close boards or
    // destroy the whiteboard, which then happens under the code that sent the notification.
    std::function<void(HostNotification)> reaction;

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kHostMessage) return CWnd::WindowProc(message, wParam, lParam);
        const auto code = static_cast<HostNotification>(wParam);
        if (code == HostNotification::BoardAdded) {
            // Title and id are copied out and the id replaces the pointer, so that heard holds
            // plain values which can be compared after the call is over.
            const auto* notice = reinterpret_cast<const BoardAddedNotice*>(lParam);
            addedTitle = notice->title;
            lParam = static_cast<LPARAM>(notice->boardId);
        } else if (code == HostNotification::MessageRequest) {
            auto* request = reinterpret_cast<MessageBoxRequest*>(lParam);
            // Copied before the answer is written, so the stored request still shows the result
            // with which it arrived.
            requests.push_back(*request);
            request->result = IDYES;
        }
        heard.emplace_back(code, lParam);
        if (reaction) reaction(code);
        return 0;
    }
};

class Frame : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CLanManager::LoadLanguages(GetModuleFolder() + L"lan\\"));
        // Tests that switch the language go to Chinese, so starting from the Western page makes
        // their change visible.
        CLanManager::SelectLanguage(kCodePageWestern);
        m_context.CaptureTrace();
        ASSERT_TRUE(
            m_host.CreateEx({L"FrameHost"}, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 804, 640}}));
        SetForegroundWindow(m_host.GetSafeHwnd());
        CreateWhiteboard();
    }

    // In a meeting it has joined by the time this returns, with all rights.
    void CreateWhiteboard(WBMode mode = WBMode::StandAlone) {
        static constexpr GUID kMeeting{1, 2, 3, {4}};
        const bool meeting = mode == WBMode::Meeting;
        m_frame = MakeDeferred<CMultiWBFrame>();
        // Only a meeting gets a session; a whiteboard that stands alone runs without one.
        m_controler.SetHostInterfaces(meeting ? &m_session : nullptr, &m_context, &m_files, {});
        // The window has to exist before Init, which takes a pointer to the frame.
        ASSERT_TRUE(m_frame->Create(m_host.GetSafeHwnd(), m_controler, kHostMessage));
        ASSERT_TRUE(m_controler.Init(m_frame.get(), mode, {&kMeeting, 1, 2, 4711, "relay"}));
        m_frame->MoveWindow({0, 0, 804, 604});
        // With a folder set, the file dialogs are the program's own; an empty folder brings up the
        // common dialog of Windows instead.
        m_controler.SetFolder(m_temp.Path());
        if (meeting) {
            m_controler.SetRights(BoardRights::All);
            PumpMessages();
        }
        // Drops what the setup itself reported, so that a test sees only the notifications that it
        // causes.
        m_host.heard.clear();
    }

    void TearDown() override {
        DestroyWhiteboard();
        CLanManager::FreeLanguages();
    }

    void DestroyWhiteboard() {
        // Tests call this function in the middle of a notification or a dialog, and TearDown calls
        // it once more, so it must bear a second run with m_frame already empty. The scope is
        // declared first and so ends only after the frame pointer has been reset.
        const CallScope scope;
        m_controler.Uninit();
        if (m_frame) m_frame->DestroyWindow();
        m_frame.reset();
    }

    BoardId NewBoard(int pages = 1) {
        const CallScope scope;
        const BoardId board = m_controler.NewBoard(nullptr, BoardKind::Ordinary);
        if (pages > 1) {
            // A new board already has one page, so three pages need two blanks. The frame does not
            // learn of pages added straight to the document and is told the new count separately.
            Board(board).GetDoc().CreateBlank(pages - 1);
            m_frame->SetPageCount(board, pages);
        }
        return board;
    }

    // The board must be open: FindBoard returns null for one that has been closed, and the result
    // is dereferenced here.
    CWBControler& Board(BoardId board) const { return *m_controler.FindBoard(board); }
    HWND Child(const wchar_t* className) const {
        return FindWindowExW(m_frame->GetSafeHwnd(), nullptr, className, nullptr);
    }
    CWBMainToolBarEx& Bar() const {
        // The lookup by window class is what justifies the cast, as FromHandle returns a plain
        // CWnd.
        return *static_cast<CWBMainToolBarEx*>(CWnd::FromHandle(Child(L"CWBMainToolBarEx")));
    }
    CWBDrawToolBarEx& DrawBar() const {
        return *static_cast<CWBDrawToolBarEx*>(CWnd::FromHandle(Child(L"CWBDrawToolBarEx")));
    }
    CComboBox& Box(int id) const {
        return *static_cast<CComboBox*>(CWnd::FromHandle(GetDlgItem(Bar().GetSafeHwnd(), id)));
    }
    std::wstring Shown(int box) const { return Box(box).GetLBText(Box(box).GetCurSel()); }

    static RECT PlaceOf(HWND window) {
        RECT rect;
        GetWindowRect(window, &rect);
        // Turns screen coordinates into those of the parent's client area, taking the rectangle as
        // two points. That is why children that reach over the sunken edge have negative
        // coordinates.
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // The controls that take input, from left to right.
    std::string Enabled() const {
        const auto button = [&](int key, const char* name) {
            return Bar().FindButton(key)->IsDisabled() ? "" : name;
        };
        const auto box = [&](int id, const char* name) {
            return IsWindowEnabled(Box(id).GetSafeHwnd()) ? name : "";
        };
        // The names are joined in the order of the bar, so one comparison covers the whole row.
        // The first of two pages with full rights gives "save rotate colour zoom page>", without
        // "<" because there is no page before it.
        return std::string(button(Key::Save, "save ")) + button(Key::RotateClockwise, "rotate ") +
               box(CommandId::BkColorBox, "colour ") + box(CommandId::ZoomBox, "zoom ") +
               button(Key::PreviousPage, "<") + box(CommandId::PageBox, "page") + button(Key::NextPage, ">");
    }

    void Click(int key) const { ClickMouse(Bar().GetSafeHwnd(), MiddleOf(Bar().FindButton(key)->rect)); }

    // Opens the list with the mouse, and picks with the keyboard.
    void Choose(int id, int row) const {
        const CComboBox& box = Box(id);
        // A choice made through input messages makes the box report it as for a user, which
        // CB_SETCURSEL would not do. Home goes to row 0 whatever was selected, so the number of
        // Down keys equals the row.
        box.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        box.Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        ASSERT_TRUE(box.GetDroppedState());
        box.Send(WM_KEYDOWN, VK_HOME);
        for (int i = 0; i < row; ++i) box.Send(WM_KEYDOWN, VK_DOWN);
        box.Send(WM_KEYDOWN, VK_RETURN);
    }

    // While no dialog is open this is the host window itself, so IsOpen also asks for a control
    // that belongs to the dialog.
    HWND Dialog() const { return GetLastActivePopup(m_host.GetSafeHwnd()); }
    bool IsOpen(int control) const { return GetDlgItem(Dialog(), control) && IsWindowVisible(Dialog()); }

    // Runs `meanwhile` with the dialog open, then saves under the name.
    void SaveThroughDialog(
        const wchar_t* name, const std::function<void()>& meanwhile = [] {}) {
        const WhenPumping user([&] { return IsOpen(IDC_FILE_SAVE); },
                               [&] {
                                   // Taken before the callback runs, since that may open, close or
                                   // destroy windows and so change what Dialog returns. If the
                                   // dialog is gone by then, the calls that follow find no window
                                   // and do nothing.
                                   const HWND window = Dialog();
                                   meanwhile();
                                   SetDlgItemTextW(window, IDC_FILE_NAME, name);
                                   ClickWindow(GetDlgItem(window, IDC_FILE_SAVE));
                               });
        Click(Key::Save);
        // The click need not have opened the dialog by the time it returns, so this pumps until
        // the user's part is done.
        ASSERT_TRUE(PumpUntil([&] { return user.HasRun(); }));
    }

    // Members are destroyed in reverse order: the frame goes first, then the controller, and the
    // host window, the session and the services outlive both. The session refers to the meeting,
    // so the meeting stands before it.
    TempFolder m_temp;
    TestHost m_context;
    RecordingFileService m_files;
    TestMeeting m_meeting;
    TestSession m_session{m_meeting};
    HostWindow m_host;
    CMultiWBControler m_controler;
    DeferredPtr<CMultiWBFrame> m_frame;
};

TEST_F(Frame, LaysItsChildrenOutAroundTheShownBoard) {
    const BoardId first = NewBoard();
    const HWND view = m_frame->GetBoardWindow(first);
    // The client area is 800 x 600 inside a sunken edge of 2. The main toolbar is 40 high from the edge's
    // outside, the drawing toolbar 33 wide from 40 down, the status bar 24 high; the view takes the rest.
    EXPECT_EQ(PlaceOf(Child(L"CWBMainToolBarEx")), (RECT{-2, -2, 802, 38}));
    EXPECT_EQ(PlaceOf(Child(L"CWBDrawToolBarEx")), (RECT{-1, 40, 32, 577}));
    EXPECT_EQ(PlaceOf(Child(L"STATUSTOOLBAREX")), (RECT{-2, 577, 801, 601}));
    EXPECT_EQ(PlaceOf(GetParent(view)), (RECT{32, 38, 801, 577}));
    // From the main toolbar's right edge at 804, leftwards: a margin of 8, the next button 19 x 22 centred
    // in 40, the page box 81, the previous button 19, a gap of 8, the zoom box 130, a gap, the colour box 80.
    EXPECT_EQ(Bar().FindButton(Key::NextPage)->rect, (RECT{777, 9, 796, 31}));
    // Working leftwards: 804 - 8 = 796, less 19 is 777, less 81 is 696. The previous button takes
    // 677 to 696, the zoom box ends 8 further left at 669 and starts at 539, and the colour box
    // runs from 451 to 531.
    EXPECT_EQ(PlaceOf(Box(CommandId::PageBox).GetSafeHwnd()), (RECT{696, 9, 777, 31}));
    EXPECT_EQ(PlaceOf(Box(CommandId::ZoomBox).GetSafeHwnd()), (RECT{539, 9, 669, 31}));
    EXPECT_EQ(PlaceOf(Box(CommandId::BkColorBox).GetSafeHwnd()), (RECT{451, 9, 531, 31}));

    const BoardId second = NewBoard();
    m_frame->MoveWindow({0, 0, 504, 404});
    EXPECT_FALSE(IsWindowVisible(view));
    // A hidden view keeps its size until it is shown again: 500 x 400 less the toolbars and the status bar.
    EXPECT_EQ(PlaceOf(view), (RECT{0, 0, 769, 539}));
    m_controler.SetActiveBoard(first, false);
    // The frame is now 300 narrower and 200 lower, so 769 x 539 becomes 469 x 339.
    EXPECT_EQ(PlaceOf(view), (RECT{0, 0, 469, 339}));
    EXPECT_TRUE(IsWindowVisible(view));
    EXPECT_FALSE(IsWindowVisible(m_frame->GetBoardWindow(second)));
}

TEST_F(Frame, KeepsTheBoardListAndTellsTheHost) {
    EXPECT_EQ(m_frame->GetActiveBoardImage().Get(), nullptr);
    // A title of 300 characters reaches the host cut to 259.
    EXPECT_TRUE(m_frame->AddBoard(5, std::wstring(300, L'x'), BoardKind::Ordinary));
    EXPECT_EQ(m_host.addedTitle, std::wstring(259, L'x'));
    EXPECT_TRUE(m_frame->AddBoard(6, L"Six", BoardKind::Ordinary));
    // The repeated id is refused, yet the host hears BoardAdded for it again, which is the third
    // entry in the list below.
    EXPECT_FALSE(m_frame->AddBoard(5, L"Again", BoardKind::Ordinary));
    // The second argument decides whether the host is told: only the activation of board 5 appears
    // among the notifications.
    m_frame->ActivateBoard(6, false);
    m_frame->ActivateBoard(5, true);
    EXPECT_NE(m_frame->GetActiveBoardImage().Get(), nullptr);
    m_frame->RemoveBoard(5);

    EXPECT_EQ(m_frame->IndexOfBoard(5), -1);
    EXPECT_EQ(m_frame->BoardIdAt(0), 6u);
    // An index outside the list gives 0, at either end; the two results are joined so that both
    // have to be 0.
    EXPECT_EQ(m_frame->BoardIdAt(1) | m_frame->BoardIdAt(-1), 0u);
    // Removing the shown board does not bring up another one; that is left to the caller.
    EXPECT_FALSE(IsWindowVisible(m_frame->GetBoardWindow(6)));
    m_frame->RemoveAllBoards();
    EXPECT_EQ(m_frame->GetBoardCount(), 0);
    using enum HostNotification;
    EXPECT_THAT(m_host.heard, ElementsAre(Pair(BoardAdded, 5), Pair(BoardAdded, 6), Pair(BoardAdded, 5),
                                          Pair(BoardActivated, 5), Pair(BoardRemoved, 5)));

    EXPECT_EQ(m_frame->ShowMessageBox(std::wstring(300, L'y'), MB_YESNO), IDYES);
    const MessageBoxRequest& request = m_host.requests.at(0);
    EXPECT_EQ(request.caption, LanText(TextId::Caption));
    EXPECT_EQ(request.text, std::wstring(255, L'y'));
    EXPECT_EQ(request.type, UINT{MB_YESNO});
    EXPECT_EQ(request.result, -1);
}

TEST_F(Frame, NamesTheMainToolbarsImagesFirstAndKeepsRepeats) {
    // Images of the bar as a whole come first, then three for each button in the order of the bar,
    // then those of the drawing toolbar. Shared images such as wb_btn_selected.png appear once for
    // each button that uses them, so positions stay fixed.
    std::vector<std::wstring> expected = {L"wb_maintools_bk.png", L"ComboArrow.bmp", L"wb_hotimage.png"};
    const std::vector<std::wstring> buttons[] = {
        {L"wb_maintools_save.png", L"wb_btn_selected.png", L"wb_maintools_save_disable.png"},
        {L"wb_maintools_follow.png", L"wb_maintools_not.png", L"wb_maintools_follow_disable.png"},
        {L"wb_maintools_c_clockwise.png", L"wb_btn_selected.png", L"wbmtcclockwisedis.png"},
        {L"wb_maintools_clockwise.png", L"wb_btn_selected.png", L"wbmtclockwisedis.png"},
        {L"wb_maintools_last.png", L"wb_mtools_lasthot.png", L"wb_maintools_last_disable.png"},
        {L"wb_maintools_next.png", L"wb_mtools_nexthot.png", L"wb_maintools_next_disable.png"},
    };
    for (const auto& images : buttons) std::ranges::copy(images, std::back_inserter(expected));
    std::ranges::copy(DrawBar().GetImageNames(), std::back_inserter(expected));
    EXPECT_EQ(m_frame->GetToolBarImageNames(), expected);
}

TEST_F(Frame, OffersWhatTheRightsAndTheFollowButtonAllow) {
    EXPECT_EQ(Enabled(), "page");
    NewBoard(2);
    EXPECT_EQ(Enabled(), "save rotate colour zoom page>");
    EXPECT_FALSE(Bar().FindButton(Key::Follow)->visible);
    // Without the Follow button the rotate button starts at 51. With only the right to save,
    // further down, Follow appears and pushes it 44 to the right, to 95.
    EXPECT_EQ(Bar().FindButton(Key::RotateCounterClockwise)->rect.left, 51);

    m_controler.SetRights(BoardRights::Save);
    EXPECT_EQ(Enabled(), "save ");
    EXPECT_EQ(Bar().FindButton(Key::RotateCounterClockwise)->rect.left, 95);
    m_controler.SetRights(BoardRights::Draw);
    m_host.heard.clear();
    // The first click ends following and frees the controls; the second resumes it and locks them
    // again, as one who follows does not steer. The host hears 0 for off and another value for on.
    Click(Key::Follow);
    EXPECT_EQ(Enabled(), "rotate colour zoom page>");
    EXPECT_EQ(Bar().FindButton(Key::Follow)->normalImage, L"wb_maintools_not.png");
    Click(Key::Follow);
    EXPECT_EQ(Enabled(), "");
    EXPECT_THAT(m_host.heard, ElementsAre(Pair(HostNotification::FollowChanged, 0),
                                          Pair(HostNotification::FollowChanged, 4)));

    m_controler.SetRights(BoardRights::All);
    ASSERT_TRUE(m_controler.CreateRemoteBoard(9, L"Slides", BoardKind::Presentation));
    m_controler.ActivateBoard(9, false);
    // A presentation can be saved and paged, but not turned, coloured or zoomed even with full
    // rights.
    EXPECT_EQ(Enabled(), "save page");
}

TEST_F(Frame, PageControlsFollowEveryWayThatThePageChanges) {
    const BoardId board = NewBoard(3);
    const auto expectPage = [&](int page, const char* enabled) {
        EXPECT_EQ(m_controler.GetCurPage(m_controler.GetActiveBoard()), page);
        EXPECT_EQ(Shown(CommandId::PageBox), FillPlaceholder(LanText(TextId::PageRow), page));
        // The blank at the start of the expected ending matters: " page>" fails if the previous
        // button is enabled, since "<" would then stand in its place.
        EXPECT_THAT(Enabled(), testing::EndsWith(enabled));
    };
    Click(Key::NextPage);
    expectPage(2, " <page>");
    // VK_NEXT is the Page Down key, here sent to the board's own window instead of the toolbar.
    SendMessageW(m_frame->GetBoardWindow(board), WM_KEYDOWN, VK_NEXT, 1);
    expectPage(3, " <page");
    Board(board).ApplyRemoteTool({.page = 1, .zoom = 50});
    expectPage(1, " page>");
    Choose(CommandId::PageBox, 2);
    expectPage(3, " <page");

    const BoardId other = NewBoard();
    // This board is hidden now, so its new page must not reach the toolbar until closing the other
    // board shows it again.
    Board(board).ApplyRemoteTool({.page = 2, .zoom = 50});
    expectPage(1, " page");
    m_controler.CloseBoard(other);
    expectPage(2, " <page>");
    Click(Key::PreviousPage);
    expectPage(1, " page>");

    m_controler.CloseRemoteBoard(board);
    EXPECT_EQ(Enabled(), "page");
    EXPECT_EQ(Box(CommandId::PageBox).GetCount(), 0);
}

TEST_F(Frame, ControlsActOnTheShownBoardAndShowOnlyItsState) {
    const BoardId hidden = NewBoard();
    const BoardId board = NewBoard();
    Choose(CommandId::ZoomBox, 4);
    Choose(CommandId::BkColorBox, 3);
    Click(Key::RotateCounterClockwise);
    m_frame->Send(WM_COMMAND, CommandId::Ellipse);
    // Row 4 of the zoom box is 150 percent, and row 3 of the colour box is colour index 3.
    EXPECT_EQ(Board(board).GetZoom(), 150);
    EXPECT_EQ(Board(board).GetBkColorIndex(), 3);
    EXPECT_EQ(Board(board).GetRotation(), -90);
    EXPECT_EQ(Board(board).GetTool(), WBToolId::Ellipse);

    Board(board).ApplyRemoteTool({.page = 1, .zoom = 120});
    Board(hidden).ApplyRemoteTool({.page = 1, .zoom = 25});
    Board(hidden).ApplyRemoteBkColor(5);
    // The board has gone to 120, but the box keeps the last row that it showed. The changes to the
    // hidden board appear only once it is the active one.
    EXPECT_EQ(Shown(CommandId::ZoomBox), L"150%");
    EXPECT_EQ(Box(CommandId::BkColorBox).GetCurSel(), 3);
    m_controler.SetActiveBoard(hidden, false);
    EXPECT_EQ(Shown(CommandId::ZoomBox), L"25%");
    EXPECT_EQ(Box(CommandId::BkColorBox).GetCurSel(), 5);
}

TEST_F(Frame, AListClosedWithoutAChoiceShowsTheBoardsStateAgain) {
    const BoardId board = NewBoard(3);
    // Zoom 25 selects row 0 and 120 leaves that selection alone. Colour and page start at row 0 as
    // well, so the one expectation below fits the three boxes.
    Board(board).ApplyRemoteTool({.page = 1, .zoom = 25});
    Board(board).ApplyRemoteTool({.page = 1, .zoom = 120});
    for (const int id : {CommandId::BkColorBox, CommandId::ZoomBox, CommandId::PageBox}) {
        const CComboBox& box = Box(id);
        box.ShowDropDown(true);
        box.SetCurSel(2);  // As the mouse does when it passes over a row.
        box.Send(WM_KEYDOWN, VK_ESCAPE);
        EXPECT_EQ(box.GetCurSel(), 0) << id;
    }
}

TEST_F(Frame, StatusBelongsToTheShownBoard) {
    const BoardId hidden = NewBoard();
    const BoardId board = NewBoard();
    const Canvas blank = Canvas::Of(Child(L"STATUSTOOLBAREX"));
    // Counts the pixels that differ from the bar before it had a text, so 0 means that nothing is
    // shown.
    const auto ink = [&] { return Canvas::Of(Child(L"STATUSTOOLBAREX")).CountDifferences(blank); };
    m_frame->SetStatusText(hidden, L"Busy");
    EXPECT_EQ(ink(), 0);
    m_frame->SetStatusText(board, L"Busy");
    EXPECT_GT(ink(), 0);
    m_controler.CloseRemoteBoard(board);
    EXPECT_EQ(ink(), 0);
}

TEST_F(Frame, FillsThePageBoxOfAHugeBoardOnce) {
    const BoardId board = NewBoard(CWBDoc::kMaxPageCount);
    const CComboBox& box = Box(CommandId::PageBox);
    // A mark on one row: refilling the list would lose it, so finding 42 again shows that the same
    // rows are still in use after the page change and the repeated count.
    box.Send(CB_SETITEMDATA, 7, 42);
    Board(board).ApplyRemoteTool({.page = 65535, .zoom = 100});
    m_frame->SetPageCount(board, 65535);
    EXPECT_EQ(box.GetItemData(7), 42);
    EXPECT_THAT(Shown(CommandId::PageBox), HasSubstr(L"65535"));
}

TEST_F(Frame, ReloadsItsTextsAndKeepsTheSelections) {
    NewBoard(3);
    Click(Key::NextPage);
    const std::wstring english = Shown(CommandId::PageBox);
    ASSERT_TRUE(CLanManager::SelectLanguage(kCodePageChinese));
    m_frame->ReloadTexts();
    EXPECT_NE(Shown(CommandId::PageBox), english);
    // The selection stays on the second page while the row's text is built anew in the chosen
    // language.
    EXPECT_EQ(Shown(CommandId::PageBox), FillPlaceholder(LanText(TextId::PageRow), 2));
    EXPECT_EQ(Shown(CommandId::ZoomBox), LanText(TextId::FitWidth));
    EXPECT_EQ(Bar().FindButton(Key::Save)->tooltip, LanText(WhiteBoardCommand::SaveBoard));
}

TEST_F(Frame, ShowsTheProgressInTheNewLanguageAtOnce) {
    const BoardId board = NewBoard();
    m_frame->SetStatusText(board, L"Busy");
    m_frame->SetProgress(board, 100);
    const Canvas english = Canvas::Of(Child(L"STATUSTOOLBAREX"));
    ASSERT_TRUE(CLanManager::SelectLanguage(kCodePageChinese));
    m_frame->ReloadTexts();
    // The progress has not been set again since the switch, so a changed picture means that
    // ReloadTexts itself repaints it.
    EXPECT_GT(Canvas::Of(Child(L"STATUSTOOLBAREX")).CountDifferences(english), 0);
}

TEST_F(Frame, TheCaptureMenuStartsWindowCaptureAndTheToolComesBack) {
    const BoardId board = NewBoard();
    m_frame->Send(WM_COMMAND, CommandId::Arrow);
    const WBToolButton& capture = *DrawBar().FindButton(DrawToolButtonKey::Capture);
    // The toolbar is 33 wide, so x = 16 is its middle, and 12 below the top is inside the button.
    ClickMouse(DrawBar().GetSafeHwnd(), {16, capture.rect.top + 12});
    const HWND menu = FindShownWindow(L"MENUEX");
    ASSERT_NE(menu, nullptr);

    const auto overlay = [] { return FindWindowW(nullptr, L"Cap Wnd"); };
    const WhenPumping user([&] { return IsWindowVisible(overlay()); },
                           [&] {
                               const CWnd& tool = *CWnd::FromHandle(overlay());
                               // The menu's capture tools are told apart by the exact type of the
                               // overlay's object, not by its title.
                               EXPECT_TRUE(typeid(tool) == typeid(CCapWndTool));
                               // Posted, so that this callback has returned before the overlay
                               // handles the cancel and goes away.
                               PostMessageW(overlay(), WM_COMMAND, IDCANCEL, 0);
                           });
    // A menu item fires on the release, and y = 42 is the middle of the second row: 3 + 26 + 13.
    SendMessageW(menu, WM_LBUTTONUP, 0, MAKELPARAM(60, 42));
    ASSERT_TRUE(PumpUntil([&] { return user.HasRun(); }));
    EXPECT_EQ(Board(board).GetTool(), WBToolId::Arrow);
    EXPECT_TRUE(DrawBar().FindButton(DrawToolButtonKey::Arrow)->IsChecked());
    EXPECT_EQ(capture.normalImage, L"wb_dtool_scrCut.png");
    // A cancelled capture must not leave the host minimised.
    EXPECT_FALSE(IsIconic(m_host.GetSafeHwnd()));
}

TEST_F(Frame, GivesTheKeyboardToTheShownBoardButTakesItFromNoOne) {
    CWnd chat;
    ASSERT_TRUE(
        chat.CreateControl(L"EDIT", {.style = WS_CHILD | WS_VISIBLE, .parent = m_host.GetSafeHwnd()}));
    SetFocus(chat.GetSafeHwnd());
    const BoardId first = NewBoard();
    m_controler.CloseBoard(NewBoard());
    // Opening and closing boards leaves the keyboard with the chat as long as the user has not
    // turned to the whiteboard.
    EXPECT_EQ(GetFocus(), chat.GetSafeHwnd());

    // What Windows sends when a button goes down over an inactive window. It stands for the user's
    // click on the bar, which hands the keyboard to the shown board; from then on new boards may
    // take it.
    Bar().Send(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_host.GetSafeHwnd()),
               MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(GetFocus(), m_frame->GetBoardWindow(first));
    const BoardId second = NewBoard();
    EXPECT_EQ(GetFocus(), m_frame->GetBoardWindow(second));
    m_controler.CloseBoard(second);
    EXPECT_EQ(GetFocus(), m_frame->GetBoardWindow(first));
    Choose(CommandId::ZoomBox, 1);
    // Using a list on the toolbar must not strand the keyboard there: it goes back to the board.
    EXPECT_EQ(GetFocus(), m_frame->GetBoardWindow(first));
}

TEST_F(Frame, OpensTheFileThatTheUserPicks) {
    // A picture of one colour, so that red pixels in the board's image prove that its contents
    // were loaded.
    ASSERT_TRUE(Canvas({40, 30}, kRed).Save(m_temp.Path(L"Photo.png")));
    const WhenPumping user([&] { return IsOpen(IDC_FILE_LIST); },
                           [&] {
                               const HWND list = GetDlgItem(Dialog(), IDC_FILE_LIST);
                               ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
                               SendMessageW(Dialog(), WM_COMMAND, IDOK, 0);
                           });
    m_frame->Send(WM_COMMAND, WhiteBoardCommand::OpenDocument);
    EXPECT_EQ(m_host.addedTitle, L"Photo");
    EXPECT_GT(Canvas::Of(m_frame->GetActiveBoardImage()).Count(kRed), 0);
}

TEST_F(Frame, SharesAPresentationAndOffersNothingElse) {
    ScriptedConverter converter(m_context);
    m_temp.Write(L"Notes.doc", "text");
    m_temp.Write(L"Talk.ppt", "slides");
    const WhenPumping user([&] { return IsOpen(IDC_FILE_LIST); },
                           [&] {
                               const HWND list = GetDlgItem(Dialog(), IDC_FILE_LIST);
                               // Only Talk.ppt is listed, although Notes.doc lies in the same
                               // folder.
                               EXPECT_EQ(ListView_GetItemCount(list), 1);
                               ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
                               SendMessageW(Dialog(), WM_COMMAND, IDOK, 0);
                           });
    m_frame->Send(WM_COMMAND, 32823);
    EXPECT_EQ(converter.started.source, m_temp.Path(L"Talk.ppt"));
    EXPECT_EQ(m_host.addedTitle, L"Talk");
    EXPECT_EQ(Enabled(), "save page");
    EXPECT_TRUE(DrawBar().FindButton(DrawToolButtonKey::Pen)->IsDisabled());
    DestroyWhiteboard();  // Before the converter goes.
}

TEST_F(Frame, SavesTheBoardThatWasShownWhenTheDialogOpened) {
    NewBoard(2);
    // The new board has one page and becomes the shown one while the dialog is open. If the save
    // looked up the active board only afterwards, two.tiff would hold one page.
    SaveThroughDialog(L"two", [&] { NewBoard(); });
    const size_t twoPages = ReadBytes(m_temp.Path(L"two.tiff")).size();
    SaveThroughDialog(L"one");
    const size_t onePage = ReadBytes(m_temp.Path(L"one.tiff")).size();
    // A page is 800 x 1024 pixels of three bytes, 2,457,600 in all, and two pages need twice that,
    // so the file sizes tell how many pages were written.
    EXPECT_GT(onePage, 800u * 1024 * 3);
    EXPECT_GT(twoPages, 2u * 800 * 1024 * 3);
    EXPECT_THAT(m_host.requests, IsEmpty());
}

TEST_F(Frame, ChoosesTheFormatByTheExtensionInAnyCase) {
    // Only the common dialog leaves an extension as it was typed.
    m_controler.SetFolder(L"");
    NewBoard();
    for (const wchar_t* name : {L"a.BMP", L"b.tif", L"c.Qrb"}) {
        const WhenPumping user([&] { return IsOpen(IDOK); },
                               [&] {
                                   // The common dialog opens with the keyboard in its name box. A
                                   // full path is typed because no folder has been set.
                                   SetWindowTextW(GetFocus(), m_temp.Path(name).c_str());
                                   PostMessageW(Dialog(), WM_COMMAND, IDOK, 0);
                               });
        m_frame->Send(WM_COMMAND, WhiteBoardCommand::SaveBoard);
    }
    const std::vector<std::wstring> files = m_temp.AllFiles();
    // The bitmap export makes a folder named after the file, while the other two formats each make
    // a single file.
    ASSERT_THAT(files, ElementsAre(testing::StartsWith(L"a\\"), L"b.tif", L"c.Qrb"));
    // The first bytes tell the format that was really written: "BM" for a bitmap and "II*" for a
    // TIFF in little-endian order.
    EXPECT_TRUE(ReadBytes(m_temp.Path(files[0])).starts_with("BM"));
    EXPECT_TRUE(ReadBytes(m_temp.Path(files[1])).starts_with("II*"));
    EXPECT_TRUE(ReadBytes(m_temp.Path(files[2])).starts_with("QRB "));
}

TEST_F(Frame, ReportsASaveThatFailed) {
    // This board stays open, so that when the other is closed there is still one shown that could
    // wrongly be saved in its place.
    NewBoard();
    const BoardId board = NewBoard();
    // The folder does not exist, so the save fails at the path; the second attempt fails because
    // its board has gone.
    SaveThroughDialog(L"missing\\board");
    SaveThroughDialog(L"closed", [&] { m_controler.CloseBoard(board); });
    ASSERT_EQ(m_host.requests.size(), 2u);
    EXPECT_EQ(m_host.requests[1].text, LanText(TextId::SaveFailed));
    EXPECT_THAT(m_context.trace.lines, testing::Contains(HasSubstr(L"closed.tiff")));
    EXPECT_THAT(m_temp.AllFiles(), IsEmpty());
}

TEST_F(Frame, RefusesAnExportThatTheDiskCannotHoldBeforeItStarts) {
    NewBoard(3);
    {
        // Three pages of 800 x 1024 pixels, three bytes each, are over 7 MB.
        const ReportedFreeSpace disk(7'000'000);
        // Refused because 3 * 2,457,600 = 7,372,800 bytes exceed the 7,000,000 reported.
        SaveThroughDialog(L"board");
    }
    ASSERT_EQ(m_host.requests.size(), 1U);
    EXPECT_EQ(m_host.requests[0].text, LanText(TextId::TooLargeToExport));
    EXPECT_THAT(m_temp.AllFiles(), IsEmpty());

    // The reported free space ended with the block, and the same save now goes through without
    // another message.
    SaveThroughDialog(L"board");
    EXPECT_EQ(m_host.requests.size(), 1U);
    EXPECT_THAT(m_temp.AllFiles(), ElementsAre(L"board.tiff"));
}

// An export that would take too long is refused however much room the disk has, and the user is not told to
// free some.
TEST_F(Frame, RefusesAnExportThatWouldTakeTooLongWithoutBlamingTheDisk) {
    NewBoard(65'535);
    // With unlimited room only the cost is left as a reason. At 2,457,600 bytes a page, 65,535
    // pages would come to about 161 GB.
    const ReportedFreeSpace disk(UINT64_MAX);
    SaveThroughDialog(L"board");
    ASSERT_EQ(m_host.requests.size(), 1U);
    EXPECT_EQ(m_host.requests[0].text, LanText(TextId::TooCostlyToExport));
    EXPECT_THAT(m_temp.AllFiles(), IsEmpty());
}

TEST_F(Frame, MayBeDestroyedWhileItsDialogIsOpen) {
    NewBoard();
    SaveThroughDialog(L"board", [&] { DestroyWhiteboard(); });
    EXPECT_THAT(m_temp.AllFiles(), IsEmpty());
}

TEST_F(Frame, ItsFileDialogsEndWithItUnanswered) {
    for (const bool common : {false, true}) {
        for (const UINT command : {WhiteBoardCommand::OpenDocument, WhiteBoardCommand::SaveBoard,
                                   WhiteBoardCommand::SharePresentation, CommandId::PictureFile}) {
            SCOPED_TRACE(testing::Message() << command << (common ? ", common dialog" : ""));
            m_controler.SetFolder(common ? L"" : m_temp.Path());
            NewBoard();
            const WhenPumping host([&] { return IsOpen(IDCANCEL); }, [&] { DestroyWhiteboard(); });
            m_frame->Send(WM_COMMAND, command);
            // Proves that the dialog really opened; otherwise the round would pass without having
            // tested anything.
            ASSERT_TRUE(host.HasRun());
            // A modal dialog disables its owner, so one that dies without an answer must still
            // enable the host again.
            EXPECT_TRUE(IsWindowEnabled(m_host.GetSafeHwnd()));
            CreateWhiteboard();
        }
    }
}

TEST_F(Frame, TheQuestionWhetherToOverwriteEndsWithItToo) {
    NewBoard();
    const std::wstring path = m_temp.Path(L"old.tiff");
    m_temp.Write(L"old.tiff", "kept");
    // A button with the id IDNO in the active window marks the question; the file dialog beneath
    // it is passed over.
    const WhenPumping host([] { return GetDlgItem(GetActiveWindow(), IDNO) != nullptr; },
                           [&] { DestroyWhiteboard(); });
    SaveThroughDialog(L"old");
    EXPECT_TRUE(host.HasRun());
    EXPECT_TRUE(IsWindowEnabled(m_host.GetSafeHwnd()));
    EXPECT_EQ(ReadBytes(path), "kept");
}

TEST_F(Frame, MayBeDestroyedWhileAListIsOpen) {
    NewBoard();
    // The press opens the list, which holds the mouse capture. Destroying the frame has to give it
    // back, or the mouse would stay tied to a dead window.
    Box(CommandId::ZoomBox).Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    DestroyWhiteboard();
    PumpMessages();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Frame, WithNoBoardLeftNoToolShowsAsChosen) {
    const BoardId board = NewBoard();
    const RECT pen = DrawBar().FindButton(DrawToolButtonKey::Pen)->rect;
    ClickMouse(DrawBar().GetSafeHwnd(), {(pen.left + pen.right) / 2, (pen.top + pen.bottom) / 2});
    ASSERT_TRUE(DrawBar().FindButton(DrawToolButtonKey::Pen)->IsChecked());
    {
        const CallScope scope;
        m_controler.CloseBoard(board);
    }
    // The tool keys are consecutive numbers, so the loop visits the whole range, and a key without
    // a button fails too.
    for (int key = DrawToolButtonKey::Select; key <= DrawToolButtonKey::Capture; ++key) {
        const WBToolButton* button = DrawBar().FindButton(key);
        EXPECT_TRUE(button && !button->IsChecked()) << key;
    }
}

// The button of the tool in use, pressed while a text is open, ends that text as choosing the tool does.
TEST_F(Frame, TheTextButtonPressedAgainEndsTheOpenTextAndTheNextClickOpensABox) {
    const BoardId board = NewBoard();
    const HWND view = m_frame->GetBoardWindow(board);
    const RECT text = DrawBar().FindButton(DrawToolButtonKey::Text)->rect;
    const auto chooseText = [&] {
        ClickMouse(DrawBar().GetSafeHwnd(), {(text.left + text.right) / 2, (text.top + text.bottom) / 2});
        PumpMessages();
    };
    const auto typeAt = [&](POINT point, std::wstring_view typed) {
        ClickMouse(view, point);
        const auto box = [&] { return GetDlgItem(view, kTextBoxId); };
        // Keys go to the window with the focus, so typing has to wait until the box exists and has
        // it.
        ASSERT_TRUE(PumpUntil([&] { return box() && GetFocus() == box(); }));
        TypeKeys(typed);
    };
    chooseText();
    typeAt({100, 100}, L"abc");
    chooseText();
    ASSERT_EQ(GetDlgItem(view, kTextBoxId), nullptr);
    typeAt({300, 300}, L"de");
    EXPECT_EQ(CWnd::FromHandle(GetDlgItem(view, kTextBoxId))->GetText(), L"de");
    // Only the first text has become an object of the page; the second is still being typed in its
    // box and is not part of the document.
    const auto& objects = Board(board).GetDoc().GetPage(Board(board).GetCurPage())->GetObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetText(), L"abc");
}

TEST_F(Frame, MayBeDestroyedFromTheNotificationOfAClick) {
    NewBoard();
    m_controler.SetRights(BoardRights::Draw);
    // The frame vanishes inside the click that it is still handling, so nothing after the
    // notification may touch it.
    m_host.reaction = [&](HostNotification) { DestroyWhiteboard(); };
    Click(Key::Follow);
    EXPECT_EQ(GetWindow(m_host.GetSafeHwnd(), GW_CHILD), nullptr);
}

// A message box is the host's to show, and the host may answer it by closing the board that it is about or by
// destroying the whiteboard. The module looks again before it goes on, so that it touches nothing of either.
TEST_F(Frame, EveryMessageBoxMayCloseItsBoardOrDestroyTheWhiteboardUnderIt) {
    // Kept so that the case which lowers the limit can restore it for the next ones.
    const int maxBoards = m_controler.GetMaxBoardCount();
    m_temp.Write(L"huge.png", WholePng(12'000, 9'000));
    // One byte over what a paste takes of a dropped file.
    const std::wstring tooLarge = m_temp.Write(L"over.bmp", std::string(10 * 1024 * 1024 + 1, 'B'));
    const std::string tooLongToShare(70'000, 'a');
    BoardId opened = 0;
    const auto hostOpens = [&](const wchar_t* path) {
        const CallScope scope;
        opened = m_controler.NewBoard(path, BoardKind::Ordinary);
    };
    const auto userPastes = [&](UINT format, HANDLE data) {
        ASSERT_TRUE(PutOnClipboard(m_host.GetSafeHwnd(), {{format, data}}));
        // Ctrl+V goes to the window with the focus, so the shown board needs it before the paste.
        FocusWindow(m_frame->GetBoardWindow(m_controler.GetActiveBoard()));
        PressVirtualKeyWith(VK_CONTROL, 'V');
    };
    const auto userPicksPicture = [&](const wchar_t* name) {
        const WhenPumping user([&] { return IsOpen(IDC_FILE_LIST); },
                               [&] {
                                   const HWND list = GetDlgItem(Dialog(), IDC_FILE_LIST);
                                   const LVFINDINFOW search = {.flags = LVFI_STRING, .psz = name};
                                   RECT item{};
                                   ListView_GetItemRect(list, ListView_FindItem(list, -1, &search), &item,
                                                        LVIR_LABEL);
                                   ClickMouse(list, MiddleOf(item));
                                   ClickWindow(GetDlgItem(Dialog(), IDOK));
                               });
        ClickMouse(DrawBar().GetSafeHwnd(),
                   MiddleOf(DrawBar().FindButton(DrawToolButtonKey::PictureFile)->rect));
        ASSERT_TRUE(PumpUntil([&] { return user.HasRun(); }));
    };
    // One row for each reason that brings up a message box, with the mode that it needs, the text
    // expected and the steps that cause it.
    const struct {
        const char* name;
        WBMode mode;
        uint32_t text;
        std::function<void()> cause;
    } boxes[] = {
        {"too many boards", WBMode::StandAlone, TextId::TooManyBoards,
         [&] {
             // One board is already open, so a limit of 1 turns the next one away. The limit
             // belongs to the controller, which outlives a destroyed whiteboard.
             m_controler.SetMaxBoardCount(1);
             hostOpens(nullptr);
             m_controler.SetMaxBoardCount(maxBoards);
         }},
        {"a picture that opens a board", WBMode::StandAlone, TextId::PictureRefused,
         [&] { hostOpens(m_temp.Path(L"huge.png").c_str()); }},
        {"a picture that the user picks", WBMode::StandAlone, TextId::PictureRefused,
         [&] { userPicksPicture(L"huge.png"); }},
        {"a file too large to paste", WBMode::StandAlone, TextId::PictureRefused,
         [&] { userPastes(CF_HDROP, DropOf({tooLarge})); }},
        {"a text too long to share", WBMode::Meeting, TextId::TooLongToShare,
         [&] { userPastes(CF_TEXT, TextBlock(tooLongToShare.c_str())); }},
        {"a save that failed", WBMode::StandAlone, TextId::SaveFailed,
         [&] { SaveThroughDialog(L"missing\\board"); }},
        {"an export that the disk cannot hold", WBMode::StandAlone, TextId::TooLargeToExport,
         [&] {
             const ReportedFreeSpace disk(1000);
             SaveThroughDialog(L"board");
         }},
    };
    // Taken after the input files were written, so that an equal list at the end of a round means
    // that no file was added.
    const std::vector<std::wstring> inputs = m_temp.AllFiles();
    for (const auto& box : boxes) {
        for (const bool destroys : {false, true}) {
            SCOPED_TRACE(testing::Message() << box.name << (destroys ? ", destroyed" : ", closed"));
            // Each round begins with a fresh whiteboard in its own mode, free of boards from the
            // round before.
            DestroyWhiteboard();
            CreateWhiteboard(box.mode);
            const BoardId first = NewBoard();
            m_host.requests.clear();
            m_host.heard.clear();
            m_session.sent.clear();
            opened = 0;
            BoardId closed = 0;
            bool answered = false;
            m_host.reaction = [&](HostNotification code) {
                // The code is tested first, so other notifications do not use up the one answer.
                // Closing or destroying sends more notifications into this function, and exchange
                // makes the first message request the only one that acts.
                if (code != HostNotification::MessageRequest || std::exchange(answered, true)) return;
                if (destroys) return DestroyWhiteboard();
                // When a picture opens a board, that new board is the active one here; in the
                // other cases it is the first board.
                closed = m_controler.GetActiveBoard();
                const CallScope scope;
                m_controler.CloseBoard(closed);
            };
            box.cause();
            PumpMessages();
            // The function refers to variables of this round, so it must not be left in place when
            // they go out of scope.
            m_host.reaction = nullptr;

            ASSERT_EQ(m_host.requests.size(), 1u);
            EXPECT_EQ(m_host.requests[0].caption, LanText(TextId::Caption));
            EXPECT_EQ(m_host.requests[0].text, LanText(box.text));
            EXPECT_EQ(m_host.requests[0].type, UINT{MB_ICONEXCLAMATION});
            EXPECT_EQ(opened, 0u) << "a board that is gone is not reported as opened";
            EXPECT_EQ(m_temp.AllFiles(), inputs) << "nothing is saved";
            const std::vector<wire::Message> sent = m_session.TakeSent();
            EXPECT_THAT(sent,
                        testing::Each(testing::Field(&wire::Message::type, testing::Ne(wire::Type::Add))))
                << "nothing is shared";
            if (destroys) {
                EXPECT_EQ(GetWindow(m_host.GetSafeHwnd(), GW_CHILD), nullptr);
                EXPECT_EQ(m_controler.GetBoardCount(), 0);
                // The checks below use m_frame, which is empty once the whiteboard has been
                // destroyed.
                continue;
            }
            EXPECT_NE(closed, 0u);
            EXPECT_THAT(m_host.heard, testing::Contains(Pair(HostNotification::BoardRemoved, closed)));
            EXPECT_EQ(m_controler.FindBoard(closed), nullptr);
            EXPECT_EQ(m_frame->GetBoardWindow(closed), nullptr);
            EXPECT_EQ(m_frame->GetBoardCount(), m_controler.GetBoardCount());
            // If the picture's own board was closed, the first one is left; if the first was
            // closed, nothing is.
            EXPECT_EQ(m_controler.GetBoardCount(), closed == first ? 0 : 1);
            if (box.mode == WBMode::Meeting) {
                // The id is written as a signed number, so ids above 2,147,483,647 appear with a
                // minus sign in the message.
                const std::string item = "WBItem ID=" + std::to_string(static_cast<int32_t>(closed));
                EXPECT_THAT(sent, testing::Contains(wire::Message{wire::Type::Delete, item}));
            }
        }
    }
}

TEST_F(Frame, IsHarmlessOnceTheHostHasDestroyedItsParent) {
    const BoardId board = NewBoard(2);
    // Windows destroys child windows with their parent, so the frame's windows are gone while the
    // frame object and the controller live on and can still be called.
    m_host.DestroyWindow();

    const CallScope scope;
    m_controler.SetRights(BoardRights::Control);
    m_controler.SetFollow(0);
    m_controler.SetBkColor(board, 2);
    Board(board).ApplyRemoteTool({.page = 2, .zoom = ZoomFitPage});
    m_frame->ReloadTexts();
    m_frame->SetToolBarImages({});
    // Id 0 stands for no board, as in the failed NewBoard below, and setting its page count must
    // change nothing.
    m_frame->SetPageCount(0, 3);
    EXPECT_EQ(m_controler.NewBoard(nullptr, BoardKind::Ordinary), 0u);
    EXPECT_EQ(m_frame->GetBoardWindow(board), nullptr);
    // With no host to ask, the box reports -1 in place of a button.
    EXPECT_EQ(m_frame->ShowMessageBox(L"Anyone?", MB_OK), -1);
    m_controler.CloseBoard(board);
}

}  // namespace
