#include "board/presentation/we_view.h"

#include "support/board_fixture.h"
#include "support/stand_in_browser.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Must match the BG Guid that OpenPresentation loads: the bytes {4, 4, 5, 5, 5, 5, 5, 5} are
// written there as 0404-050505050505.
constexpr GUID kGroup = {0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 5}};
constexpr UINT_PTR kRetryTimer = 1000;

// The board has five pages, but the show only four slides.
constexpr wchar_t kSlideShow[] =
    LR"(
    var shown = 1, moves = [], steps = 0;
    function GetNumSlds() { return 4; }
    function GetCurSldNum() { return shown; }
    function GoToSldNum(n) { moves.push(typeof n + " " + n); shown = parseInt(n, 10); }
    var PPTSld = {g_animUseRuntime: true, document: {body: {pptNext: function() { ++steps; }}}};
)";

class PresentationFixture : public BoardFixture {
protected:
    // A peer's board, whose file is still on its way.
    void OpenPresentation() {
        UseView(MakeDeferred<CWEView>());
        ShowView();
        ASSERT_TRUE(LoadDoc(
            R"(<Doc Count="5" Width="0" Height="0" Type="2">)"
            R"(<BG Guid="{11111111-2222-3333-0404-050505050505}" Name="deck" ExName="mht" /></Doc>)"));
        ASSERT_TRUE(files.AddLocalDocFile(kBoardId, kGroup, false, 5, temp.Path(), L"", L"deck", L"mht"));
        board.GotoPage(1);
        // Drops what opening the document and turning to page 1 sent, so that a test sees just its
        // own messages.
        netDoc.TakeSent();
    }

    void DeliverFile() {
        SubFileInfo file{};
        // copy writes no terminator; the zeroed struct and the limit of MAX_PATH - 1 leave one
        // after the path.
        temp.Write(L"演示.v2.mht", "page").copy(file.path, MAX_PATH - 1);
        board.OnPageFileArrived(kGroup, 0, file);
        view->Update();
    }
};

class WEView : public PresentationFixture {
protected:
    // The browser member is built before this body runs and destroyed after the destructor's body,
    // so it outlives the board's use of it.
    WEView() { OpenPresentation(); }
    ~WEView() override { CloseBoard(); }

    void Play() {
        DeliverFile();
        browser.LoadPage(kSlideShow);
    }

    StandInBrowser browser;
};

TEST_F(WEView, LoadsTheSlideShowOnceAndOnlyWhenItsFileHasArrived) {
    view->Update();
    EXPECT_THAT(browser.addresses, IsEmpty());

    DeliverFile();
    view->Update();
    // The folder name is cut at the first dot, not the last: "演示.v2.mht" gives "演示.files". One
    // address after two updates shows that the page is not loaded again.
    EXPECT_THAT(browser.addresses,
                ElementsAre(L"mhtml:file://" + temp.Path(L"演示.v2.mht!演示.files/fullscreen.htm")));
    EXPECT_TRUE(browser.silent);
    EXPECT_FALSE(browser.AskForNewWindow());
}

TEST_F(WEView, MovesOnlyToASlideThatExistsAndIsNotShown) {
    Play();
    board.GotoPage(3);
    view->Update();
    // Page 5 is on the board but past the show's four slides, so it adds no move. The Update
    // before it finds slide 3 already shown and adds none either.
    board.GotoPage(5);
    board.GotoPage(2);
    EXPECT_EQ(browser.Evaluate(L"moves"), L"string 3,string 2");
}

TEST_F(WEView, RetriesUntilTheScriptAnswersAndHoldsAnimationsBackMeanwhile) {
    DeliverFile();
    board.GotoPage(3);
    // This retry comes before any script is loaded, so it has to fail and leave the timer running
    // for a later try.
    SendMessageW(ViewWindow(), WM_TIMER, kRetryTimer, 0);
    browser.LoadPage(kSlideShow);
    // The show is still on slide 1 while the board is on page 3, so a step now would animate the
    // wrong slide.
    board.NextAnimation();
    EXPECT_EQ(browser.Evaluate(L"[shown, steps]"), L"1,0");

    EXPECT_TRUE(PumpUntil([&] { return browser.Evaluate(L"shown") == L"3"; }));
    // KillTimer fails when no such timer exists, which shows that the view stopped retrying once
    // the slide was reached.
    EXPECT_FALSE(KillTimer(ViewWindow(), kRetryTimer));
    board.NextAnimation();
    EXPECT_EQ(browser.Evaluate(L"steps"), L"1");
}

