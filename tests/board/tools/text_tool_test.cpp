/*
 * Types into the text tool's edit box and checks when its text becomes an object on the page, when
 * it is dropped and when it stays in the box. A click elsewhere, another tool or a change of view
 * commits the text to the page it was typed on; Esc, lost rights or a closed board drop it. A text
 * too long to share is refused with a message and keeps its box open. Other tests cover the box's
 * growth, its context menu and the memory its painting takes.
 */
#include "board/tools/tool_fixture.h"

#include <psapi.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The id of the edit box among the view's child windows; Box finds it by this alone, and returns
// null when no box is open.
constexpr int kBoxId = 8888;

// The platform's display bitmaps count in the working set rather than in the committed memory.
ULONGLONG PeakMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{.cb = sizeof(counters)};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    // Both are peaks in bytes, and the shift makes them megabytes. A peak does not fall, so a
    // difference between two readings shows what was needed in between, even if it is free again.
    return std::max(counters.PeakPagefileUsage, counters.PeakWorkingSetSize) >> 20;
}

class TextTool : public ToolFixture {
protected:
    TextTool() { Use(WBToolId::Text); }

    HWND Box() const { return GetDlgItem(ViewWindow(), kBoxId); }
    std::wstring BoxText() const { return CWnd::FromHandle(Box())->GetText(); }

    RECT BoxRect() const {
        RECT rect{};
        GetWindowRect(Box(), &rect);
        return Moved(rect, Difference(POINT{}, ToScreen({0, 0})));
    }

    // Sends finished characters to the window with the focus, without key presses, so control
    // characters stand for keys: \b deletes, \r breaks the line, \x16 pastes.
    void Type(std::wstring_view text) const {
        for (const wchar_t character : text) SendMessageW(GetFocus(), WM_CHAR, character, 1);
    }

    // The commands of the context menu's entries that are not greyed.
    std::vector<UINT> EnabledCommands() const {
        std::vector<UINT> commands;
        const auto menuWindow = [] { return FindWindowW(L"#32768", nullptr); };
        // The menu runs a message loop of its own inside the WM_CONTEXTMENU call below, so its
        // entries are read from that loop, and EndMenu lets the call return.
        const WhenPumping look(menuWindow, [&] {
            const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow(), MN_GETHMENU, 0, 0));
            for (int i = 0; i < GetMenuItemCount(menu); ++i)
                if (!(GetMenuState(menu, i, MF_BYPOSITION) & (MF_GRAYED | MF_SEPARATOR)))
                    commands.push_back(GetMenuItemID(menu, i));
            EndMenu();
        });
        SendMessageW(Box(), WM_CONTEXTMENU, 0, MAKELPARAM(300, 300));
        EXPECT_TRUE(look.HasRun());
        return commands;
    }
};

using TextToolShown = ShownToolFixture;
INSTANTIATE_TEST_SUITE_P(, TextToolShown, testing::ValuesIn(kWaysToShow));

TEST_P(TextToolShown, TheTextStaysUprightWhereItWasTyped) {
    Use(WBToolId::Text);
    MouseDown({560, 330});
    MouseMove({300, 250});
    EXPECT_THAT(Extent(kBlack), IsAbout({300, 250, 560, 330}, 2)) << "the frame that is dragged";
    MouseUp({300, 250});
    for (const wchar_t character : std::wstring_view(L"白板 H"))
        SendMessageW(GetFocus(), WM_CHAR, character, 1);
    PumpMessages();
    HideCaret(GetFocus());
    const Canvas screen = Canvas::OfScreen();
    EXPECT_GT(screen.Count(kRed), 0) << "the box writes in the text colour";

    Click({550, 450});
    EXPECT_THAT(netDoc.sent, ElementsAre("AddObject"));
    EXPECT_EQ(Objects().at(0)->GetText(), L"白板 H");
    // The stored font is independent of the zoom; just the drawing is scaled.
    EXPECT_EQ(Objects().at(0)->GetFont().lfHeight, -24);
    const RECT ink = Extent(kRed);
    const int lineHeight = 24 * GetParam().zoom / 100;
    // Two characters as wide as the line is high, and the space and the H together about one more:
    // at zoom 150, 108 by 36.
    EXPECT_THAT(ink, IsAbout({300, 250, 300 + 3 * lineHeight, 250 + lineHeight}, lineHeight / 2));
    EXPECT_EQ(StalePixels(), 0);
}

