// Hosts that call out of order. Each HostedWhiteboard checks at its end that nothing was left behind.
#include <gmock/gmock.h>

#include <algorithm>

#include "support/hosted_whiteboard.h"
#include "support/import_table.h"
#include "support/pump.h"
#include "support/shared_xml.h"
#include "support/temp_folder.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using enum HostNotification;

namespace {

// The fixture sets up a meeting whose document holds boards 7 and 8, with 7 selected. Member order
// matters: `otherSession` and `board` both refer to `meeting`, so they stand after it and are
// destroyed before it. The constructor body runs once all members exist, which is why it may read
// `document` although the board is already built; nothing has joined the meeting by then.
class WhiteboardLifetime : public testing::Test {
protected:
    WhiteboardLifetime() { meeting.SetDocument(document); }

    // Puts a new component from the same module and host into `board`. A test that has released
    // its component needs this before it can call Start again.
    void MakeAnother() {
        board.component =
            board.module.Create<IWMultiWhiteBoard>(CLSID_MultiWhiteBoard, IID_IWMultiWhiteBoard, board.host);
    }

    const std::string document = "<Doc>" + ItemXml(7) + ItemXml(8) + SelectionXml(7) + "</Doc>";
    TempFolder temp;
    TestMeeting meeting;
    TestSession otherSession{meeting};
    HostedWhiteboard board{meeting};
};

TEST_F(WhiteboardLifetime, ASecondContextWaitsForTheNextCreate) {
    board.SetContext();
    board.Start(WBMode::Meeting);
    // An empty notification target, as this test is only about which session is used.
    const StatusNotifyTarget nowhere{};
    // The host stands where a service provider is expected, and the context is refused with
    // E_NOINTERFACE, the 80004002 of the trace. The refused call must not keep a reference to the
    // session it was given.
    EXPECT_EQ(board->SetContext(&otherSession, &board.host, &nowhere), E_NOINTERFACE);
    EXPECT_THAT(board.host.trace.lines,
                Contains(L"Set Context Failed: a provider offers no service, error 80004002.\n"));
    EXPECT_EQ(otherSession.References(), 0);

    EXPECT_EQ(board->SetContext(&otherSession, nullptr, &nowhere), S_OK);
    // The new context has been accepted but is not in use yet: the change of board still goes out
    // through the first session.
    board->SetActiveBoard(8);
    EXPECT_EQ(board.session.sent.size(), 1U);
    board->Destroy();
    EXPECT_EQ(board.session.References(), 0);

    // Only this Create takes up the waiting context, after Destroy has let go of the first
    // session.
    EXPECT_EQ(board.Create(WBMode::Meeting), S_OK);
    EXPECT_TRUE(otherSession.IsOpen());
    // Here the component is released without a Destroy, and that too must give back every
    // reference to the session.
    board.component.Reset();
    EXPECT_EQ(otherSession.References(), 0);
}

TEST_F(WhiteboardLifetime, ASecondCreateOrDestroyChangesNothing) {
    board.Start(WBMode::Meeting);
    const HWND window = board->GetWindowHandle();
    // The other mode is asked for on purpose: if the second Create did anything, the window or the
    // count of two boards would differ.
    EXPECT_EQ(board.Create(WBMode::StandAlone), E_FAIL);
    EXPECT_EQ(board->GetWindowHandle(), window);
    EXPECT_EQ(board->GetBoardCount(), 2);

    EXPECT_EQ(board->Destroy(), S_OK);
    EXPECT_EQ(board->Destroy(), S_OK);
    // Two calls of Destroy leave one removal for each board and a single Destroyed, which comes
    // last.
    EXPECT_THAT(board.notices, ElementsAre(Removed(7), Removed(8), Notice{Destroyed}));
}

TEST_F(WhiteboardLifetime, CreateAfterDestroyStartsAfreshInEitherMode) {
    board.Start(WBMode::Meeting);
    board->NewBoard();
    // The id is kept so that the title of this first new board can be compared with one made after
    // the restart.
    const BoardId first = board.notices.back().datum;
    board->Destroy();

    // Back in the meeting it has the meeting's boards, and no rights until they are granted again.
    ASSERT_EQ(board.Create(WBMode::Meeting), S_OK);
    // Create is called directly here, so the test itself gives the whiteboard its place and pumps
    // messages before it draws.
    board->SetPosition(&HostedWhiteboard::kPosition, FALSE);
    PumpMessages();
    board->NewBoard();
    // The meeting's two boards and the new one. The board made before Destroy would make it four
    // if it had stayed.
    EXPECT_EQ(board->GetBoardCount(), 3);
    board->SetRights(BoardRights::Draw);
    board.Drag({{100, 100}, {200, 200}});
    EXPECT_THAT(meeting.Document(), testing::HasSubstr("<Obj "));
    board->Destroy();

    board.Start(WBMode::StandAlone);
    board->NewBoard();
    EXPECT_EQ(board->GetBoardCount(), 1);
    // An equal title shows that the naming of boards starts over as well, although two runs in a
    // meeting came before.
    EXPECT_EQ(board.titles.at(board.notices.back().datum), board.titles.at(first));
    EXPECT_THAT(board.session.sent, IsEmpty());
}

TEST_F(WhiteboardLifetime, AFailedCreateLeavesNoWindowAndCanBeTriedAgain) {
    // The first attempt fails because no context has been set, the second because the session is
    // refused. Both leave the same line in the trace, hence the count of two below.
    EXPECT_EQ(board.Create(WBMode::Meeting), E_FAIL);
    board.SetContext();
    board.session.refusesSessions = true;
    EXPECT_EQ(board.Create(WBMode::Meeting), E_FAIL);
    EXPECT_THAT(board.host.trace.lines, Contains(L"Create WhiteBoard Controler Failed.\n").Times(2));
    // The parent is a number that is no window handle, so this attempt gets as far as the frame
    // window and fails there.
    EXPECT_EQ(board->Create(reinterpret_cast<HWND>(0x7FF0), WBMode::StandAlone, nullptr, 0, 0, 0, nullptr, 0),
              E_FAIL);
    EXPECT_THAT(board.host.trace.lines, Contains(L"Create WhiteBoard Frame Failed.\n"));
    EXPECT_EQ(CountWindowsOf(board.module.Handle()), 0);
    EXPECT_EQ(board->GetWindowHandle(), nullptr);
    // A Create that fails sends the host no notification, not even Destroyed, as there was nothing
    // for the host to know of.
    EXPECT_THAT(board.notices, IsEmpty());

    board.session.refusesSessions = false;
    board.Start(WBMode::Meeting);
    EXPECT_EQ(board->GetBoardCount(), 2);
}

// A failure on a busy machine can be told apart from any other only by what the trace says.
TEST(WhiteboardCreate, EveryFailureSaysWhyInTheTrace) {
    // Each row spoils one thing that Create depends on and gives the line that must then be in the
    // trace. The last row spoils it by creating the whiteboard first, so that the Create under
    // test is the second.
    const struct {
        const char* name;
        std::function<void(HostedWhiteboard&)> spoil;
        const wchar_t* reason;
    } failures[] = {
        {"no buffers", [](HostedWhiteboard& board) { board.host.offersAllocator = false; },
         L"The host offers no buffers.\n"},
        {"no buffer given", [](HostedWhiteboard& board) { board.host.allocator.fails = true; },
         L"The host gave no buffer to send with.\n"},
        {"no session", [](HostedWhiteboard& board) { board.session.refusesSessions = true; },
         L"The host's session service refused a session.\n"},
        {"created twice", [](HostedWhiteboard& board) { board.Start(WBMode::Meeting); },
         L"Create WhiteBoard Failed: it has been created already.\n"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        TestMeeting meeting;
        HostedWhiteboard board{meeting};
        // The fault is in place before SetContext, so it counts whether the host's services are
        // fetched there or in Create.
        failure.spoil(board);
        board.SetContext();
        EXPECT_EQ(board.Create(WBMode::Meeting), E_FAIL);
        EXPECT_THAT(board.host.trace.lines, Contains(failure.reason));
        // Destroy is called after a failed Create too; in the last row it ends the whiteboard that
        // is still running.
        board->Destroy();
    }

    TestMeeting meeting;
    HostedWhiteboard board{meeting};
    board.SetContext();
    EXPECT_EQ(board->Create(reinterpret_cast<HWND>(0x7FF0), WBMode::StandAlone, nullptr, 0, 0, 0, nullptr, 0),
              E_FAIL);
    // Error 1400 is ERROR_INVALID_WINDOW_HANDLE. Only the start and the end of the line are
    // compared, which leaves the description of the parent between them open.
    EXPECT_THAT(board.host.trace.lines,
                Contains(testing::AllOf(testing::StartsWith(L"The frame window could not be made under "),
                                        testing::EndsWith(L", error 1400.\n"))));
}

// A host that loads the module again may find a class that an earlier copy of it left behind, under the same
// instance but with that copy's procedure, which may be gone.
HINSTANCE LeaveClassBehind(const HostedWhiteboard& board, const wchar_t* name) {
    // Windows finds a class by its name and instance together, so the class must be registered
    // under the module's own handle to stand in the way of the module's registration.
    const auto instance = reinterpret_cast<HINSTANCE>(board.module.Handle());
    // DefWindowProcW serves as a mark: a class that still has it is the one left behind and not
    // the module's own.
    const WNDCLASSW left{.lpfnWndProc = DefWindowProcW, .hInstance = instance, .lpszClassName = name};
    // Registration fails if the name is already taken under this instance, so this has to be
    // called before the whiteboard registers its classes in Create.
    EXPECT_NE(RegisterClassW(&left), 0);
    return instance;
}

TEST(WhiteboardCreate, TakesBackAClassThatAnEarlierCopyOfTheModuleLeftRegistered) {
    for (const wchar_t* name : {L"ZeloFrame", L"ZeloBoardContainer", L"CWBMainToolBarEx", L"STATUSTOOLBAREX",
                                L"FileNotify", L"MultiWBControlerSessionNotify"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        TestMeeting meeting;
        HostedWhiteboard board{meeting};
        const HINSTANCE instance = LeaveClassBehind(board, name);

        board.Start(WBMode::Meeting);
        WNDCLASSW now{};
        // Asks which class now goes by this name. If the old one had been kept, the procedure
        // would still be DefWindowProcW and the module's windows would not work.
        ASSERT_TRUE(GetClassInfoW(instance, name, &now));
        EXPECT_NE(now.lpfnWndProc, DefWindowProcW);
        ASSERT_NE(board->GetWindowHandle(), nullptr);
        // The count is read first and compared by difference, because this meeting was given no
        // document by the test.
        const int32_t boards = board->GetBoardCount();
        board->NewBoard();
        EXPECT_EQ(board->GetBoardCount(), boards + 1);
        EXPECT_NE(board.BoardWindow(), nullptr);
        board->Destroy();
    }

    // While a window of it is open it stays that copy's, and Create says so.
    TestMeeting meeting;
    HostedWhiteboard board{meeting};
    const HINSTANCE instance = LeaveClassBehind(board, L"ZeloFrame");
    // A class cannot be unregistered while a window of it exists. This hidden window therefore
    // keeps the old class in place, and Create meets error 1412, ERROR_CLASS_HAS_WINDOWS.
    const HWND held =
        CreateWindowExW(0, L"ZeloFrame", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    board.SetContext();
    EXPECT_EQ(board.Create(WBMode::StandAlone), E_FAIL);
    EXPECT_THAT(board.host.trace.lines,
                Contains(testing::AllOf(testing::StartsWith(L"The frame window could not be made under "),
                                        testing::EndsWith(L", error 1412.\n"))));
    EXPECT_EQ(board->GetWindowHandle(), nullptr);
    // The window goes first, since UnregisterClassW would fail while it exists. Without this the
    // class could outlast the test and meet a later one that uses the same instance.
    DestroyWindow(held);
    UnregisterClassW(L"ZeloFrame", instance);
}

// A window of an earlier copy's class keeps the class that copy's, so none of ours can be made with it.
TEST(WhiteboardCreate, AWindowThatCannotBeMadeIsNamedInTheTraceAndOnlyABarMayBeMissing) {
    // The result tells how much a window matters: without a toolbar or the status bar Create still
    // succeeds, without the others it fails. The two notification windows are tried in a meeting,
    // the rest in stand-alone mode.
    const struct {
        const wchar_t* className;
        WBMode mode;
        HRESULT result;
        const wchar_t* reason;
    } windows[] = {
        {L"STATUSTOOLBAREX", WBMode::StandAlone, S_OK, L"The status bar could not be made, error 1412.\n"},
        {L"CWBMainToolBarEx", WBMode::StandAlone, S_OK, L"The main toolbar could not be made, error 1412.\n"},
        {L"CWBDrawToolBarEx", WBMode::StandAlone, S_OK,
         L"The drawing toolbar could not be made, error 1412.\n"},
        {L"ZeloBoardContainer", WBMode::StandAlone, E_FAIL,
         L"The board container could not be made, error 1412.\n"},
        {L"FileNotify", WBMode::Meeting, E_FAIL,
         L"Init File Manager Failed, its window could not be made, error 1412.\n"},
        {L"MultiWBControlerSessionNotify", WBMode::Meeting, E_FAIL,
         L"Create Controler Notify Window Failed, error 1412.\n"},
    };
    for (const auto& [className, mode, result, reason] : windows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(className)));
        TestMeeting meeting;
        HostedWhiteboard board{meeting};
        const HINSTANCE instance = LeaveClassBehind(board, className);
        const HWND held =
            CreateWindowExW(0, className, nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
        board.SetContext();
        EXPECT_EQ(board.Create(mode), result);
        EXPECT_THAT(board.host.trace.lines, Contains(reason));
        if (result == S_OK) {
            // A missing bar must not stop the work, so a board can still be made and gets its
            // window.
            board->NewBoard();
            EXPECT_EQ(board->GetBoardCount(), 1);
            EXPECT_NE(board.BoardWindow(), nullptr);
        } else {
            EXPECT_EQ(board->GetWindowHandle(), nullptr);
        }
        board->Destroy();
        DestroyWindow(held);
        UnregisterClassW(className, instance);
    }
}

// A platform still coming up on a busy machine: its desktop window is missing the first few times that it is
// asked for, and until then every window is refused without a reason. It may also refuse a few windows more.
struct LateDesktop {
    static inline int asksBeforeUp = 0;
    static inline int asked = 0;
    static inline int refusalsLeft = 0;
    static inline decltype(&GetDesktopWindow) realGetDesktopWindow = nullptr;
    static inline decltype(&CreateWindowExW) realCreateWindowExW = nullptr;

    // With `asksBeforeUp` at 3, three requests for the desktop get null and raise `asked` to 3,
    // and the fourth gets the real window. With 0 the desktop is up from the start.
    static bool Up() { return asked >= asksBeforeUp; }

    static HWND WINAPI GetDesktopWindow() {
        if (Up()) return realGetDesktopWindow();
        ++asked;
        return nullptr;
    }

    static HWND WINAPI CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title,
                                       DWORD style, int x, int y, int width, int height, HWND parent,
                                       HMENU menu, HINSTANCE instance, void* creator) {
        // A refused window does not bring the desktop any nearer; only asking for the desktop
        // does. Once it is up, `refusalsLeft` still turns away that many windows, so with 1 the
        // first call fails and the second goes through.
        if (!Up() || refusalsLeft > 0) {
            refusalsLeft = std::max(refusalsLeft - 1, 0);
            // Clears the last error, so the caller sees a failure with error 0 and cannot learn
            // the cause from it.
            SetLastError(ERROR_SUCCESS);
            return nullptr;
        }
        return realCreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu,
                                   instance, creator);
    }

    LateDesktop(const HostedWhiteboard& board, int asks, int refusals) {
        asksBeforeUp = asks;
        asked = 0;
        refusalsLeft = refusals;
        const HMODULE dll = board.module.Handle();
        realGetDesktopWindow = ReplaceImport(dll, L"user32.dll", "GetDesktopWindow", &GetDesktopWindow);
        realCreateWindowExW = ReplaceImport(dll, L"user32.dll", "CreateWindowExW", &CreateWindowExW);
    }
    // The board's copy of the module calls the stand-ins until it is unloaded; from now on they pass through.
    ~LateDesktop() { asksBeforeUp = 0; }
};

TEST(WhiteboardCreate, OpensOnAPlatformWhoseDesktopComesUpLate) {
    const struct {
        const char* name;
        int asksBeforeUp;
        int refusals;
    } platforms[] = {{"a desktop that is late", 3, 0}, {"a window refused without a reason", 0, 1}};
    for (const auto& [name, asksBeforeUp, refusals] : platforms) {
        for (const WBMode mode : {WBMode::StandAlone, WBMode::Meeting}) {
            SCOPED_TRACE(testing::Message() << name << ", mode " << static_cast<int>(mode));
            TestMeeting meeting;
            HostedWhiteboard board{meeting};
            // It needs the loaded module of `board` and so comes after it. It is also destroyed
            // first, which lets the whiteboard close on a desktop that is up.
            const LateDesktop platform(board, asksBeforeUp, refusals);
            board.SetContext();
            ASSERT_EQ(board.Create(mode), S_OK) << testing::PrintToString(board.host.trace.lines);
            EXPECT_TRUE(LateDesktop::Up());
            board->SetRights(BoardRights::All);
            board->NewBoard();
            EXPECT_NE(board.BoardWindow(), nullptr);
            board->Destroy();
        }
    }

    // One that never comes up is waited for a few seconds, and the trace says so.
    TestMeeting meeting;
    HostedWhiteboard board{meeting};
    // A number of requests that will not be reached, so the desktop stays missing for the whole
    // test.
    const LateDesktop platform(board, 1000000, 0);
    board.SetContext();
    EXPECT_EQ(board.Create(WBMode::StandAlone), E_FAIL);
    // Few requests in all that time show that the wait pauses between its attempts and does not
    // spin.
    EXPECT_LT(LateDesktop::asked, 1000);
    EXPECT_THAT(board.host.trace.lines,
                Contains(testing::AllOf(
                    testing::StartsWith(L"The frame window could not be made under "),
                    testing::EndsWith(
                        L", error 0, also when tried again, and the system has no desktop window.\n"))));
    EXPECT_EQ(board->GetWindowHandle(), nullptr);
}

// The parent hears of the frame's birth while the frame is being made, and a host may destroy the whiteboard
// from inside any message.
LRESULT CALLBACK DestroyTheWhiteboardAtItsFramesBirth(HWND window, UINT message, WPARAM wParam,
                                                      LPARAM lParam) {
    // The host's own procedure is kept as a property of the window, since a window procedure has
    // no other argument to carry it.
    const auto hostProc = reinterpret_cast<WNDPROC>(GetPropW(window, L"HostProc"));
    // Windows sends this to the parent before CreateWindowExW returns to the whiteboard, so
    // Destroy runs in the middle of Create.
    if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_CREATE) {
        // RemovePropW returns the pointer and removes it in one go, so only the first child window
        // triggers the call and later ones find null.
        if (auto* whiteboard = static_cast<IWMultiWhiteBoard*>(RemovePropW(window, L"Whiteboard")))
            whiteboard->Destroy();
    }
    return CallWindowProcW(hostProc, window, message, wParam, lParam);
}