TEST_F(WEView, ClicksAndKeysGoToTheBoardAndNeverToThePage) {
    Play();
    SendMessageW(browser.pageWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(browser.pageWindow, WM_KEYDOWN, VK_SPACE, 1);
    SendMessageW(browser.pageWindow, WM_KEYDOWN, VK_NEXT, 1);
    for (const UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK})
        SendMessageW(browser.pageWindow, message, 0, 0);
    // The click and the space key make the two steps, and VK_NEXT turns to slide 2, which accounts
    // for the "Tool " message. The right-button messages change nothing.
    EXPECT_EQ(browser.Evaluate(L"[shown, steps]"), L"2,2");
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("Action pptNext", "Action pptNext", StartsWith("Tool ")));
    EXPECT_EQ(browser.inputSeen, 0);

    // Without rights a click still steps the local show, from 2 to 3, but is not sent to the
    // others.
    board.SetRights(BoardRights::None);
    SendMessageW(browser.pageWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(browser.Evaluate(L"steps"), L"3");
    EXPECT_THAT(netDoc.TakeSent(), IsEmpty());

    SetFocus(nullptr);
    SetFocus(ViewWindow());
    EXPECT_EQ(GetFocus(), browser.pageWindow);
}

TEST_F(WEView, TracesAnAnimationThatCannotRun) {
    host.CaptureTrace();
    DeliverFile();
    browser.LoadPage(L"var noSlideShow;");
    board.NextAnimation();
    browser.hasParentWindow = false;
    board.NextAnimation();
    // The first 38 characters end at the leading 8 of the HRESULT, enough to show a failure
    // without depending on the script engine's exact code. 80070005 is E_ACCESSDENIED.
    EXPECT_THAT(host.trace.lines,
                ElementsAre(testing::ResultOf([](const std::wstring& line) { return line.substr(0, 38); },
                                              L"execScript NextAnimation failed,hr = 8"),
                            L"get_parentWindow failed,hr = 80070005.\n"));
}

TEST_F(WEView, TheBrowserAndItsImageFollowTheViewsSize) {
    EXPECT_EQ(view->GetImage().Get(), nullptr);
    Play();
    ResizeView({300, 200});

    RECT page{};
    GetClientRect(browser.pageWindow, &page);
    EXPECT_EQ(page, (RECT{0, 0, 300, 200}));
    const Canvas image = Canvas::Of(view->GetImage().Get());
    EXPECT_EQ(image.Size(), (SIZE{300, 200}));
    EXPECT_EQ(image.Count(StandInBrowser::kPageColor), 300 * 200);
}

TEST_F(WEView, GivesTheBrowserBackWhenItsWindowGoes) {
    // The script engine holds references of its own. Measuring them around LoadPage lets the check
    // below prove that the view has given back all of its own.
    const int beforeTheScriptEngine = browser.references;
    browser.LoadPage(kSlideShow);
    const int ofTheScriptEngine = browser.references - beforeTheScriptEngine;
    const int ofTheRegistration = 1;
    DeliverFile();
    view->GetWnd().DestroyWindow();
    EXPECT_EQ(browser.references, ofTheRegistration + ofTheScriptEngine);
    // The view object outlives its window here, so both calls have to cope with a browser that is
    // gone.
    view->Update();
    view->NextAnimation();
    EXPECT_EQ(browser.Evaluate(L"steps"), L"0");
}

using WEViewOnTheSystemsControl = PresentationFixture;

TEST_F(WEViewOnTheSystemsControl, SurvivesAPageThatCannotBeShown) {
    OpenPresentation();
    EXPECT_NE(GetWindow(ViewWindow(), GW_CHILD), nullptr);
    DeliverFile();
    PumpMessages();
    board.GotoPage(2);
    board.NextAnimation();
    ResizeView({300, 200});
    view->GetImage();
    PumpMessages();
    EXPECT_EQ(board.GetCurPage(), 2);
    CloseBoard();
    PumpMessages();
}

}  // namespace
