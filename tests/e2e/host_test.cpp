/*
 * Starts the host as real processes, works their windows through MemberWindow and judges by
 * pixels, printed output and exit codes. The fixture gives each test a new temporary folder and a
 * HostProgram, and what a test leaves running ends with that. Windows are found by their titles,
 * and one member's step shows at another only after a while, so the tests wait with ComesToShow,
 * ComesToRestWith or Eventually before they go on. Pages and pictures are of one plain colour, so
 * a single pixel tells which of them is shown.
 */
#include <gmock/gmock.h>

#include "e2e/host_program.h"
#include "foundation/text.h"
#include "support/picture_bytes.h"
#include "support/pump.h"
#include "support/sample_pdf.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// The tests draw their lines at heights of 100, 200, 300 and 400, so no ink covers the page's
// colour here.
constexpr POINT kOnThePage = {350, 350};
// On the main toolbar. With all rights there is no follow button.
constexpr POINT kFollowButton = {70, 20};
constexpr POINT kPresentersClockwiseButton = {114, 20};

// Two members of a meeting, at rest with its one board.
struct Meeting {
    // The process started with --meeting, which still runs when the presenter's window has gone.
    // The handle belongs to HostProgram and is not to be closed here.
    HANDLE process;
    MemberWindow presenter;
    MemberWindow member;
};

class Host : public testing::Test {
protected:
    // A meeting on the file, or on a blank board, once the member shows the page of that colour.
    Meeting StartMeeting(const std::wstring& file = {}, COLORREF page = kWhite) {
        // The file brings its own leading space from Quoted. Without a number after --meeting
        // there are two members, the two waited for next.
        const HANDLE process = host.Start(L"--meeting" + file);
        // Braces are evaluated from left to right, so the presenter's window is waited for first,
        // then the member's.
        Meeting meeting{process, MemberWindow(L"ZELO - Presenter", 1), MemberWindow(L"ZELO - Member 2", 1)};
        // ASSERT_TRUE cannot stand in a function that returns a value, so after a failure here the
        // test still runs on.
        EXPECT_TRUE(meeting.member.ComesToShow(kOnThePage, page));
        return meeting;
    }

    // The leading space lets several files be strung together after an option, and the quotes keep
    // a name like "three pages.pdf" in one argument.
    std::wstring Quoted(std::wstring_view name) const { return L" \"" + temp.Path(name) + L'"'; }

    std::wstring Picture() const {
        EXPECT_TRUE(Canvas({640, 480}, kMagenta).Save(temp.Path(L"图片.png")));
        return Quoted(L"图片.png");
    }

    // Each page has a colour of its own, and none is the white of a blank board, so the colour
    // alone gives the page number.
    std::wstring Pdf() const {
        temp.Write(L"three pages.pdf", SamplePdf({kRed, kYellow, kBlue}));
        return Quoted(L"three pages.pdf");
    }

    // Declared before host, which keeps its copy of the program in here. Members are destroyed in
    // reverse order, so the processes end before the folder goes.
    TempFolder temp;
    HostProgram host{temp};
};

TEST_F(Host, ADrawingIsSavedAndOpensAgainAsItWas) {
    const HANDLE process = host.Start(L"");
    const MemberWindow window(L"ZELO", 1);
    window.DrawLineWithTheMouse({100, 100}, {400, 100});
    // Ten pixels short of the line's end, so green here means that nearly the whole line has been
    // drawn.
    ASSERT_TRUE(window.ComesToShow({390, 100}, kGreen));
    window.Save(temp.Path(L"白板.qrb"));
    const Canvas drawn = window.Board(MemberWindow::Paint::Afresh);

    window.Command(HostCommand::CloseBoard);
    ASSERT_TRUE(window.ComesToRestWith(0));
    EXPECT_TRUE(Eventually([&] {
        const Canvas tabs = window.TabStrip();
        return tabs.Count(tabs.At(0, 0)) == tabs.Size().cx * tabs.Size().cy;
    })) << "no tab is left, nor a shape of one";
    window.Open(temp.Path(L"白板.qrb"));
    EXPECT_TRUE(window.ComesToShow({390, 100}, kGreen));
    EXPECT_TRUE(Eventually([&] { return window.Board().CountDifferences(drawn) == 0; }));

    // This opens a dialog without a title. Until it is there FindWindowW answers null, for which
    // IsWindowVisible is false, so the wait goes on. It is still open when Exit comes, and the
    // host must end with 0 all the same.
    window.Command(HostCommand::PaintScreen);
    EXPECT_TRUE(Eventually([] { return IsWindowVisible(FindWindowW(L"#32770", L"")); }));
    window.Command(HostCommand::Exit);
    EXPECT_EQ(HostProgram::Finish(process), 0u);
    EXPECT_THAT(host.Output(), Not(HasSubstr("The skin lacks")));
}

