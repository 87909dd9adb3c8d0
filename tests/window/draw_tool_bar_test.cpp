/*
 * Works a vertical drawing tool bar with simulated mouse input and checks the commands that reach
 * its parent, the state of its buttons, the board's settings and the pixels drawn. The bar is
 * built on the board fixture's controler, so a choice made in a menu or dialog can be read back
 * from the board. Menus, dialogs and tooltips are looked up by window class among the shown
 * windows each time, and the lookup gives null when none is up. Modal dialogs are answered by a
 * WhenPumping that must be in place before the click that opens them.
 */
#include "window/draw_tool_bar.h"

#include <colordlg.h>
#include <dlgs.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <string_view>

#include "foundation/lan_manager.h"
#include "foundation/lan_text.h"
#include "foundation/paths.h"
#include "support/board_fixture.h"
#include "support/mouse.h"
#include "window/command_window.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Key = DrawToolButtonKey;

HWND ShownMenu() {
    return FindShownWindow(L"MENUEX");
}

// #32770 is the window class that Windows gives its dialogs, so this finds the colour dialog and
// the font dialog alike.
HWND ShownDialog() {
    return FindShownWindow(L"#32770");
}

// The cast relies on the window class alone. An empty result stands for no shown tip as well as
// for one without text, so a test can wait for it to become empty.
std::wstring ShownTip() {
    const auto* tip = static_cast<CToolTipWnd*>(CWnd::FromHandle(FindShownWindow(L"CToolTipWnd")));
    return tip ? tip->GetTipText() : L"";
}

// Gives the ids in the order of the menu's items. It is also empty when no menu is shown, so a
// test that expects no ticks must check for the menu separately.
std::vector<UINT> TickedItems() {
    std::vector<UINT> ids;
    if (const auto* menu = static_cast<CMenuBase*>(CWnd::FromHandle(ShownMenu()))) {
        for (const CMenuItem& item : menu->GetItems()) {
            if (item.checked) ids.push_back(item.id);
        }
    }
    return ids;
}

class DrawToolBar : public BoardFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(CLanManager::LoadLanguages(GetModuleFolder() + L"lan\\"));
        // The language is chosen before the bar exists because the buttons keep the texts that
        // they loaded; a later change needs ReloadTexts.
        CLanManager::SelectLanguage(kCodePageWestern);
        OpenPages();
        ASSERT_TRUE(m_bar.Create(m_parent.GetSafeHwnd()));
        m_bar.InitButtons();
        m_bar.MoveWindow({0, 0, 33, 600});
        m_bar.UpdateState(true, WBToolId::Pen);
        // Parks the mouse to the right of the bar, which is 33 wide, so that no button starts out
        // hot or with a tooltip.
        MoveMouse(m_parent.GetSafeHwnd(), {700, 600});
    }

    void TearDown() override { CLanManager::FreeLanguages(); }

    // The key must belong to a button of the bar, since a failed lookup would be dereferenced.
    const WBToolButton& Button(int key) { return *m_bar.FindButton(key); }
    // Buttons start at x = 4 and are 25 wide and high, so 12 further in is the middle: x = 16.
    POINT Middle(int key) { return {16, Button(key).rect.top + 12}; }
    void ClickButton(int key) { ClickMouse(m_bar.GetSafeHwnd(), Middle(key)); }
    COLORREF PixelOf(int key, int x, int y) {
        return Canvas::Of(m_bar.GetSafeHwnd()).At(Button(key).rect.left + x, Button(key).rect.top + y);
    }

    // In a settings menu.
    void PickSample(int key, int column, int row) {
        ClickButton(key);
        // Each of the two columns is 100 wide, and rows of 26 start below a border of 3 and a
        // title of 20. Column 1, row 2 is clicked at (160, 88). The menu is looked up only after
        // the button's click has opened it.
        ClickMouse(ShownMenu(), {100 * column + 60, 23 + 26 * row + 13});
    }

    void PickEntry(int key, int row) {
        ClickButton(key);
        // These menus have no title, so rows start right below the border of 3: row 1 is clicked
        // at y = 42.
        ClickMouse(ShownMenu(), {60, 3 + 26 * row + 13});
    }

    // Declared before the bar, so that the bar is destroyed first, while its parent still exists.
    CommandWindow m_parent;
    CWBDrawToolBarEx m_bar{controler};
};

