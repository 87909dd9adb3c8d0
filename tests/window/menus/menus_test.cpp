/*
 * Opens real menus, plays the mouse over them and checks their place, size, pixels and the
 * commands that reach the owner. Show parks the mouse, creates the menu under m_owner, tracks it
 * at 100, 100 and pumps the waiting messages, so a test finds the window ready. The expected
 * coordinates rest on one layout: a border of 3 at the top and bottom and 26 for an ordinary item.
 * CommandWindow gathers the commands and menu notices, which the tests read after their clicks.
 */
#include <gmock/gmock.h>

#include "support/canvas.h"
#include "support/mouse.h"
#include "window/command_window.h"
#include "window/menus/color_menu.h"
#include "window/menus/draw_set_menu.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr COLORREF kHighlight = RGB(3, 128, 194);
constexpr POINT kBesideMenus{700, 600};

// In a menu without separators.
POINT Row(int index) {
    // Middle of the row: the border, the rows above, half a row. Row(1) is at y = 3 + 26 + 13 =
    // 42.
    return {60, 3 + 26 * index + 13};
}

bool IsShown(const CMenuBase& menu) {
    return IsWindowVisible(menu.GetSafeHwnd());
}

class Menus : public testing::Test {
protected:
    HWND Show(CMenuBase& menu) {
        MoveMouse(m_owner.GetSafeHwnd(), kBesideMenus);
        EXPECT_TRUE(menu.Create(m_owner.GetSafeHwnd()));
        menu.TrackPopup({100, 100});
        PumpMessages();
        return menu.GetSafeHwnd();
    }

    CommandWindow m_owner;
};

TEST(PlaceMenu, KeepsTheMenuOnItsScreen) {
    const struct {
        POINT wanted;
        POINT placed;
    } cases[] = {
        {{900, 749}, {900, 749}}, {{10, 790}, {10, 750}}, {{901, 10}, {801, 10}}, {{901, 750}, {801, 700}}};
    // The menu is 100 x 50 on a screen of 1000 x 800. At x = 901 it would end at 1001, so it moves
    // left by its own width to 801. At y = 790 alone it is only pushed up to the edge, 800 - 50 =
    // 750. At 901, 750 both coordinates give way by the full size, to 801 and 700.
    for (const auto& [wanted, placed] : cases) {
        EXPECT_EQ(PlaceMenu(wanted, {100, 50}, {0, 0, 1000, 800}), placed);
    }
    EXPECT_EQ(PlaceMenu({1100, 900}, {100, 50}, {1000, 800, 2000, 1600}), (POINT{1100, 900}));
}

TEST(CMenuItem, ShowsItsHotKeyAfterTheText) {
    // The modifiers are bits: 2 shows as Ctrl, 3 adds Shift and 7 adds Alt as well. A modifier
    // shows even without a key, but key 106 without a modifier adds nothing to the text.
    const struct {
        uint16_t modifiers;
        uint16_t key;
        const wchar_t* shown;
    } cases[] = {{3, 'C', L"Copy(Ctrl+Shift+C)"}, {7, 113, L"Copy(Ctrl+Alt+Shift+F2)"},
                 {2, 0, L"Copy(Ctrl+)"},          {0, 105, L"Copy(NUM9)"},
                 {0, 123, L"Copy(F12)"},          {0, 106, L"Copy"}};
    for (const auto& [modifiers, key, shown] : cases) {
        EXPECT_EQ((CMenuItem{.text = L"Copy", .modifiers = modifiers, .key = key}).GetDisplayText(), shown);
    }
}

TEST_F(Menus, SizeFollowsTheItemsUnlessTheWidthIsFixed) {
    CMenuEx empty;
    Show(empty);
    EXPECT_EQ(empty.GetWindowRect(), RectAt({100, 100}, {122, 6}));

    CMenuEx measured;
    CMenuEx fixed;
    fixed.SetMenuWidth(130);
    for (CMenuEx* menu : {&measured, &fixed}) {
        for (int i = 0; i < 3; ++i) menu->AddItem({.text = std::wstring(40, L'W')});
        menu->AddItem({.type = MenuItemType::Separator});
        Show(*menu);
    }
    EXPECT_GT(Width(measured.GetWindowRect()), 300);
    // Two borders of 3, three items of 26 and a separator of 1 make 85; the fixed width wins over
    // the long texts.
    EXPECT_EQ(SizeOf(fixed.GetWindowRect()), (SIZE{130, 85}));
}