// The tab of a board opened from the file shows what the saved board's tab should.
TEST_F(Host, ABoardSavedAsABoardFileTakesItsName) {
    host.Start(L"");
    const MemberWindow window(L"ZELO", 1);
    const Canvas untitled = window.TabStrip();
    window.Save(temp.Path(L"picture.tiff"));
    EXPECT_TRUE(Eventually([&] { return window.TabStrip().CountDifferences(untitled) == 0; }));
    window.Save(temp.Path(L"wb1.qrb"));
    ASSERT_TRUE(window.ComesToRestWith(1));
    // The tab, narrower now, leaves nothing of the longer title beside it.
    const Canvas left = window.TabStrip(MemberWindow::Paint::AsLeft);
    const Canvas saved = window.TabStrip();
    EXPECT_EQ(left.CountDifferences(saved), 0);

    window.Command(HostCommand::CloseBoard);
    ASSERT_TRUE(window.ComesToRestWith(0));
    window.Open(temp.Path(L"wb1.qrb"));
    ASSERT_TRUE(window.ComesToRestWith(1));
    const Canvas opened = window.TabStrip();
    // Without this the next check would also pass if neither tab showed the file's name.
    EXPECT_GT(opened.CountDifferences(untitled), 0);
    EXPECT_EQ(saved.CountDifferences(opened), 0);
}

TEST_F(Host, WhatGoesWrongIsSaidAndEndsInAFailure) {
    temp.Write(L"broken.qrb", "QRB ");
    temp.Write(L"broken.pdf", "PDF");
    // With --screenshot the host ends by itself, so a file that fails to open is reported in the
    // output and Finish does not wait for a user.
    const std::wstring unattended = L" --screenshot" + Quoted(L"picture.png");
    const std::pair<std::wstring, const char*> cases[] = {
        {L"--bogus", "There is no option --bogus"},
        {L"--chinese --bogus", "没有选项 --bogus"},
        {L"--meeting 99", "--meeting needs a number from 1 to 8"},
        {L"--chinese --join 1 --meeting", "请给出 --meeting 或 --join"},
        {Quoted(L"broken.qrb") + unattended, "The whiteboard could not open"},
        {L"--chinese" + Quoted(L"broken.qrb") + unattended, "白板无法打开"},
        {L"--chinese" + Quoted(L"broken.pdf") + unattended, "无法转换 broken.pdf。它不是可读的 PDF 文件。"},
        {Quoted(L"broken.pdf") + unattended, "Could not convert broken.pdf"},
        {L"--join 1" + unattended, "There is no meeting on port 1."},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_NE(HostProgram::Finish(host.Start(arguments)), 0u) << message;
        // Output() also holds what the earlier cases printed, so each case needs a message that
        // differs from all the others.
        EXPECT_THAT(host.Output(), HasSubstr(message));
    }
}

TEST_F(Host, AMissingFileIsNamedAndTheOthersOpen) {
    const std::wstring missing = temp.Path(L"missing.png");
    // The missing file comes first, so the picture shows only if the host goes on after it. The
    // exit code tells of the failure although the screenshot is taken.
    EXPECT_NE(HostProgram::Finish(
                  host.Start(L"\"" + missing + L"\"" + Picture() + L" --screenshot" + Quoted(L"shot.png"))),
              0u);
    EXPECT_THAT(host.Output(), HasSubstr("There is no such file: " + ToUtf8(missing)));
    const Canvas shot = Canvas::OfFile(temp.Path(L"shot.png"));
    EXPECT_EQ(shot.At(shot.Size().cx / 2, shot.Size().cy / 2), kMagenta);
}