// Hosts hand the images back by their place in this list.
TEST_F(DrawToolBar, AsksForItsImagesInAFixedOrder) {
    EXPECT_THAT(m_bar.GetImageNames(), testing::ElementsAreArray<std::wstring>({L"wb_dtool_bk.png",
                                                                                L"wb_dtool_separator.png",
                                                                                L"wb_hotimage.png",
                                                                                L"wb_selectimage.png",
                                                                                L"wb_dtool_select.png",
                                                                                L"wb_dtool_select_d.png",
                                                                                L"wb_dtool_pan.png",
                                                                                L"wb_dtool_pan_d.png",
                                                                                L"wb_dtool_erase.png",
                                                                                L"wb_dtool_erase_d.png",
                                                                                L"wb_dtool_line.png",
                                                                                L"wb_dtool_line_d.png",
                                                                                L"wb_dtool_lines.bmp",
                                                                                L"wb_dtool_arrow.png",
                                                                                L"wb_dtool_arrow_d.png",
                                                                                L"wb_dtool_pencil.png",
                                                                                L"wb_dtool_pencil_d.png",
                                                                                L"wb_dtool_pen.bmp",
                                                                                L"wb_dtool_mark.png",
                                                                                L"wb_dtool_mark_d.png",
                                                                                L"wb_dtool_rect.png",
                                                                                L"wb_dtool_rect_d.png",
                                                                                L"wb_dtool_shape.bmp",
                                                                                L"wb_dtool_RoundedRect.png",
                                                                                L"wb_dtool_RoundedRect_d.png",
                                                                                L"wb_dtool_ellipse.png",
                                                                                L"wb_dtool_ellipse_d.png",
                                                                                L"wb_dtool_shape.png",
                                                                                L"wb_dtool_shape_d.png",
                                                                                L"wb_dtool_fill.png",
                                                                                L"wb_dtool_fill_d.png",
                                                                                L"wb_dtool_text.png",
                                                                                L"wb_dtool_text_d.png",
                                                                                L"wb_dtool_textStyle.png",
                                                                                L"wb_dtool_textStyle_d.png",
                                                                                L"wb_dtool_pic.png",
                                                                                L"wb_dtool_pic_d.png",
                                                                                L"wb_dtool_AreaCut.png",
                                                                                L"wb_dtool_AreaCut_d.png",
                                                                                L"wb_dtool_scrCut.png",
                                                                                L"wb_dtool_scrCut_d.png",
                                                                                L"wb_dtool_cut.bmp"}));
}

// A tool chosen again posts again, so that it can end what it holds open.
TEST_F(DrawToolBar, AToolPostsItsCommandAtEachClickAndOnlyBoxToolsShowTheFillSettings) {
    // Keys and commands are literal numbers, so renumbering either of them fails here.
    const struct {
        int key;
        WPARAM command;
        bool fills;
    } tools[] = {{0, 32771, false}, {1, 32844, false}, {2, 32772, false}, {4, 32773, false},
                 {5, 32774, false}, {6, 32775, false}, {7, 32776, false}, {8, 32777, true},
                 {9, 32778, true},  {10, 32779, true}, {14, 32780, false}};
    // The tool that SetUp checked. The first key in the table is a different one, as is each that
    // follows, so the former tool must lose its check on every pass.
    int previous = Key::Pen;
    for (const auto& [key, command, fills] : tools) {
        SCOPED_TRACE(key);
        m_parent.commands.clear();
        ClickButton(key);
        ClickButton(key);
        EXPECT_THAT(m_parent.commands, ElementsAre(command, command));
        // std::exchange hands back the former tool's key and stores the present one for the next
        // pass.
        EXPECT_FALSE(Button(std::exchange(previous, key)).IsChecked());
        EXPECT_EQ(Button(Key::FillSettings).visible, fills);
        // From the top margin of 6, each of the 16 buttons above takes 25 and a gap of 4, each of the 6
        // separators 2 and a gap: 6 + 16 * 29 + 6 * 6 = 506, or one button less without fill settings.
        EXPECT_EQ(Button(Key::Capture).rect, RectAt({4, fills ? 506 : 477}, {25, 25}));
    }
    // Choosing a picture posts a command but is no lasting tool, so Text stays checked. The list
    // still holds the two clicks on Text from the last pass.
    ClickButton(Key::PictureFile);
    EXPECT_THAT(m_parent.commands, ElementsAre(32780, 32780, 32782));
    EXPECT_TRUE(Button(Key::Text).IsChecked());
}