TEST(WhiteboardCreate, AHostThatDestroysTheWhiteboardWhileItsFrameIsMadeIsToldWhy) {
    TestMeeting meeting;
    HostedWhiteboard board{meeting};
    const HWND host = board.HostWindow();
    // Both properties are set before the procedure is exchanged, because the new procedure reads
    // HostProc for every message it gets.
    SetPropW(host, L"HostProc", reinterpret_cast<HANDLE>(GetWindowLongPtrW(host, GWLP_WNDPROC)));
    SetPropW(host, L"Whiteboard", board.component.Get());
    SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DestroyTheWhiteboardAtItsFramesBirth));
    board.SetContext();

    EXPECT_EQ(board.Create(WBMode::StandAlone), E_FAIL);
    // The property is gone only if the procedure ran and called Destroy; otherwise Create would
    // have failed for some other reason.
    EXPECT_EQ(GetPropW(host, L"Whiteboard"), nullptr) << "the host was not asked";
    EXPECT_THAT(
        board.host.trace.lines,
        Contains(L"Create WhiteBoard Frame Failed: the host destroyed the whiteboard while its frame was "
                 L"made.\n"));
    EXPECT_EQ(board->GetWindowHandle(), nullptr);
    SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RemovePropW(host, L"HostProc")));
}