TEST_F(Host, AMetafileThatLiesIsRefusedWhateverItsNameAndTheOthersOpen) {
    // An EMF record begins with its type and size, 8 bytes together, so neither 0 nor 4 can be a
    // true size. A reader that stepped on by 0 would never reach the end.
    temp.Write(L"lying.emf", EmfWithRecordSize(0));
    temp.Write(L"lying.png", EmfWithRecordSize(4));
    HostProgram::Finish(host.Start(Quoted(L"lying.emf") + Quoted(L"lying.png") + Picture() +
                                   L" --screenshot" + Quoted(L"shot.png")));
    const std::string refused = "This picture cannot be shown: it is too large, empty or damaged.\n";
    // One message for each of the two files, directly after one another.
    EXPECT_THAT(host.Output(), HasSubstr(refused + refused));
    const Canvas shot = Canvas::OfFile(temp.Path(L"shot.png"));
    EXPECT_EQ(shot.At(shot.Size().cx / 2, shot.Size().cy / 2), kMagenta);
}

TEST_F(Host, APictureThatCannotBeShownIsSaidOnceAndLeavesNoTab) {
    const HANDLE process = host.Start(L"");
    const MemberWindow window(L"ZELO", 1);
    // Along the middle of the tabs' row, from beyond the first tab to where a few more would end.
    const auto tabsEndAt = [&](LONG x) {
        const Canvas tabs = window.TabStrip();
        const int row = tabs.Size().cy - 10;
        // Column 700 stands for the bare strip. For x = 150 the columns 150 to 599 must all have
        // its colour, so a second tab would be noticed.
        for (int column = x; column < 600; ++column)
            if (tabs.At(column, row) != tabs.At(700, row)) return false;
        return true;
    };
    // Shows that the one tab there is ends before column 150. Otherwise the same check after a
    // refused picture would say nothing.
    ASSERT_TRUE(tabsEndAt(150));
    temp.Write(L"huge.png", WholePng(9'000, 6'000));
    temp.Write(L"empty.png", "");
    for (const wchar_t* name : {L"huge.png", L"empty.png"}) {
        SCOPED_TRACE(name);
        window.Open(temp.Path(name));
        EXPECT_EQ(window.TakeMessage(), L"This picture cannot be shown: it is too large, empty or damaged.");
        ASSERT_TRUE(window.ComesToRestWith(1));
        EXPECT_TRUE(tabsEndAt(150));
    }
    window.Command(HostCommand::Exit);
    EXPECT_EQ(HostProgram::Finish(process), 0u);
}

TEST_F(Host, PrintsItsHelpAndNothingElse) {
    EXPECT_EQ(HostProgram::Finish(host.Start(L"--help")), 0u);
    EXPECT_THAT(host.Output(), testing::StartsWith("usage: scripts/run [OPTION...] [FILE...]"));
    EXPECT_THAT(host.Output(), HasSubstr("  --help                 show this text\n"));
}

TEST_F(Host, AScreenshotShowsTheWholeMeetingAndLeavesNothingRunning) {
    EXPECT_EQ(
        HostProgram::Finish(host.Start(L"--meeting 3 --screenshot" + Quoted(L"meeting.png") + Picture())),
        0u);
    const Canvas picture = Canvas::OfFile(temp.Path(L"meeting.png"));
    // The three members stand side by side, and odd sixths are the middles of the thirds: at a
    // width of 1800 these are 300, 900 and 1500.
    for (const int sixth : {1, 3, 5})
        EXPECT_EQ(picture.At(picture.Size().cx * sixth / 6, picture.Size().cy / 2), kMagenta);
    // Finish has waited only for the process that was started. This looks for a window of any
    // member, whatever its title.
    EXPECT_EQ(FindWindowW(L"ZeloHost", nullptr), nullptr);
    EXPECT_THAT(temp.AllFiles(), Not(testing::Contains(testing::Truly(
                                     [](const std::wstring& file) { return file.starts_with(L"zelo-"); }))));
}

