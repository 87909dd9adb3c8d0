/*
 * Creates real combo boxes on a visible popup parent and checks them by their pixels, which are
 * read from a canvas of the box or of its drop-down list window. A test changes the box first and
 * then takes a canvas, since what is drawn depends on the selection, the arrow image and the
 * enabled state. Plain surfaces are compared by exact colour, while smoothed text is found through
 * FarFrom and measured with BoundsIn.
 */
#include "window/controls/combo_boxes.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/canvas.h"

namespace {

// Text is smoothed, so its pixels are told from the ground by how far they are from it.
std::function<bool(COLORREF)> FarFrom(COLORREF ground) {
    // The ground is captured by value, so the predicate stays usable after this call returns.
    return [ground](COLORREF color) {
        // One channel that is 64 or more away is enough. Against a ground channel of 245, 181
        // counts as apart and 182 does not.
        const auto apart = [](int a, int b) { return std::abs(a - b) >= 64; };
        return apart(GetRValue(color), GetRValue(ground)) || apart(GetGValue(color), GetGValue(ground)) ||
               apart(GetBValue(color), GetBValue(ground));
    };
}

// The smallest rectangle of the area that holds every pixel that fits; empty when none does.
RECT BoundsIn(const Canvas& canvas, const RECT& area, const std::function<bool(COLORREF)>& fits) {
    // Starts inside out, so that the first fitting pixel sets all four sides. Right and bottom are
    // exclusive: in an area of {0, 0, 10, 10}, a lone pixel at (3, 4) gives {3, 4, 4, 5}.
    RECT bounds{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!fits(canvas.At(x, y))) continue;
            bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                      std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
        }
    }
    // Without a hit the sides are still inverted, which IsRectEmpty reports as empty. Returning
    // zeros lets a test compare with RECT{} whatever the area was.
    return IsRectEmpty(&bounds) ? RECT{} : bounds;
}

class ColorBox : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            m_parent.CreateEx({L"BoxParent"}, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 200, 200}}));
        for (const COLORREF colour : {kRed, kGreen, kWhite, kWhite, kWhite, kWhite}) m_box.AddColour(colour);
        // The box keeps six colours. This seventh takes index 5, the place of the last white, and
        // the count stays at 6. Colours added before the window exists show up in it once it is
        // created.
        EXPECT_EQ(m_box.AddColour(kBlue), 5);
        // The height of 200 leaves room for the dropped list; the closed box is 22 high.
        ASSERT_TRUE(m_box.Create({0, 0, 60, 200}, m_parent.GetSafeHwnd(), 1));
    }

    Canvas Face() const { return Canvas::Of(m_box.GetSafeHwnd()); }

    CWnd m_parent;
    CColorComboxEx m_box;
};

TEST_F(ColorBox, ShowsTheSelectedColour) {
    EXPECT_EQ(m_box.GetCount(), 6);
    EXPECT_EQ(Face().At(15, 11), kRed);
    m_box.SelectIndex(5);
    // One past the last row, which leaves the blue of row 5 in place.
    m_box.SelectIndex(6);
    EXPECT_EQ(m_box.GetCurColour(), kBlue);
    EXPECT_EQ(Face().At(15, 11), kBlue);
    // A negative index clears the selection. Colour 0 is also black, so only the ground colour on
    // the face tells an empty box from a black one.
    m_box.SelectIndex(-7);
    EXPECT_EQ(m_box.GetCurColour(), 0u);
    EXPECT_EQ(Face().At(15, 11), 0xF5F5F5u);
}

TEST_F(ColorBox, DrawsItsFrameAndArrow) {
    const Canvas sunken = Face();
    EXPECT_EQ(sunken.Size(), (SIZE{60, 22}));
    EXPECT_EQ(sunken.At(0, 11), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(sunken.Count(0x2D2D2D), 7 + 5 + 3 + 1);
    // The arrow's top row of 7 pixels runs from x = 45 to 51. The button's 20 pixels start at 39,
    // inside the right frame line at 59, and the arrow starts 6 further in.
    EXPECT_EQ(sunken.At(45, 10), 0x2D2D2Du);
    EXPECT_EQ(sunken.At(51, 10), 0x2D2D2Du);

    const CBitmap arrow(sunken.Dc(), {4, 4});
    m_box.SetArrowImage(arrow);
    m_box.Enable(false);
    const Canvas flat = Face();
    EXPECT_EQ(flat.At(0, 11), 0xAAC6CBu);
    EXPECT_EQ(flat.At(42, 5), 0xEFEBEFu);
    // Disabled, the box draws its own arrow in grey although an image has been set.
    EXPECT_EQ(flat.At(45, 10), 0xC0C0C0u);
}

TEST_F(ColorBox, PaintsTheRowsOfItsListAndClosesItWhenDisabled) {
    m_box.ShowDropDown(true);
    // GetComboBoxInfo fails unless the structure's size is filled in beforehand.
    COMBOBOXINFO info{sizeof(info)};
    ASSERT_TRUE(GetComboBoxInfo(m_box.GetSafeHwnd(), &info));
    const Canvas list = Canvas::Of(info.hwndList);
    // Rows are 16 pixels high, so row * 16 + 8 is the middle of a row: 24 for row 1 and 88 for row
    // 5.
    EXPECT_EQ(list.At(20, 16 + 8), kGreen);
    EXPECT_EQ(list.At(20, 5 * 16 + 8), kBlue);

    m_box.Enable(false);
    // The list's window is hidden rather than destroyed, so the handle read earlier can still be
    // asked.
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
}

// As wide as the main toolbar's zoom box.
class TextBox : public testing::Test {
protected:
    static constexpr COLORREF kGround = 0xF5F5F5;
    static constexpr COLORREF kArrow = 0x2D2D2D;

    void SetUp() override {
        ASSERT_TRUE(
            m_parent.CreateEx({L"BoxParent"}, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 300, 300}}));
        ASSERT_TRUE(m_box.Create({10, 10, 140, 232}, m_parent.GetSafeHwnd(), 2));
        for (const wchar_t* row : {L"25%", L"100%", L"Fit width"}) m_box.AddString(row);
        m_box.SetCurSel(1);
    }

    Canvas Face() const { return Canvas::Of(m_box.GetSafeHwnd()); }

    CWnd m_parent;
    CComboBoxBase m_box;
};