TEST_F(DrawToolBar, DisabledItShowsTheToolInGreyAndTakesNoInput) {
    m_bar.UpdateState(false, WBToolId::Highlighter);
    // One button that chooses a tool and one that opens a menu: neither may react.
    for (const int key : {Key::Line, Key::LineSettings}) ClickButton(key);
    EXPECT_THAT(m_parent.commands, IsEmpty());
    EXPECT_EQ(ShownMenu(), nullptr);
    EXPECT_EQ(ShownTip(), L"");
    EXPECT_TRUE(Button(Key::Highlighter).IsChecked());
    // The point where the brush colour shows while the bar is enabled.
    EXPECT_EQ(PixelOf(Key::Colors, 10, 10), 0x646464u);
}

TEST_F(DrawToolBar, ErasingStretchesTheBackgroundsLeftEdgeWhichPaintingKeeps) {
    // Bitmap pixels are 0xAARRGGBB, the reverse of a COLORREF: this fills the image with opaque
    // blue, and the next line makes its first column red.
    std::vector<uint32_t> pixels(8 * 8, 0xFF0000FF);
    for (int row = 0; row < 8; ++row) pixels[row * 8] = 0xFFFF0000;
    const CBitmap redEdge(CreateBitmap(8, 8, 1, 32, pixels.data()));
    m_bar.SetImages({{L"wb_dtool_bk.png", redEdge}});

    const Canvas erased({33, 600});
    EXPECT_TRUE(m_bar.Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(erased.Dc())));
    // x = 3 lies left of the buttons, which start at 4. Erasing has spread the red column this
    // far, while normal painting leaves it at the edge and shows blue here.
    EXPECT_EQ(erased.At(3, 580), kRed);
    EXPECT_EQ(Canvas::Of(m_bar.GetSafeHwnd()).At(3, 580), kBlue);
}

TEST_F(DrawToolBar, TheTooltipFollowsTheMouseAndTheLanguage) {
    MoveMouse(m_bar.GetSafeHwnd(), Middle(Key::Line));
    MoveMouse(m_bar.GetSafeHwnd(), Middle(Key::Pen));
    EXPECT_EQ(ShownTip(), LanText(32775)) << "a checked button takes the hover over too";
    EXPECT_FALSE(Button(Key::Line).IsHot());
    MoveMouse(m_bar.GetSafeHwnd(), Middle(Key::Line));
    // Kept now, because LanText follows the selected language and would give the other text later
    // on.
    const std::wstring english = LanText(32773);
    EXPECT_EQ(ShownTip(), english);

    MoveMouse(m_parent.GetSafeHwnd(), {700, 600});
    // The notice that the mouse has left comes as a message, so the tip goes only after some
    // pumping.
    EXPECT_TRUE(PumpUntil([] { return ShownTip().empty(); }));
    EXPECT_FALSE(Button(Key::Line).IsHot());

    CLanManager::SelectLanguage(kCodePageChinese);
    m_bar.ReloadTexts();
    MoveMouse(m_bar.GetSafeHwnd(), Middle(Key::Line));
    EXPECT_EQ(ShownTip(), LanText(32773));
    EXPECT_NE(ShownTip(), english);
}