TEST_F(WhiteboardLifetime, TheLastReleaseWithoutDestroyLeavesTheMeetingQuietly) {
    board.Start(WBMode::Meeting);
    EXPECT_GT(CountWindowsOf(board.module.Handle()), 0);
    board.component.Reset();
    // Leaving is the only thing the other participants are told: no board is deleted from the
    // meeting. The host is not notified either, unlike after Destroy.
    EXPECT_THAT(board.session.TakeSent(), ElementsAre(wire::Message{wire::Type::Leave}));
    EXPECT_THAT(board.notices, IsEmpty());
}

TEST_F(WhiteboardLifetime, OutlivesItsParentWindow) {
    board.Start(WBMode::Meeting);
    // Windows destroys child windows with their parent, so the whiteboard loses its frame without
    // having been asked. The calls after this, from peers and from the host, must cope with having
    // no window.
    DestroyWindow(board.HostWindow());
    board.session.Deliver(wire::Add("", ItemXml(9)));
    board.session.Deliver(wire::Add("WBItem ID=7/Doc/Page Id=1", LineXml(1)));
    board->NewBoard();
    board->CloseBoard(7);
    EXPECT_EQ(board->GetWindowHandle(), nullptr);
    EXPECT_EQ(board->Destroy(), S_OK);
}