TEST_F(TextTool, AClickOpensABoxOfMinimumSizeAndTheNextOnlyEndsIt) {
    board.SetZoom(200);
    Click({100, 100});
    // 96 by 34 on the screen, although the zoom is 200; at zoom 100 the box has the same size.
    EXPECT_EQ(BoxRect(), (RECT{100, 100, 196, 134}));
    EXPECT_EQ(GetFocus(), Box());
    EXPECT_EQ(GetCapture(), nullptr);
    // The backspace takes the letter away again, so the box is empty and the next click closes it
    // without adding an object or opening another box.
    Type(L"a\b");
    Click({400, 400});
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(GetFocus(), ViewWindow());
    EXPECT_THAT(netDoc.added, IsEmpty());

    Drag({{100, 100}, {400, 300}});
    Type(L"a\rb");
    RightClick({500, 500});
    EXPECT_EQ(Objects().at(0)->GetText(), L"a\r\nb");
    EXPECT_LT(Width(Extent(kRed)), 36) << "a line break has no glyph";
}

TEST_F(TextTool, EscOrAClosedBoardDropsTheText) {
    const std::pair<const char*, std::function<void()>> interruptions[] = {
        {"Esc", [&] { PressKey(VK_ESCAPE); }},
        {"right to draw lost", [&] { board.SetRights(BoardRights::None); }},
        {"board closed", [&] { CloseBoard(); }},
    };
    for (const auto& [name, interrupt] : interruptions) {
        SCOPED_TRACE(name);
        // Brings back what the previous case took away, before the tool can open a box again.
        board.SetRights(BoardRights::All);
        Use(WBToolId::Text);
        netDoc.added.clear();
        netDoc.sent.clear();
        Click({100, 100});
        Type(L"abc");
        // Kept because the view may be gone afterwards, and Box looks the window up through the
        // view.
        const HWND box = Box();
        ASSERT_TRUE(IsWindow(box));
        interrupt();
        EXPECT_FALSE(IsWindow(box));
        EXPECT_THAT(netDoc.added, IsEmpty());
        EXPECT_THAT(netDoc.sent, IsEmpty());
    }
}