TEST_F(Host, MembersSeeEachOthersInkWhileTheyHaveTheRightToDraw) {
    const auto [meeting, presenter, member] = StartMeeting();
    presenter.DrawLine({100, 100}, {400, 100});
    EXPECT_TRUE(member.ComesToShow({390, 100}, kGreen));
    member.DrawLine({100, 200}, {400, 200});
    EXPECT_TRUE(presenter.ComesToShow({390, 200}, kGreen));

    member.ToggleDrawRight();
    member.DrawLine({100, 300}, {400, 300});
    // Drawn after the member's forbidden line, so once it shows at the member, that line has had
    // its time to appear too.
    presenter.DrawLine({100, 400}, {400, 400});
    EXPECT_TRUE(member.ComesToShow({390, 400}, kGreen));
    EXPECT_TRUE(member.ComesToLookLike(presenter));
    // Two views that both had the forbidden line would also be alike, so its place is looked at as
    // well.
    EXPECT_EQ(member.Board().At(390, 300), kWhite);

    presenter.Command(HostCommand::Exit);
    member.Command(HostCommand::Exit);
    EXPECT_EQ(HostProgram::Finish(meeting), 0u);
}

TEST_F(Host, AMemberFollowsPageZoomAndRotationUntilItStopsFollowing) {
    const auto [meeting, presenter, member] = StartMeeting(Pdf(), kRed);

    presenter.PressKey(VK_NEXT);
    EXPECT_TRUE(member.ComesToShow(kOnThePage, kYellow));
    presenter.ChooseZoomRow(3);
    presenter.ClickMainButton(kPresentersClockwiseButton);
    // At 100 %, and lying on its side, the page of 300 x 400 points is 533 x 400 pixels.
    const auto showsSmallPageOnItsSide = [](const MemberWindow& window, COLORREF color) {
        // Half of 533 is 266, so 255 beside the centre is still on the page and 280 is beyond it.
        // An upright page, 400 wide, would end at 200 already, so this tells the rotation as well
        // as the zoom.
        const Canvas board = window.Board();
        const POINT centre = {board.Size().cx / 2, board.Size().cy / 2};
        return board.At(centre.x + 255, centre.y) == color && board.At(centre.x + 280, centre.y) != color;
    };
    EXPECT_TRUE(Eventually([&] { return showsSmallPageOnItsSide(member, kYellow); }));

    // Returns only when the button has changed, so the presenter's next steps surely come after
    // the member has stopped following.
    member.ClickMainButtonWithTheMouse(kFollowButton);
    presenter.PressKey(VK_NEXT);
    presenter.ClickMainButton(kPresentersClockwiseButton);
    presenter.Command(HostCommand::NewBoard);
    // A new board also reaches a member who does not follow. It was made after the page change and
    // the turn, so its tab is the cue to look whether those were ignored.
    ASSERT_TRUE(member.ComesToRestWith(2));
    // The new tab has moved the board, which the member paints when it gets round to it.
    EXPECT_TRUE(Eventually([&] { return showsSmallPageOnItsSide(member, kYellow); }));
}

TEST_F(Host, AMemberWhoFollowsAgainComesToThePresentersPageZoomAndScrollAtOnce) {
    const auto [meeting, presenter, member] = StartMeeting(Pdf(), kRed);

    member.ClickMainButtonWithTheMouse(kFollowButton);
    presenter.PressKey(VK_NEXT);
    presenter.ChooseZoomRow(5);  // 200 %
    ASSERT_TRUE(presenter.ComesToShow(kOnThePage, kYellow));
    // On a page of one colour a scroll could go unseen. The line gives it something to move.
    presenter.DrawLine({100, 300}, {400, 300});
    const Canvas before = presenter.Board();
    presenter.TurnWheelOverTheBoard(-1);
    // The member may be compared only once the presenter has really scrolled, or two views that
    // had not moved would pass as alike.
    ASSERT_TRUE(Eventually([&] { return presenter.Board().CountDifferences(before) > 0; }));
    member.ClickMainButtonWithTheMouse(kFollowButton);
    EXPECT_TRUE(member.ComesToShow(kOnThePage, kYellow));
    EXPECT_TRUE(member.ComesToLookLike(presenter));
}

