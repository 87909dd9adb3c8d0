#include "window/controls/combo_boxes.h"

#include <gtest/gtest.h>

#include "support/canvas.h"

namespace {

class ColorBox : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            m_parent.CreateEx({L"BoxParent"}, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 200, 200}}));
        for (const COLORREF colour : {kRed, kGreen, kWhite, kWhite, kWhite, kWhite}) m_box.AddColour(colour);
        EXPECT_EQ(m_box.AddColour(kBlue), 5);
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
    m_box.SelectIndex(6);
    EXPECT_EQ(m_box.GetCurColour(), kBlue);
    EXPECT_EQ(Face().At(15, 11), kBlue);
    m_box.SelectIndex(-7);
    EXPECT_EQ(m_box.GetCurColour(), 0u);
    EXPECT_EQ(Face().At(15, 11), 0xF5F5F5u);
}

TEST_F(ColorBox, DrawsItsFrameAndArrow) {
    const Canvas sunken = Face();
    EXPECT_EQ(sunken.Size(), (SIZE{60, 22}));
    EXPECT_EQ(sunken.At(0, 11), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(sunken.Count(0x2D2D2D), 7 + 5 + 3 + 1);
    EXPECT_EQ(sunken.At(45, 10), 0x2D2D2Du);
    EXPECT_EQ(sunken.At(51, 10), 0x2D2D2Du);

    const CBitmap arrow(sunken.Dc(), {4, 4});
    m_box.SetArrowImage(arrow);
    m_box.Enable(false);
    const Canvas flat = Face();
    EXPECT_EQ(flat.At(0, 11), 0xAAC6CBu);
    EXPECT_EQ(flat.At(42, 5), 0xEFEBEFu);
    EXPECT_EQ(flat.At(45, 10), 0xC0C0C0u);
}

TEST_F(ColorBox, PaintsTheRowsOfItsListAndClosesItWhenDisabled) {
    m_box.ShowDropDown(true);
    COMBOBOXINFO info{sizeof(info)};
    ASSERT_TRUE(GetComboBoxInfo(m_box.GetSafeHwnd(), &info));
    const Canvas list = Canvas::Of(info.hwndList);
    EXPECT_EQ(list.At(20, 16 + 8), kGreen);
    EXPECT_EQ(list.At(20, 5 * 16 + 8), kBlue);

    m_box.Enable(false);
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
}

}  // namespace