TEST_F(DrawToolBar, TheTooltipGoesWhenTheMouseLeavesItsButtonOrTheBarCannotBeUsed) {
    const HWND bar = m_bar.GetSafeHwnd();
    const HWND parent = m_parent.GetSafeHwnd();
    const auto nothing = [] {};
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<void()> undo;
    } cases[] = {
        {"the mouse is in the gap below",
         [&] {
             // One pixel into the gap of 4 between buttons: still over the bar, but over no
             // button.
             MoveMouse(bar, {16, Button(Key::Line).rect.bottom + 1});
         },
         nothing},
        {"the bar is hidden", [&] { ShowWindow(bar, SW_HIDE); }, [&] { ShowWindow(bar, SW_SHOWNA); }},
        {"its window is hidden", [&] { ShowWindow(parent, SW_HIDE); },
         [&] { ShowWindow(parent, SW_SHOWNA); }},
        {"the bar is disabled", [&] { EnableWindow(bar, false); }, [&] { EnableWindow(bar, true); }},
        {"its window is disabled", [&] { EnableWindow(parent, false); }, [&] { EnableWindow(parent, true); }},
        {"the buttons are disabled", [&] { m_bar.UpdateState(false, WBToolId::Pen); },
         [&] { m_bar.UpdateState(true, WBToolId::Pen); }},
        {"the language changes", [&] { m_bar.ReloadTexts(); }, nothing},
        {"the notice that the mouse left is lost",
         [&] {
             // Cancels the request for WM_MOUSELEAVE. The bar is then never told that the mouse
             // has left and has to find out by itself.
             TRACKMOUSEEVENT cancel{sizeof(cancel), TME_CANCEL | TME_LEAVE, bar};
             TrackMouseEvent(&cancel);
             MoveMouse(parent, {700, 600});
         },
         nothing},
    };
    for (const auto& [what, act, undo] : cases) {
        SCOPED_TRACE(what);
        // Every case starts from a shown tip, so its going can only come from the act that
        // follows.
        MoveMouse(bar, Middle(Key::Line));
        ASSERT_EQ(ShownTip(), LanText(32773));
        act();
        EXPECT_TRUE(PumpUntil([] { return ShownTip().empty(); }, 5000));
        EXPECT_FALSE(Button(Key::Line).IsHot());
        // Makes the bar usable again, and the lines after it park the mouse and pump, so that the
        // next case can bring up a tip of its own.
        undo();
        MoveMouse(parent, {700, 600});
        PumpMessages();
    }
}

TEST_F(DrawToolBar, TheSettingsMenusSetTheAttributesAndTickThemNextTime) {
    // The fill settings button is visible only with a box tool such as this one, and its menu is
    // used below.
    m_bar.UpdateState(true, WBToolId::Ellipse);
    PickSample(Key::LineSettings, 0, 4);
    PickSample(Key::LineSettings, 1, 2);
    PickSample(Key::FillSettings, 0, 1);
    PickSample(Key::FillSettings, 1, 3);
    // Style, fill mode and brush style equal the row that was picked, but the width does not: row
    // 4 of the widths stands for 6.
    EXPECT_THAT(
        (std::vector{board.GetLineWidth(), board.GetLineStyle(), board.GetFillMode(), board.GetBrushStyle()}),
        ElementsAre(6, 2, 1, 3));

    ClickButton(Key::FillSettings);
    EXPECT_THAT(TickedItems(), ElementsAre(32811, 32816));
    // The fill menu is still open. This click must replace it, or the ticks read next would be
    // those of the wrong menu.
    ClickButton(Key::LineSettings);
    EXPECT_THAT(TickedItems(), ElementsAre(32803, 32807));
    // The mouse rests on the button, yet no tip may show while its menu is open.
    EXPECT_EQ(ShownTip(), L"");
    RECT place{};
    GetWindowRect(ShownMenu(), &place);
    // At the button's top right corner. 200 is the menu's width; 182 its borders of 6 and its taller group,
    // the six widths: a title of 20 and 26 for each.
    EXPECT_EQ(place, m_bar.ToScreen(RectAt({29, 320}, {200, 182})));
}