// What is typed lands where it was typed, on its page, before the board shows something else.
TEST_F(TextTool, AnotherToolPageOrZoomCommitsTheTextFirst) {
    const auto burst = [&](std::initializer_list<PageAndZoom> shown) {
        board.DeferRemoteView();
        for (const PageAndZoom each : shown) board.ApplyRemoteTool(each);
        board.ShowRemoteView();
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"other tool", [&] { Use(WBToolId::Pen); }},
        {"other page", [&] { board.GotoPage(2); }},
        {"other zoom", [&] { board.SetZoom(150); }},
        {"presenter's page", [&] { board.ApplyRemoteTool({.page = 2, .zoom = 100}); }},
        {"presenter's zoom", [&] { board.ApplyRemoteTool({.page = 1, .zoom = 50}); }},
        {"presenter's burst",
         [&] {
             burst({{.page = 1, .zoom = 150}, {.page = 2, .zoom = 50}});
         }},
        {"presenter's pages in a burst",
         [&] {
             // Ends on the page it started from; the text is committed all the same.
             burst({{.page = 2, .zoom = 100}, {.page = 1, .zoom = 100}});
         }},
        {"presenter's zoom in a burst", [&] { burst({{.page = 1, .zoom = 50}}); }},
        {"fitted board resized",
         [&] {
             ResizeView({600, 700});
         }},
        {"turn", [&] { board.Rotate90(RotateDirection::Clockwise); }},
        {"turn at fit page", [&] { board.Rotate90(RotateDirection::CounterClockwise); }},
        {"presenter's turn", [&] { board.ApplyRemoteRotation(90); }},
        {"presenter's turn in a burst",
         [&] {
             board.DeferRemoteView();
             board.ApplyRemoteRotation(-90);
             board.ShowRemoteView();
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const auto openBox = [&] {
            OpenPages(2);
            ResizeView(kViewSize);
            board.ApplyRemoteRotation(0);
            board.SetZoom(100);
            // With a fitted zoom, resizing the view changes the zoom, so this case needs one. The
            // comparison goes through string_view because comparing two char pointers would
            // compare addresses.
            if (name == std::string_view("fitted board resized")) board.SetZoom(ZoomFitWidth);
            if (name == std::string_view("turn at fit page")) board.SetZoom(ZoomFitPage);
            Use(WBToolId::Text);
            netDoc.added.clear();
            Click({100, 100});
            return Box();
        };
        const HWND empty = openBox();
        change();
        EXPECT_FALSE(IsWindow(empty));
        EXPECT_THAT(netDoc.added, IsEmpty()) << "an empty box just closes";

        const HWND box = openBox();
        Type(L"abc");
        change();
        EXPECT_FALSE(IsWindow(box));
        ASSERT_EQ(netDoc.added.size(), 1u);
        EXPECT_EQ(netDoc.added[0].page, 1);
        const auto& onFirstPage = board.GetDoc().GetPage(1)->GetObjects();
        ASSERT_EQ(onFirstPage.size(), 1u);
        EXPECT_EQ(netDoc.added[0].xml, onFirstPage[0]->ToXmlString());
        EXPECT_EQ(onFirstPage[0]->GetText(), L"abc");
        // Page coordinates of the box as it was opened at zoom 100, whatever the zoom or rotation
        // has become.
        EXPECT_THAT(FrameOf(*onFirstPage[0]), IsAbout({100, 100, 196, 134}, 2));
    }
}

TEST_F(TextTool, ATypedTextTooLongToShareStaysInItsBoxUntilItIsShortened) {
    const std::wstring message = TooLongToShareText();
    netDoc.maxObjectXmlLength = 400;
    // 400 characters alone use up the limit, so the markup around them puts the object over it.
    const std::wstring text(400, L'x');
    const std::pair<const char*, std::function<void()>> commits[] = {
        {"click", [&] { Click({500, 500}); }},       {"right click", [&] { RightClick({500, 500}); }},
        {"other tool", [&] { Use(WBToolId::Pen); }}, {"other page", [&] { board.GotoPage(2); }},
        {"other zoom", [&] { board.SetZoom(150); }},
    };
    // As a paste into a box with room for it would write it.
    Drag({{10, 10}, {780, 500}});
    SetWindowTextW(Box(), text.c_str());
    for (const auto& [name, commit] : commits) {
        SCOPED_TRACE(name);
        frame.messageBoxes.clear();
        // A refused commit cancels the change that asked for it: tool, page and zoom stay as they
        // were and the text is untouched.
        commit();
        EXPECT_THAT(frame.messageBoxes, ElementsAre(message));
        ASSERT_TRUE(IsWindowVisible(Box()));
        EXPECT_EQ(BoxText(), text);
        EXPECT_EQ(board.GetTool(), WBToolId::Text);
        EXPECT_EQ(board.GetCurPage(), 1);
        EXPECT_EQ(board.GetZoom(), 100);
        EXPECT_EQ(board.GetRotation(), 0);
        EXPECT_THAT(netDoc.added, IsEmpty());
        EXPECT_THAT(netDoc.sent, IsEmpty());
    }
    for (int page = 1; page <= board.GetPageCount(); ++page)
        EXPECT_THAT(board.GetDoc().GetPage(page)->GetObjects(), IsEmpty());

    SetWindowTextW(Box(), L"shorter");
    Click({500, 500});
    EXPECT_EQ(Box(), nullptr);
    ASSERT_EQ(netDoc.added.size(), 1u);
    EXPECT_EQ(Objects().at(0)->GetText(), L"shorter");
    EXPECT_EQ(frame.messageBoxes.size(), 1u);

    // What the board cannot refuse goes ahead; the user hears of it once, and the text stays for the page
    // and the place it was typed on.
    Page().DeleteAllObjects();
    netDoc.added.clear();
    frame.messageBoxes.clear();
    Drag({{10, 10}, {780, 500}});
    SetWindowTextW(Box(), text.c_str());
    board.ApplyRemoteTool({.page = 2, .zoom = 150});
    board.ApplyRemoteTool({.page = 2, .zoom = ZoomFitWidth});
    ResizeView({600, 700});
    ResizeView(kViewSize);
    board.ApplyRemoteRotation(90);
    EXPECT_EQ(board.GetCurPage(), 2);
    // One message for the whole series of changes, though the board went through with them.
    EXPECT_THAT(frame.messageBoxes, ElementsAre(message));
    ASSERT_TRUE(IsWindowVisible(Box()));
    SetWindowTextW(Box(), L"shorter");
    Click({500, 500});
    EXPECT_EQ(Box(), nullptr);
    ASSERT_EQ(netDoc.added.size(), 1u);
    // Page 1, where it was typed, though the click that committed it came while page 2 was shown.
    EXPECT_EQ(netDoc.added[0].page, 1);
    EXPECT_THAT(board.GetDoc().GetPage(2)->GetObjects(), IsEmpty());
    const auto& onFirstPage = board.GetDoc().GetPage(1)->GetObjects();
    ASSERT_EQ(onFirstPage.size(), 1u);
    EXPECT_EQ(onFirstPage[0]->GetText(), L"shorter");
    EXPECT_THAT(FrameOf(*onFirstPage[0]), IsAbout({10, 10, 780, 500}, 4));
}

// The message box lets the host close the board; nothing of the change may follow.
TEST_F(TextTool, ABoardClosedUnderTheTooLongMessageChangesNoView) {
    netDoc.maxObjectXmlLength = 400;
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"page", [&] { board.GotoPage(2); }},
        {"zoom", [&] { board.SetZoom(150); }},
        {"turn", [&] { board.Rotate90(RotateDirection::Clockwise); }},
        {"presenter's page and zoom", [&] { board.ApplyRemoteTool({.page = 2, .zoom = 150}); }},
        {"presenter's turn", [&] { board.ApplyRemoteRotation(90); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        OpenPages(2);
        Use(WBToolId::Text);
        Drag({{10, 10}, {780, 500}});
        SetWindowTextW(Box(), std::wstring(400, L'x').c_str());
        netDoc.sent.clear();
        frame.messageBoxes.clear();
        // Closes the board in the middle of the change, while the refusal is being shown; the
        // change then has to stop instead of going on with a closed board.
        frame.onMessageBox = [&] { board.Close(); };
        {
            // As the host's call into the component would hold it.
            const CallScope scope;
            change();
        }
        frame.onMessageBox = nullptr;
        EXPECT_EQ(frame.messageBoxes.size(), 1u);
        EXPECT_EQ(board.GetPageCount(), 0);
        EXPECT_NE(board.GetCurPage(), 2);
        EXPECT_EQ(board.GetRotation(), 0);
        EXPECT_THAT(netDoc.sent, IsEmpty());
    }
}

// A double click's second press comes as a message of its own.
TEST_F(TextTool, TheSecondPressOfADoubleClickEndsTheTextLikeAnyPress) {
    for (const UINT doubleClick : {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK}) {
        SCOPED_TRACE(doubleClick);
        netDoc.added.clear();
        Click({100, 100});
        Type(L"ab");
        // Sent on its own, without a first click, so the text can be committed by nothing else.
        SendMessageW(ViewWindow(), doubleClick, 0, MAKELPARAM(300, 300));
        EXPECT_EQ(Box(), nullptr);
        ASSERT_EQ(netDoc.added.size(), 1u);
        EXPECT_EQ(Objects().back()->GetText(), L"ab");
    }
}

TEST_F(TextTool, TheBoxGrowsDownwardThenWidensButNotPastThePage) {
    Click({100, 300});
    const std::wstring text(20, L'x');
    Type(text);
    EXPECT_EQ(BoxText(), text);
    // 20 letters do not fit a line of 96, so they wrap, and the box becomes more than three lines
    // of 24 high while its width stays.
    EXPECT_GT(Height(BoxRect()), 3 * 24);
    EXPECT_EQ(Width(BoxRect()), 96);
    Type(std::wstring(200, L'x'));
    EXPECT_EQ(BoxText(), std::wstring(220, L'x'));
    EXPECT_EQ(BoxRect().left, 100);
    // With 220 letters the height is used up at the page's bottom, and the box widens to the right
    // edge at 800; the left edge stays.
    EXPECT_EQ(BoxRect().right, 800);
    EXPECT_LE(BoxRect().bottom, 600);
}

TEST_F(TextTool, APasteMakesRoomForItselfFirst) {
    const wchar_t* text = L"会议的白板，会议的白板，会议的白板";
    PutOnClipboard({{CF_UNICODETEXT, TextBlock(text)}});
    Drag({{100, 100}, {300, 140}});
    SendMessageW(Box(), WM_COMMAND, WM_PASTE, 0);
    PumpMessages();
    EXPECT_EQ(BoxText(), text);
    // 17 characters of about 24 make 408, more than twice the width of 200, so the one line has to
    // become several.
    EXPECT_GT(Height(BoxRect()), 3 * 24);
}

TEST_F(TextTool, ALinePushedBelowTheBottomMakesTheBoxGrow) {
    const auto paste = [&](const std::function<void()>& how) {
        PutOnClipboard({{CF_UNICODETEXT, TextBlock(L"H\r\nH\r\nH\r\nH")}});
        how();
    };
    const std::function<void()> waysToFourLines[] = {
        [&] { Type(L"H\rH\rH\rH"); },
        [&] { paste([&] { SendMessageW(Box(), WM_COMMAND, WM_PASTE, 0); }); },
        [&] { paste([&] { Type(L"\x16"); }); },
        [&] {
            // Three lines first; the words then put in front wrap within the width of 120 and push
            // the last line down without typing on it.
            Type(L"\rH\rH");
            SendMessageW(Box(), EM_SETSEL, 0, 0);
            Type(L"HHHH HHHH");
        },
    };
    for (const auto& write : waysToFourLines) {
        SCOPED_TRACE(&write - waysToFourLines);
        OpenPages();
        Drag({{100, 100}, {220, 100}});
        write();
        PumpMessages();
        const RECT box = BoxRect();
        EXPECT_GT(Height(box), 4 * 24);
        EXPECT_LT(Height(box), 6 * 24);
        Click({500, 500});
        EXPECT_GT(Height(Extent(kRed)), 3 * 24 + 12) << "the last line is on the page";
        EXPECT_LT(Extent(kRed).bottom, box.bottom - 1) << "and whole";
    }
}

TEST_F(TextTool, TheContextMenuOffersWhatCanBeDone) {
    PutOnClipboard({});
    Drag({{100, 100}, {400, 200}});
    EXPECT_THAT(EnabledCommands(), IsEmpty());
    Type(L"abc");
    SendMessageW(Box(), EM_SETSEL, 1, 2);
    // One letter is selected and the clipboard is empty, so Paste is missing. After the cut it is
    // the other way round: nothing is selected, and the clipboard holds the letter.
    EXPECT_THAT(EnabledCommands(), ElementsAre(EM_UNDO, WM_CUT, WM_COPY, WM_CLEAR));
    SendMessageW(Box(), WM_COMMAND, WM_CUT, 0);
    EXPECT_EQ(BoxText(), L"ac");
    EXPECT_THAT(EnabledCommands(), ElementsAre(EM_UNDO, WM_PASTE));
}

TEST_F(TextTool, TheBoardMayBeClosedUnderTheContextMenu) {
    Click({100, 100});
    const WhenPumping close([] { return FindWindowW(L"#32768", nullptr); },
                            [&] {
                                // Destroys the box while its own WM_CONTEXTMENU handler is still
                                // waiting for the menu; EndMenu then lets that handler run to its
                                // end without its window.
                                CloseBoard();
                                EndMenu();
                            });
    SendMessageW(Box(), WM_CONTEXTMENU, 0, MAKELPARAM(300, 300));
    EXPECT_TRUE(close.HasRun());
}

// A font from the settings file may be thousands of pixels tall, and its box as wide as a window can be.
TEST_F(TextTool, ABoxFarLargerThanTheBoardPaintsOnlyWhatShows) {
    // A bitmap for the whole box, say 30'000 by 9'000 pixels of four bytes, would take about 1030
    // megabytes, so the limit tells painting the visible part from painting everything.
    constexpr ULONGLONG kMostMegabytes = 200;
    LOGFONTW font = board.GetFont();
    font.lfHeight = 9000;
    board.SetFont(font);
    // Read before the box opens, so that its creation is counted too.
    const ULONGLONG before = PeakMegabytes();
    Click({100, 100});
    ASSERT_GT(Width(BoxRect()), 30'000);
    Type(L"ab");
    PumpMessages();
    EXPECT_EQ(BoxText(), L"ab");
    EXPECT_LT(PeakMegabytes() - before, kMostMegabytes);
}

}  // namespace