TEST_F(Host, AMemberFollowsAWheelScrollToThePixel) {
    const auto [meeting, presenter, member] = StartMeeting(Pdf(), kRed);
    presenter.ChooseZoomRow(5);  // 200 %
    presenter.DrawLine({100, 300}, {400, 300});
    ASSERT_TRUE(member.ComesToShow({390, 300}, kGreen));
    // The views are alike before the scroll, so a difference afterwards can only come from it.
    ASSERT_TRUE(member.ComesToLookLike(presenter));

    const Canvas before = presenter.Board();
    presenter.TurnWheelOverTheBoard(-1);
    ASSERT_TRUE(Eventually([&] { return presenter.Board().CountDifferences(before) > 0; }));
    EXPECT_TRUE(member.ComesToLookLike(presenter));
}

TEST_F(Host, TheStatusMessageFollowsTheLanguageAtOnce) {
    const auto [meeting, presenter, member] = StartMeeting(Picture(), kMagenta);
    // The last column at half height gives the background colour. There is text if more than 50
    // pixels differ from it: of 300 x 20 = 6000 pixels, fewer than 5950 may be background.
    const auto hasText = [](const Canvas& message) {
        return message.Count(message.At(message.Size().cx - 1, message.Size().cy / 2)) <
               message.Size().cx * message.Size().cy - 50;
    };
    ASSERT_TRUE(Eventually([&] { return hasText(member.StatusMessage()); }));
    const Canvas english = member.StatusMessage();

    member.Command(HostCommand::Chinese);
    EXPECT_TRUE(Eventually([&] { return member.StatusMessage().CountDifferences(english) > 0; }));
    // A message that had merely vanished would differ from the English one too.
    EXPECT_TRUE(hasText(member.StatusMessage()));
    member.Command(HostCommand::English);
    EXPECT_TRUE(Eventually([&] { return member.StatusMessage().CountDifferences(english) == 0; }));
}

TEST_F(Host, ALateJoinerSeesTheBoardsAndCanSaveThemEvenAfterTheRelayHasGone) {
    const HANDLE meeting = host.Start(L"--meeting 1" + Pdf() + Picture());
    const MemberWindow presenter(L"ZELO - Presenter", 2);
    ASSERT_TRUE(presenter.ComesToShow(kOnThePage, kMagenta));
    presenter.DrawLine({300, 200}, {600, 200});
    ASSERT_TRUE(presenter.ComesToShow({590, 200}, kGreen));

    host.Start(L"--join " + host.MeetingPort());
    const MemberWindow guest(L"ZELO - Guest", 2);
    presenter.Command(HostCommand::Exit);
    ASSERT_TRUE(Eventually([] { return !FindWindowW(L"ZeloHost", L"ZELO - Presenter"); }));
    EXPECT_TRUE(guest.ComesToShow(kOnThePage, kMagenta));
    EXPECT_TRUE(guest.ComesToShow({590, 200}, kGreen));

    // Ends the relay without a chance to take leave. The guest is a process of its own and lives
    // on.
    TerminateProcess(meeting, 1);
    EXPECT_NE(guest.TakeMessage().find(L"is lost. Your boards stay open and can be saved."),
              std::wstring::npos);
    guest.Save(temp.Path(L"picture.qrb"));
    // The PDF had to be converted, so it was shared after the picture.
    guest.SelectTab(1);
    guest.Save(temp.Path(L"pages.qrb"));
    guest.Command(HostCommand::Exit);
    // The guest must be gone before the saved files are opened, so that nothing of its meeting can
    // help to show them.
    ASSERT_TRUE(Eventually([] { return !FindWindowW(L"ZeloHost", nullptr); }));

    // The guest's temporary folder went with it, so these pictures can only come from the files.
    host.Start(Quoted(L"pages.qrb") + Quoted(L"picture.qrb"));
    const MemberWindow alone(L"ZELO", 2);
    EXPECT_TRUE(alone.ComesToShow(kOnThePage, kMagenta));
    EXPECT_TRUE(alone.ComesToShow({590, 200}, kGreen));
    alone.SelectTab(0);
    // The guest never turned a page, so this shows that a save takes in all pages and not just the
    // one on view.
    for (const COLORREF page : {kRed, kYellow, kBlue}) {
        EXPECT_TRUE(alone.ComesToShow(kOnThePage, page));
        alone.PressKey(VK_NEXT);
    }
}

}  // namespace