// The menu's window stays behind, hidden, after the menu is used.
TEST_F(DrawToolBar, TheCaptureMenuLeavesNoWindowNamedInAnotherLanguage) {
    ClickButton(Key::Capture);
    const HWND menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    wchar_t title[64]{};
    GetWindowTextW(menu, title, static_cast<int>(std::size(title)));
    // The view ends at the terminator, so only the title itself is checked. An empty title passes
    // too.
    EXPECT_TRUE(std::ranges::all_of(std::wstring_view(title), [](wchar_t c) { return c < 0x80; }));
}

TEST_F(DrawToolBar, TheCaptureButtonShowsItsLastToolAndIsNeverChecked) {
    m_bar.SetCurTool(WBToolId::CaptureWindow);
    EXPECT_EQ(Button(Key::Capture).normalImage, L"wb_dtool_scrCut.png");
    EXPECT_EQ(Button(Key::Capture).tooltip, LanText(32783));
    // Pen was the tool before, and it keeps its check although the capture button now shows
    // another tool.
    EXPECT_TRUE(Button(Key::Pen).IsChecked());
}

TEST_F(DrawToolBar, AToolFromItsMenuShowsOnlyWhenTheBoardTakesIt) {
    constexpr UINT kTextBoxId = 8888;
    struct Refusal {
        const char* name;
        WBToolId held;
        int heldKey;
        // Puts the board in a state in which it turns down a change of tool. It runs after the
        // held tool is set, which would otherwise be refused as well.
        std::function<void()> refuse;
    };
    const Refusal refusals[] = {
        {"not open", WBToolId::Ellipse, Key::Ellipse, [&] { board.Close(); }},
        {"no right to draw", WBToolId::Ellipse, Key::Ellipse, [&] { board.SetRights(BoardRights::None); }},
        // The text tool keeps a text that no message could carry, for the user to shorten.
        {"a text too long to share is open", WBToolId::Text, Key::Text,
         [&] {
             // The text put in below is 400 characters long, so with its markup the object's XML
             // exceeds this limit.
             netDoc.maxObjectXmlLength = 400;
             // Dragging opens the text box, which has to be there before its text can be replaced.
             Drag({{10, 10}, {780, 500}});
             const HWND box = GetDlgItem(ViewWindow(), kTextBoxId);
             ASSERT_TRUE(IsWindowVisible(box));
             SetWindowTextW(box, std::wstring(400, L'x').c_str());
         }},
    };
    for (const auto& [name, held, heldKey, refuse] : refusals) {
        SCOPED_TRACE(name);
        board.SetTool(held);
        m_bar.UpdateState(true, held);
        refuse();
        PickEntry(Key::Capture, 1);
        EXPECT_EQ(ShownMenu(), nullptr);
        // The area image and text 32784 show that the refused tool was not taken over: window
        // capture would show wb_dtool_scrCut.png and text 32783.
        EXPECT_EQ(Button(Key::Capture).normalImage, L"wb_dtool_AreaCut.png");
        EXPECT_EQ(Button(Key::Capture).tooltip, LanText(32784));
        EXPECT_TRUE(Button(heldKey).IsChecked());
        EXPECT_EQ(board.GetTool(), held);
        // Undoes what the refusal did to the rights and the pages, so that the next case starts
        // with a working board.
        board.SetRights(BoardRights::All);
        OpenPages();
    }
}

