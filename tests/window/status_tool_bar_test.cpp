#include "window/status_tool_bar.h"

#include <gtest/gtest.h>

#include <set>

#include "support/canvas.h"
#include "support/pump.h"

namespace {

class StatusToolBar : public testing::Test {
protected:
    // In a bar of 600, the text starts at 10, the progress at 410 and the dots at 500.
    static constexpr int kDotsLeft = 500;

    void SetUp() override {
        ASSERT_TRUE(
            m_parent.CreateEx({L"StatusParent"}, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 600, 24}}));
        ASSERT_TRUE(m_bar.Create(m_parent.GetSafeHwnd()));
        m_bar.MoveWindow({0, 0, 600, 24});
    }

    int InkFrom(int left) const {
        const Canvas shown = Canvas::Of(m_bar.GetSafeHwnd());
        int ink = 0;
        for (int x = left; x < 600; ++x) {
            for (int y = 0; y < 24; ++y) ink += shown.At(x, y) != 0xEBEBEB;
        }
        return ink;
    }

    CWnd m_parent;
    WBStatusToolBar m_bar;
};

TEST_F(StatusToolBar, ShowsNothingWithoutAText) {
    m_bar.SetProgress(50);
    EXPECT_EQ(InkFrom(1), 0);
    EXPECT_EQ(Canvas::Of(m_bar.GetSafeHwnd()).At(0, 12), 0xBEBEBEu);

    m_bar.SetStatusText(L"Busy");
    EXPECT_GT(InkFrom(kDotsLeft), 0);
    EXPECT_GT(InkFrom(1), InkFrom(410));
    m_bar.SetStatusText(L"");
    EXPECT_EQ(InkFrom(1), 0);
}

TEST_F(StatusToolBar, RunsDotsUntilTheWorkIsDone) {
    m_bar.SetStatusText(L"Busy");
    const struct {
        int percent;
        bool dots;
    } steps[] = {{-1, false}, {0, true}, {-1, true}, {100, false}, {99, true}};
    for (const auto& step : steps) {
        m_bar.SetProgress(step.percent);
        EXPECT_EQ(InkFrom(kDotsLeft) > 0, step.dots) << step.percent;
    }

    std::set<int> looks;
    EXPECT_TRUE(PumpUntil([&] {
        looks.insert(InkFrom(kDotsLeft));
        return looks.size() == 5;
    }));
}

}  // namespace