TEST_F(Menus, OnlyAReleaseOnAnEnabledItemPostsItsCommandAndCloses) {
    CMenuEx menu(true);
    menu.AddItem({.id = 32783, .text = L"Enabled", .data = 7});
    menu.AddItem({.id = 2, .text = L"Disabled", .disabled = true});
    menu.AddItem({.id = 3, .text = L"Guarded"});
    menu.AddItem({.id = 4, .type = MenuItemType::Separator});
    // SetCheck returns whether the id was found. The tick on item 3 also makes it idle in this
    // menu, like the disabled item.
    EXPECT_TRUE(menu.SetCheck(3, true));
    EXPECT_FALSE(menu.SetCheck(5, true));
    const HWND window = Show(menu);

    // The separator is the single line at 3 + 3 * 26 = 81, and 83 lies in the border below it.
    for (const POINT idle : {Row(1), Row(2), POINT{60, 81}, POINT{60, 83}}) ClickMouse(window, idle);
    MoveMouse(window, Row(0));
    PressMouse();
    EXPECT_TRUE(IsShown(menu));
    EXPECT_THAT(m_owner.commands, IsEmpty());

    ReleaseMouse();
    EXPECT_THAT(m_owner.commands, ElementsAre(32783));
    EXPECT_EQ(m_owner.lastData, 7);
    EXPECT_FALSE(IsShown(menu));
    EXPECT_THAT(menu.GetItems(), IsEmpty());
}

TEST_F(Menus, HighlightAndTooltipFollowTheMouse) {
    CMenuEx menu;
    menu.AddItem({.id = 1, .text = L"First", .tooltip = L"Tip"});
    menu.AddItem({.id = 2, .text = L"Disabled", .disabled = true});
    const HWND window = Show(menu);

    MoveMouse(window, Row(0));
    EXPECT_EQ(Canvas::Of(window).At(100, 16), kHighlight);
    RECT tip{};
    GetWindowRect(FindShownWindow(L"CToolTipWnd"), &tip);
    // The tip stands at the menu's right edge, 100 + 122, level with the first row at 100 + 3.
    EXPECT_EQ((POINT{tip.left, tip.top}), (POINT{222, 103}));

    MoveMouse(window, Row(1));
    EXPECT_EQ(Canvas::Of(window).Count(kHighlight), 0);
    EXPECT_EQ(FindShownWindow(L"CToolTipWnd"), nullptr);

    MoveMouse(window, Row(0));
    MoveMouse(m_owner.GetSafeHwnd(), kBesideMenus);
    // A window learns that the mouse has left through WM_MOUSELEAVE, which is posted, so the tip
    // may outlive the move for a moment.
    EXPECT_TRUE(PumpUntil([] { return !FindShownWindow(L"CToolTipWnd"); }));
    EXPECT_EQ(Canvas::Of(window).Count(kHighlight), 0);
}

TEST_F(Menus, LosingTheFocusClosesUnlessACompanionControlTakesIt) {
    CWnd companion;
    companion.CreateControl(L"EDIT",
                            {.style = WS_CHILD | WS_VISIBLE, .parent = m_owner.GetSafeHwnd(), .id = 2349});
    CMenuEx menu;
    menu.AddItem({.id = 1, .text = L"First"});
    Show(menu);

    menu.Send(WM_KILLFOCUS, reinterpret_cast<WPARAM>(companion.GetSafeHwnd()));
    PumpMessages();
    EXPECT_TRUE(IsShown(menu));
    EXPECT_EQ(m_owner.menuNotices, 0);

    ClickMouse(m_owner.GetSafeHwnd(), kBesideMenus);
    EXPECT_FALSE(IsShown(menu));
    EXPECT_EQ(m_owner.menuNotices, 1);
    EXPECT_THAT(m_owner.commands, IsEmpty());
}