// The board's window goes before the board and its tool do.
TEST_F(WhiteboardLifetime, APeerMayCloseABoardUnderTheUsersHand) {
    constexpr UINT kPen = 32775;
    constexpr UINT kText = 32780;
    board.Start(WBMode::Meeting);
    SendMessageW(board->GetWindowHandle(), WM_COMMAND, kText, 0);
    board.Drag({{50, 50}, {200, 100}});
    // The text is put into the edit box, the first child of the board's window, and never
    // finished, so board 7 is deleted while its tool still holds input.
    ASSERT_TRUE(SetWindowTextW(GetWindow(board.BoardWindow(), GW_CHILD), L"half a senten"));
    board.session.Deliver(wire::Delete("WBItem ID=7"));

    board->SetActiveBoard(8);
    SendMessageW(board->GetWindowHandle(), WM_COMMAND, kPen, 0);
    // The button goes down and is not released, so the pen has the mouse captured when board 8 is
    // deleted.
    SendMessageW(board.BoardWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    ASSERT_NE(GetCapture(), nullptr);
    board.session.Deliver(wire::Delete("WBItem ID=8"));

    // A capture left behind would keep mouse input from other windows of the thread.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(board->GetBoardCount(), 0);
    // Neither the unfinished text nor the stroke may be sent as an addition to a board that no
    // longer exists.
    EXPECT_THAT(board.session.TakeSent(),
                testing::Each(testing::Field(&wire::Message::type, wire::Type::Replace)));
}

TEST_F(WhiteboardLifetime, MayGoWhileItsFileDialogIsOpen) {
    board.Start(WBMode::Meeting);
    EXPECT_EQ(board->SetFolder(temp.Path().c_str()), S_OK);
    // #32770 is the window class of standard Windows dialogs. Until one is open the handle is
    // null, which IsWindowVisible reports as not visible.
    const auto dialog = [] { return FindWindowW(L"#32770", nullptr); };
    const WhenPumping once([&] { return IsWindowVisible(dialog()); },
                           [&] {
                               // This runs inside the dialog's own message loop, with the save
                               // command still on the stack. The cancel is posted and not sent, so
                               // the dialog handles it after the whiteboard has been destroyed and
                               // released.
                               board->Destroy();
                               board.component.Reset();
                               PostMessageW(dialog(), WM_COMMAND, IDCANCEL, 0);
                           });
    // SendMessageW returns only after the dialog has closed, so the checks below see the state
    // after the command has unwound.
    SendMessageW(board->GetWindowHandle(), WM_COMMAND, WhiteBoardCommand::SaveBoard, 0);
    EXPECT_TRUE(once.HasRun());
    // If the save command kept anything alive for its own use, it must have let go of it by now.
    EXPECT_FALSE(board.module.Entry().HasLiveObjects());
}

TEST_F(WhiteboardLifetime, ABoardClosedWhileDestroyReportsIsReportedOnce) {
    board.Start(WBMode::Meeting);
    // The answer to the removal of 7 closes 8 while Destroy is still going through the boards. It
    // must be neither reported twice nor left out.
    board.OnNext(BoardRemoved, [&](BoardId) { board->CloseBoard(8); });
    board->Destroy();
    EXPECT_THAT(board.notices, ElementsAre(Removed(7), Removed(8), Notice{Destroyed}));
}

TEST_F(WhiteboardLifetime, DestroyInAnswerToARemovalDoesNotReportThatBoardAgain) {
    board.Start(WBMode::Meeting);
    // Board 8 is already on its way out when Destroy starts inside its notification, so Destroy
    // has only 7 left to report.
    board.OnNext(BoardRemoved, [&](BoardId) { board->Destroy(); });
    board->CloseBoard(8);
    EXPECT_THAT(board.notices, ElementsAre(Removed(8), Removed(7), Notice{Destroyed}));
}

TEST_F(WhiteboardLifetime, MayBeDestroyedOrReleasedFromInsideEveryNotification) {
    struct Trigger {
        HostNotification code;
        std::function<void()> cause;
    };
    const auto deliver = [&](const std::string& frame) {
        // The frame is copied into the lambda, since the parameter is gone by the time the trigger
        // is run.
        return [&, frame] { board.session.Deliver(frame); };
    };
    const auto command = [&] {
        // Goes through the frame's command handling, as a menu or button does, and not through the
        // interface.
        SendMessageW(board->GetWindowHandle(), WM_COMMAND, WhiteBoardCommand::NewBoard, 0);
    };
    // A code is listed with several causes where the host's call, a command or a peer's message
    // can lead to it, because each reaches the notification with other callers on the stack that
    // must survive the loss of the whiteboard.
    const Trigger triggers[] = {
        {BoardAdded, [&] { board->NewBoard(); }},
        {BoardAdded, command},
        {BoardAdded, deliver(wire::DocumentParts("<Doc>" + ItemXml(1) + ItemXml(2) + "</Doc>", 9999).at(0))},
        {BoardRemoved, [&] { board->CloseBoard(7); }},
        {BoardRemoved, [&] { board->Destroy(); }},
        {BoardRemoved, deliver(wire::Delete("WBItem ID=7"))},
        {BoardActivated, [&] { board->SetActiveBoard(8); }},
        {BoardActivated, deliver(wire::Replace("WBSel", SelectionXml(8)))},
        {MessageRequest,
         [&] {
             // The meeting already has two boards, so with a limit of one the command for a new
             // board leads to a message to the user instead.
             board->SetMaxBoardCount(1);
             command();
         }},
        {FollowChanged,
         [&] {
             board->Destroy();
             board.Create(WBMode::Meeting);
         }},
        {Destroyed, [&] { board->Destroy(); }},
    };
    for (const Trigger& trigger : triggers) {
        // The host destroys only, releases only, or does both. Doing neither would test nothing
        // here.
        for (const auto& [destroys, releases] : {std::pair(true, false), {false, true}, {true, true}}) {
            SCOPED_TRACE(testing::Message()
                         << "trigger " << &trigger - triggers << ", " << destroys << releases);
            // An earlier round may have changed the meeting's boards and released the component,
            // so both are renewed for each round.
            meeting.SetDocument(document);
            MakeAnother();
            board.Start(WBMode::Meeting);
            bool answered = false;
            board.OnNext(trigger.code, [&, destroys = destroys, releases = releases](BoardId) {
                answered = true;
                // Destroy has to come first, as after Reset there is no component left to call it
                // on.
                if (destroys) board->Destroy();
                if (releases) board.component.Reset();
            });
            trigger.cause();
            // Whatever was posted before the whiteboard went is handled here, before anything is
            // checked.
            PumpMessages();

            EXPECT_TRUE(answered);
            // After a Destroy alone the test still holds its reference, so the object must live
            // on; after a release nothing may. Windows and session must be gone in either case.
            EXPECT_EQ(board.module.Entry().HasLiveObjects(), !releases);
            EXPECT_EQ(CountWindowsOf(board.module.Handle()), 0);
            EXPECT_FALSE(board.session.IsOpen());
        }
    }
}

}  // namespace
