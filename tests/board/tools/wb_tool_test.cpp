/*
 * Checks the tool factory and the cursors on their own, then tools and the indicator on the
 * fixture's board. The factory and cursor tests need no board. The lone-tool test attaches each
 * tool by hand to bindings whose last entry is null and calls the mouse handlers directly, while
 * the indicator tests go through the view and read either its pixels or the positions that netDoc
 * recorded.
 */
#include <set>

#include "board/tools/tool_factory.h"
#include "board/tools/tool_fixture.h"
#include "resources/resource_ids.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(ToolFactory, MakesSixteenToolsAndNoOthers) {
    const std::set<int> known = {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19};
    // The range runs past both ends and over the gaps, so -1, 0, 3, 4, 18 and 20 must give null.
    for (int id = -1; id <= 20; ++id) {
        SCOPED_TRACE(id);
        const DeferredPtr<CWBTool> tool = MakeTool(static_cast<WBToolId>(id));
        ASSERT_EQ(tool != nullptr, known.contains(id));
        if (!tool) continue;
        EXPECT_EQ(static_cast<int>(tool->GetId()), id);
        EXPECT_NE(tool->GetCursor(), nullptr);
    }
}

TEST(Cursors, AreMonochromeWithTheirHotSpotsAndLeaveTheRestOfTheScreenAlone) {
    const std::pair<UINT, POINT> cursors[] = {{IDC_THIN_CROSS, {15, 14}},  {IDC_ERASER, {2, 6}},
                                              {IDC_SELECT_BAND, {2, 6}},   {IDC_OPEN_HAND, {10, 10}},
                                              {IDC_CLOSED_HAND, {10, 10}}, {IDC_PICK_WINDOW, {9, 9}}};
    for (const auto& [id, hotSpot] : cursors) {
        SCOPED_TRACE(id);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(GetModuleCursor(id), &info));
        const CBitmap mask(info.hbmMask);
        const CBitmap colors(info.hbmColor);
        // Windows returns no colour bitmap for a monochrome cursor.
        EXPECT_EQ(colors.Get(), nullptr);
        EXPECT_EQ((POINT{static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)}), hotSpot);

        const Canvas screen({32, 32}, kBlue);
        DrawIconEx(screen.Dc(), 0, 0, GetModuleCursor(id), 32, 32, 0, nullptr, DI_NORMAL);
        EXPECT_GT(screen.Count(kBlack), 20);
        EXPECT_GT(screen.Count(kWhite), 20);
        EXPECT_EQ(screen.At(31, 31), kBlue);
        // Blue is where the cursor is transparent. The three counts must fill all 1024 pixels, so
        // a pixel that inverts the screen, yellow over blue, would fail here.
        EXPECT_EQ(screen.Count(kBlack) + screen.Count(kWhite) + screen.Count(kBlue), 32 * 32);
    }
}

using LoneTool = ToolFixture;

TEST_F(LoneTool, WorksWithoutAMeetingAndDrawsItsFeedbackWithoutGdiPlus) {
    BoardState state = {.page = 1};
    const ToolBindings bindings = {kBoardId, &board.GetDoc(), &frame, &files, &state, nullptr};
    // The order matters, as the steps share one page: the pen's stroke must outlast Select and
    // Text, and then Delete removes it.
    const std::pair<WBToolId, size_t> steps[] = {
        {WBToolId::Pen, 1}, {WBToolId::Select, 1}, {WBToolId::Text, 1}, {WBToolId::Delete, 0}};
    for (const auto& [id, objectsAfter] : steps) {
        SCOPED_TRACE(static_cast<int>(id));
        const DeferredPtr<CWBTool> tool = MakeTool(id);
        tool->Attach(bindings);
        tool->OnLButtonDown({10, 10});
        tool->OnMouseMove({90, 90});
        const Canvas canvas({100, 100});
        tool->Draw(nullptr, canvas.Dc());
        EXPECT_LT(canvas.Count(kWhite), 100 * 100 - 100);
        // Off the dragged diagonal but inside its rectangle, so feedback that fills the rectangle
        // fails, even though the board is set to fill.
        EXPECT_EQ(canvas.At(70, 30), kWhite);
        EXPECT_EQ(GetROP2(canvas.Dc()), R2_COPYPEN);
        tool->OnLButtonUp({90, 90});
        tool->End();
        EXPECT_EQ(Objects().size(), objectsAfter);
    }

    CIndicator indicator;
    indicator.Attach(bindings);
    indicator.SetVisible(true);
    const Canvas canvas(kViewSize);
    indicator.Draw(nullptr, canvas.Dc());
    EXPECT_EQ(canvas.At(400, 300), kRed);
}