TEST_F(Menus, ItemsShowTicksIconsImagesAndSwatches) {
    Canvas icons({32, 16}, RGB(255, 0, 255));
    FillSolidRect(icons.Dc(), {16, 0, 20, 4}, kRed);
    Canvas images({40, 20});
    FillSolidRect(images.Dc(), {20, 0, 23, 3}, kGreen);
    const auto copyOf = [](const Canvas& canvas) {
        CBitmapDC copy(CClientDC(nullptr), canvas.Size());
        BitBlt(copy, 0, 0, canvas.Size().cx, canvas.Size().cy, canvas.Dc(), 0, 0, SRCCOPY);
        return copy.TakeBitmap();
    };
    const CBitmap borrowed = copyOf(icons);
    const CBitmap imageStrip = copyOf(images);
    {
        // The menu lives in a block of its own, so that it is gone when the size of the borrowed
        // bitmap is read: a borrowed strip must not delete its bitmap.
        CMenuEx menu;
        EXPECT_TRUE(menu.GetIconStrip().AttachBorrowed(borrowed));
        EXPECT_FALSE(menu.GetIconStrip().AttachBorrowed(nullptr));
        menu.GetImageStrip().AttachBorrowed(imageStrip);
        menu.AddItem({.text = L"Both", .checked = true, .iconIndex = 1, .imageIndex = 1});
        menu.AddItem({.text = L"Ticked", .checked = true});
        const Canvas shown = Canvas::Of(Show(menu));
        // An icon of 16 x 16 centred in the first row starts at 3 + (26 - 16) / 2 = 8. Index 1 is
        // the second cell of the strip, whose magenta background must not be painted. The image of
        // 20 x 20 follows at x = 5 + 16 = 21 and y = 3 + (26 - 20) / 2 = 6.
        EXPECT_EQ(shown.At(5, 8), kRed);
        EXPECT_EQ(shown.Count(kRed), 16);
        EXPECT_EQ(shown.At(21, 6), kGreen);
        EXPECT_EQ(shown.At(21, 12), RGB(237, 237, 237)) << "the icon column shows through";
        EXPECT_EQ(shown.Count(RGB(255, 0, 255)), 0);
        EXPECT_EQ(shown.At(11, 29 + 5 + 5), GetSysColor(COLOR_WINDOWTEXT));
    }
    EXPECT_EQ(GetBitmapSize(borrowed), (SIZE{32, 16}));

    WBColorMenu colors;
    colors.AddColorItem(1, L"Line", kRed);
    colors.AddColorItem(2, L"", kBlue);
    const Canvas shown = Canvas::Of(Show(colors));
    EXPECT_EQ(shown.Count(kRed), 12 * 12);
    EXPECT_EQ(shown.At(7, 10), kRed);
    EXPECT_EQ(shown.Count(kBlue), 0);
}

TEST_F(Menus, SettingsStandInPairsOfGroupsAndFireOnThePress) {
    WBDrawSetMenu menu(200);
    UINT id = 100;
    // Ids run on across the groups: 100 to 102, 103 to 109, then 110 and 111. So 104 is the second
    // item of group 2, from 49 to 75 in the right column, where the press at 150, 60 lands.
    for (const auto& [group, count] : {std::pair{1u, 3}, {2u, 7}, {3u, 2}}) {
        for (int i = 0; i < count; ++i) {
            menu.AddItem({.id = id++, .text = L"Title", .group = group, .pen = {PS_SOLID, 8, kRed}});
        }
    }
    menu.SetCheck(104, true);
    const HWND window = Show(menu);
    // A group is a title of 20 and 26 for each item; a row of two groups is as high as the higher one.
    // Height: borders of 6, then rows of 20 + 7 * 26 = 202 and 20 + 2 * 26 = 72. Each column is half the
    // width, and the rows start 3 down.
    EXPECT_EQ(SizeOf(menu.GetWindowRect()), (SIZE{200, 280}));
    EXPECT_EQ(menu.GetItems()[3].rect, (RECT{100, 23, 200, 49}));
    EXPECT_EQ(menu.GetItems()[10].rect, (RECT{0, 225, 100, 251}));
    const Canvas shown = Canvas::Of(window);
    EXPECT_THAT((std::vector{shown.At(50, 31), shown.At(50, 32), shown.At(50, 39), shown.At(50, 40)}),
                ElementsAre(kWhite, kRed, kRed, kWhite));

    MoveMouse(window, {150, 60});
    PressMouse();
    EXPECT_THAT(m_owner.commands, ElementsAre(104));
    EXPECT_FALSE(IsShown(menu));
    ReleaseMouse();

    // The hot item and the groups have gone with the items.
    menu.Send(WM_MOUSELEAVE);
    menu.Send(WM_MOUSEMOVE, 0, MAKELPARAM(50, 30));
    menu.TrackPopup({100, 100});
    PumpMessages();
    EXPECT_EQ(Height(menu.GetWindowRect()), 6);
}

