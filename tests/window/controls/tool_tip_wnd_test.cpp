/*
 * Checks that a tooltip ignores calls made before its creation, sizes itself to its text and never
 * takes the focus from its owner.
 */
#include "window/controls/tool_tip_wnd.h"

#include <gmock/gmock.h>

#include "support/canvas.h"
#include "window/command_window.h"

namespace {

TEST(CToolTipWnd, ShowsAtTheAnchorsCornerAndLeavesTheFocusAlone) {
    const CommandWindow owner;
    CToolTipWnd tip;
    tip.ShowTip(true);
    tip.SetTipText(L"Too early", {});
    EXPECT_FALSE(tip.IsTipVisible());
    EXPECT_EQ(tip.GetTipText(), L"");

    ASSERT_TRUE(tip.Create(owner.GetSafeHwnd()));
    tip.SetTipText(L"Highlighter", {100, 200, 180, 200});
    // An empty text is ignored along with its anchor: the tip stays at (180, 200).
    tip.SetTipText(L"", {0, 0, 5, 5});
    const Canvas shown = Canvas::Of(tip.GetSafeHwnd());
    EXPECT_EQ(tip.GetWindowRect(), RectAt({180, 200}, {shown.Size().cx, 20}));
    EXPECT_EQ(shown.At(0, 0), kBlack);
    EXPECT_EQ(shown.At(1, 1), RGB(255, 255, 225));
    // Inside the one-pixel border lie (width - 2) * 18 pixels, so a lower count of ground pixels
    // means that text was drawn.
    EXPECT_LT(shown.Count(RGB(255, 255, 225)), (shown.Size().cx - 2) * 18) << "no text";
    EXPECT_EQ(GetFocus(), owner.GetSafeHwnd());

    tip.SetTipText(L"圆角矩形", {});
    EXPECT_GT(Width(tip.GetWindowRect()), 4 * 9) << "clipped";
    tip.SetTipText(L"Highlighter", {});

    tip.ShowTip(false);
    EXPECT_FALSE(IsWindowVisible(tip.GetSafeHwnd()));
    EXPECT_EQ(tip.GetTipText(), L"Highlighter");
    EXPECT_EQ(GetActiveWindow(), owner.GetSafeHwnd());
}

}  // namespace