TEST_F(DrawToolBar, TheColourDialogCountsOnlyWhenAccepted) {
    const auto answerWith = [&](int row, COLORREF color, int button) {
        // The dialog is modal, so the click in PickEntry returns only once it has closed. The
        // answer is therefore set up first and runs from the dialog's own message loop.
        const WhenPumping answer([] { return ShownDialog() != nullptr; },
                                 [&] {
                                     SetDlgItemInt(ShownDialog(), COLOR_RED, GetRValue(color), FALSE);
                                     SetDlgItemInt(ShownDialog(), COLOR_GREEN, GetGValue(color), FALSE);
                                     SetDlgItemInt(ShownDialog(), COLOR_BLUE, GetBValue(color), FALSE);
                                     // Posted rather than sent, so that this callback has returned
                                     // before the dialog begins to close.
                                     PostMessageW(ShownDialog(), WM_COMMAND, button, 0);
                                 });
        PickEntry(Key::Colors, row);
        // Without this, a dialog that never opened would go unnoticed in the cancelled case, where
        // nothing is meant to change.
        EXPECT_TRUE(answer.HasRun());
    };
    answerWith(0, kRed, IDOK);
    answerWith(1, kBlue, IDOK);
    answerWith(0, kBlack, IDCANCEL);
    EXPECT_EQ(board.GetLineColor(), kRed);
    EXPECT_EQ(board.GetBrushColor(), kBlue);
    // The button shows both colours: the line's near its corner and the brush's further in. Red
    // here also shows that the cancelled black was dropped.
    EXPECT_EQ(PixelOf(Key::Colors, 3, 3), kRed);
    EXPECT_EQ(PixelOf(Key::Colors, 10, 10), kBlue);
}

TEST_F(DrawToolBar, TheFontDialogSetsTheFont) {
    const WhenPumping answer([] { return ShownDialog() != nullptr; },
                             [] {
                                 // chx2 is the underline check box of the common font dialog. One
                                 // click ticks it, as the font starts without underline.
                                 SendDlgItemMessageW(ShownDialog(), chx2, BM_CLICK, 0, 0);
                                 PostMessageW(ShownDialog(), WM_COMMAND, IDOK, 0);
                             });
    ClickButton(Key::Font);
    EXPECT_TRUE(board.GetFont().lfUnderline);
}

TEST_F(DrawToolBar, ItsMenuAndTooltipGoWithItsWindow) {
    ClickButton(Key::LineSettings);
    ASSERT_NE(ShownMenu(), nullptr);
    m_bar.DestroyWindow();
    // Unlike ShownMenu, FindWindowW also finds hidden windows, so a menu or tip that was merely
    // hidden would fail here.
    EXPECT_EQ(FindWindowW(L"MENUEX", nullptr), nullptr);
    EXPECT_EQ(FindWindowW(L"CToolTipWnd", nullptr), nullptr);
}

TEST_F(DrawToolBar, ItsDialogEndsWithItsWindowAndEvenAnAnswerIsDropped) {
    // The first pass destroys the bar while the dialog is simply open, the second with an OK
    // already waiting in the queue.
    for (const bool accepted : {false, true}) {
        if (accepted) {
            // The first pass destroyed the window. The buttons outlive it, so InitButtons is not
            // called again.
            ASSERT_TRUE(m_bar.Create(m_parent.GetSafeHwnd()));
            m_bar.MoveWindow({0, 0, 33, 600});
        }
        const WhenPumping destroy([] { return ShownDialog() != nullptr; },
                                  [&] {
                                      SendDlgItemMessageW(ShownDialog(), chx2, BM_CLICK, 0, 0);
                                      if (accepted) PostMessageW(ShownDialog(), WM_COMMAND, IDOK, 0);
                                      // Destroys the bar from inside the dialog's message loop,
                                      // while the click that opened the dialog has not yet
                                      // returned.
                                      m_bar.DestroyWindow();
                                  });
        ClickButton(Key::Font);
        EXPECT_TRUE(destroy.HasRun());
        EXPECT_FALSE(board.GetFont().lfUnderline);
        // A modal dialog disables its owner while it is open; if it ended without undoing that,
        // the parent would take no more input.
        EXPECT_TRUE(IsWindowEnabled(m_parent.GetSafeHwnd()));
    }
}

}  // namespace