class SubMenus : public Menus {
protected:
    SubMenus() {
        m_menu.AddItem({.id = 1, .text = L"Plain"});
        m_first = AddSubMenu(m_menu, 10);
        m_second = AddSubMenu(m_menu, 20);
        m_nested = AddSubMenu(*m_second, 30);
        m_window = Show(m_menu);
    }

    static CMenuBase* AddSubMenu(CMenuBase& parent, UINT id) {
        parent.AddItem({.id = id, .type = MenuItemType::SubMenu, .text = L"More"});
        // The id ties the sub menu to the item added just before. The inner item takes the next
        // id, so the one under 30 posts 31.
        CMenuBase* subMenu = parent.CreateSubMenu(id);
        subMenu->AddItem({.id = id + 1, .text = L"Inner"});
        return subMenu;
    }

    void OpenNested() {
        MoveMouse(m_window, Row(2));
        MoveMouse(m_second->GetSafeHwnd(), Row(1));
        ASSERT_TRUE(IsShown(*m_nested));
    }

    CMenuEx m_menu;
    CMenuBase* m_first;
    CMenuBase* m_second;
    CMenuBase* m_nested;
    HWND m_window;
};

TEST_F(SubMenus, OneAtATimeStandsBesideItsItem) {
    MoveMouse(m_window, Row(1));
    EXPECT_TRUE(IsShown(*m_first));
    // The place is 3 above the item's top at 129, so that the first inner row lines up with the
    // item; x is 10 past the menu's right edge at 222.
    EXPECT_EQ(m_first->GetWindowRect(), RectAt({232, 126}, {122, 32}));

    MoveMouse(m_window, Row(2));
    EXPECT_FALSE(IsShown(*m_first));
    EXPECT_TRUE(IsShown(*m_second));

    MoveMouse(m_window, Row(0));
    EXPECT_FALSE(IsShown(*m_second));
    EXPECT_TRUE(IsShown(m_menu));
    EXPECT_EQ(GetFocus(), m_window);
}

TEST_F(SubMenus, AClickInsideClosesAllWithOneCommand) {
    OpenNested();
    ClickMouse(m_nested->GetSafeHwnd(), Row(0));
    EXPECT_THAT(m_owner.commands, ElementsAre(31));
    EXPECT_EQ(FindShownWindow(L"MENUEX"), nullptr);
}

TEST_F(SubMenus, AClickOutsideClosesAll) {
    OpenNested();
    ClickMouse(m_owner.GetSafeHwnd(), kBesideMenus);
    EXPECT_TRUE(PumpUntil([] { return !FindShownWindow(L"MENUEX"); }));
    EXPECT_THAT(m_owner.commands, IsEmpty());
}

TEST_F(SubMenus, AClickOnTheParentItemDoesNotLeaveThemStuck) {
    ClickMouse(m_window, Row(1));
    ClickMouse(m_owner.GetSafeHwnd(), kBesideMenus);
    EXPECT_TRUE(PumpUntil([] { return !FindShownWindow(L"MENUEX"); }));
}

}  // namespace