TEST_F(TextBox, DrawsTheChosenRowBesideASunkenButton) {
    const Canvas face = Face();
    ASSERT_EQ(face.Size(), (SIZE{130, 22}));
    EXPECT_EQ(face.At(0, 11), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(face.At(64, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(face.At(64, 21), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(face.At(1, 11), 0xEFEBEFu);
    EXPECT_EQ(face.At(64, 20), 0xEFEBEFu);
    EXPECT_EQ(face.At(100, 11), kGround);
    // The button is the 20 pixels inside the frame's right edge, where its line runs.
    EXPECT_EQ(face.At(129, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(face.At(129, 20), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(face.At(108, 11), kGround);
    // Rows of 7, 5, 3 and 1 pixels.
    EXPECT_EQ(BoundsIn(face, {109, 1, 129, 21}, [](COLORREF c) { return c == kArrow; }),
              (RECT{115, 10, 122, 14}));
    EXPECT_EQ(face.Count(kArrow), 7 + 5 + 3 + 1);
    // The arrow points down: its last row, y = 13, has just the middle pixel of 115 to 121, which
    // is 118.
    EXPECT_EQ(face.At(116, 13), kGround);
    EXPECT_EQ(face.At(118, 13), kArrow);

    // Written 4 pixels into a row that starts 3 pixels in, and never over the button.
    const RECT text =
        BoundsIn(face, {2, 2, 128, 20}, [](COLORREF c) { return FarFrom(kGround)(c) && c != kArrow; });
    // 3 + 4 = 7 is where writing starts; the first glyph may begin a pixel or two after that.
    EXPECT_GE(text.left, 7);
    EXPECT_LE(text.left, 9);
    EXPECT_GE(text.top, 4);
    EXPECT_GT(Width(text), 4 * 4) << "100%";
    // The right side is exclusive, so 109 puts the last text pixel at 108, just before the button.
    EXPECT_LE(text.right, 109);

    m_box.SetCurSel(-1);
    // The area ends at 109 because the arrow is also far from the ground and would otherwise count
    // as text.
    EXPECT_EQ(BoundsIn(Face(), {2, 2, 109, 20}, FarFrom(kGround)), RECT{}) << "no row, no text";
}

TEST_F(TextBox, AnImageMakesTheFrameFlatAndADisabledBoxIsGrey) {
    // The temporary canvas lives until the end of this statement, long enough for its device
    // context to be used.
    const CBitmap arrow(Face().Dc(), {4, 4});
    m_box.SetArrowImage(arrow);
    const Canvas flat = Face();
    // One point on each side: left, top, bottom and right. All share one colour, where the sunken
    // frame had a shadow and a highlight.
    for (const POINT edge : {POINT{0, 11}, POINT{64, 0}, POINT{64, 21}, POINT{129, 0}})
        EXPECT_EQ(flat.At(edge.x, edge.y), 0xC4C4C4u) << edge.x << ", " << edge.y;
    EXPECT_EQ(flat.At(1, 11), kGround);

    m_box.Enable(false);
    const Canvas grey = Face();
    EXPECT_EQ(grey.At(1, 11), 0xEFEBEFu);
    EXPECT_EQ(grey.At(112, 5), 0xEFEBEFu);
    EXPECT_EQ(grey.Count(0xC0C0C0), 7 + 5 + 3 + 1);
    EXPECT_EQ(grey.Count(kArrow), 0);
}

TEST_F(TextBox, PaintsTheRowsOfItsListOnItsOwnGround) {
    m_box.ShowDropDown(true);
    COMBOBOXINFO info{sizeof(info)};
    ASSERT_TRUE(GetComboBoxInfo(m_box.GetSafeHwnd(), &info));
    const Canvas list = Canvas::Of(info.hwndList);
    EXPECT_EQ(list.At(100, 8), kGround);
    EXPECT_EQ(list.At(100, 16 + 8), GetSysColor(COLOR_HIGHLIGHT)) << "the chosen row";
    EXPECT_EQ(list.At(100, 2 * 16 + 8), kGround);
    const RECT firstText = BoundsIn(list, {0, 0, 100, 16}, FarFrom(kGround));
    EXPECT_GE(firstText.left, 4);
    EXPECT_LE(firstText.left, 6);
    EXPECT_GE(firstText.top, 2);
    // The chosen row's text is the inverse of the usual text colour.
    const COLORREF inverse = GetSysColor(COLOR_WINDOWTEXT) ^ 0xFFFFFF;
    // Near means that no channel is 64 or more away, which lets smoothed pixels in the core of a
    // stroke count.
    const auto nearInverse = [&](COLORREF c) { return !FarFrom(inverse)(c); };
    EXPECT_NE(BoundsIn(list, {0, 16, 100, 32}, nearInverse), RECT{});
}

}  // namespace