using Indicator = ToolFixture;

TEST_F(Indicator, SendsAChangedPagePositionAtMostEvery200Milliseconds) {
    board.SetRotation(90);
    view->ScrollTo({0, 0});
    // The client x of the page's left edge. At 90 degrees client x gives page y, counted down from
    // 600: left + 100 is 500 and left + 101 is 499.
    const LONG left = -view->GetScrollOrigin().x;
    const DWORD start = GetTickCount();
    LONG y = 0;
    ASSERT_TRUE(PumpUntil([&] {
        // Client y runs from 50 to 449 and gives page x, so each move is a changed position.
        MouseMove({left + 100, 50 + ++y % 400});
        return netDoc.indicator.size() >= 3;
    }));
    // Three sends have two waits of 200 between them.
    EXPECT_GT(GetTickCount() - start, 400u);
    const POINT last = netDoc.indicator.back();
    EXPECT_EQ(last.y, 500);

    netDoc.indicator.clear();
    const DWORD sentAt = GetTickCount();
    // Once the interval is over, only the unchanged position can explain why the next move sends
    // nothing.
    ASSERT_TRUE(PumpUntil([&] { return GetTickCount() - sentAt > 200; }));
    MouseMove({left + 100, last.x});
    EXPECT_THAT(netDoc.indicator, IsEmpty());
    MouseMove({left + 101, last.x});
    EXPECT_THAT(netDoc.indicator, ElementsAre(POINT{last.x, 499}));
}

TEST_F(Indicator, IsARedDotForMembersWithoutRightsAndLeavesNoTrail) {
    const auto isRed = [&](int x, int y) { return GetGValue(Pixels().At(x, y)) < 100; };
    board.SetRights(BoardRights::None);
    board.ApplyRemoteIndicator({100, 200});
    EXPECT_TRUE(isRed(100, 200));
    EXPECT_EQ(Pixels().At(109, 200), kWhite);

    board.SetRotation(180);
    // Turned by 180 degrees, (100, 200) shows at (800 - 100, 600 - 200).
    EXPECT_TRUE(isRed(700, 400));
    board.ApplyRemoteIndicator({300, 100});
    EXPECT_TRUE(isRed(500, 500));
    // A dot left behind at the old place would differ from a full repaint.
    EXPECT_EQ(StalePixels(), 0);

    board.SetRights(BoardRights::Draw);
    EXPECT_EQ(Pixels().Count(kWhite), 800 * 600);
}

TEST_F(Indicator, SurvivesAnyPositionAndZoom) {
    board.SetRights(BoardRights::None);
    for (const POINT position : {POINT{INT_MAX, INT_MIN}, {INT_MIN, 0}, {INT_MAX, INT_MAX}, {0, 0}}) {
        for (const int zoom : {1, 100, 100000, INT_MAX}) {
            board.ApplyRemoteTool({.page = 1, .zoom = zoom});
            board.ApplyRemoteIndicator(position);
            // Also paints the view, so the drawing code meets each extreme pair too.
            EXPECT_EQ(StalePixels(), 0);
        }
    }
}

}  // namespace
