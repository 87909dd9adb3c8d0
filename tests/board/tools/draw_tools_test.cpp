/*
 * Draws with the mouse on a shown board and checks the result in the pixels, in the board's
 * objects and in the XML that goes out. A gesture runs from press through moves to release, and
 * the object is added and sent at its end; the tests cover complete gestures as well as ones that
 * are cancelled, cut short by a lost mouse or caught by a resize. Others cover outline corners,
 * single and double clicks, and strokes split to fit a message.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "board/tools/tool_fixture.h"
#include "resources/resource_ids.h"
#include "support/mouse.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using DrawTools = ToolFixture;
using DrawToolsShown = ShownToolFixture;
INSTANTIATE_TEST_SUITE_P(, DrawToolsShown, testing::ValuesIn(kWaysToShow));

// Each round deletes its object again, so the next tool starts from an empty page and one object
// is expected every time.
TEST_P(DrawToolsShown, InkLandsUnderTheMouseAndNothingStaleIsLeft) {
    const std::pair<WBToolId, WBObjectType> tools[] = {
        {WBToolId::Line, WBObjectType::Line},
        {WBToolId::Arrow, WBObjectType::Arrow},
        {WBToolId::Pen, WBObjectType::Pen},
        {WBToolId::Highlighter, WBObjectType::Highlighter},
        {WBToolId::Rectangle, WBObjectType::Rectangle},
        {WBToolId::RoundRectangle, WBObjectType::RoundRectangle},
        {WBToolId::Ellipse, WBObjectType::Ellipse},
        {WBToolId::HandStamp, WBObjectType::HandStamp},
    };
    for (const auto& [tool, type] : tools) {
        SCOPED_TRACE(static_cast<int>(tool));
        const Canvas empty = Pixels();
        Use(tool);
        // The path swings out to (520, 130) before it ends at (400, 300), so a preview drawn on
        // the way has to be erased again. (370, 270) lies on the diagonal from (300, 200) to the
        // end, on the pen's last stretch and inside the closed shapes, so one probe serves all
        // tools but the stamp.
        Drag({{300, 200}, {520, 130}, {340, 240}, {370, 270}, {400, 300}});
        EXPECT_THAT(netDoc.TakeSent(), ElementsAre("AddObject"));
        ASSERT_EQ(Objects().size(), 1u);
        EXPECT_EQ(Objects()[0]->GetType(), type);
        EXPECT_EQ(GetCapture(), nullptr);
        if (tool == WBToolId::HandStamp)
            EXPECT_GT(Pixels().CountDifferences(empty), 30);
        else
            EXPECT_NE(Pixels().At(370, 270), kWhite);
        EXPECT_EQ(StalePixels(), 0);

        Use(WBToolId::Delete);
        // The stamp is hit where the mouse was pressed, the other objects at the probed point that
        // carries ink.
        Click(tool == WBToolId::HandStamp ? POINT{300, 200} : POINT{370, 270});
        EXPECT_THAT(netDoc.TakeSent(), ElementsAre("DeleteObject"));
        EXPECT_EQ(Pixels().CountDifferences(empty), 0);
    }
}

TEST_F(DrawTools, AThickRectangleHasFourSquareCornersOnScreenAndInAnExport) {
    // Each outline, 20 wide on a frame 200 x 100, reaches 10 past it. Each corner's block there holds the
    // same ink, a rounded one give or take its edge's rounding; a square corner fills its block.
    struct Row {
        WBToolId tool;
        LONG left;
        LONG block;
        // Red pixels that the poorest corner must have. For the square corner 100 is the whole 10
        // x 10 block.
        int leastInk;
        // How far the fullest and the poorest corner may differ; 0 demands four equal corners.
        int spread;
    };
    const Row rows[] = {
        {WBToolId::Rectangle, 100, 10, 100, 0},
        {WBToolId::RoundRectangle, 400, 40, 200, 60},
    };
    board.SetLineWidth(20);
    board.SetFillMode(FillMode::Outline);
    for (const Row& row : rows)
        Draw(row.tool, {{row.left, 100}, {row.left + 100, 150}, {row.left + 200, 200}});
    ASSERT_TRUE(board.GetDoc().Export(BoardSaveFormat::Bmp, temp.Path(L"board.bmp"), 0));
    const Canvas shown = Pixels();
    const Canvas exported = Canvas::OfFile(temp.Path(L"board\\board0.bmp"));
    for (const Row& row : rows) {
        for (const Canvas* canvas : {&shown, &exported}) {
            SCOPED_TRACE(testing::Message()
                         << static_cast<int>(row.tool) << (canvas == &shown ? " shown" : " exported"));
            // The outline reaches from 10 before the frame to 10 past it. For the rectangle at 100
            // with a block of 10, left is 90, right is 300 and bottom is 200, so the blocks end
            // exactly at the outline's outer edge, at 310 and 210.
            const LONG left = row.left - 10;
            const LONG right = row.left + 210 - row.block;
            const LONG bottom = 210 - row.block;
            std::vector<int> inks;
            for (const POINT block :
                 {POINT{right, 90}, POINT{right, bottom}, POINT{left, bottom}, POINT{left, 90}}) {
                int& ink = inks.emplace_back(0);
                for (LONG y = block.y; y < block.y + row.block; ++y) {
                    for (LONG x = block.x; x < block.x + row.block; ++x) ink += canvas->At(x, y) == kRed;
                }
            }
            const auto [least, most] = std::ranges::minmax(inks);
            EXPECT_GE(least, row.leastInk) << testing::PrintToString(inks);
            EXPECT_LE(most - least, row.spread) << testing::PrintToString(inks);
        }
    }
}

TEST_F(DrawTools, AnObjectFollowsTheMouseAndIsSentAtTheReleaseWithTheAttributesOfThePress) {
    board.GotoPage(2);
    // The width 0x104 is sent as LW="4", its low byte. The blue brush, 0xFF0000 as a COLORREF, is
    // sent as BC="16711680".
    board.SetToolAttributes({.lineStyle = 2,
                             .lineWidth = 0x104,
                             .lineColor = 11,
                             .fillMode = 2,
                             .brushStyle = 0,
                             .brushColor = kBlue});
    Use(WBToolId::Rectangle);
    MouseDown({100, 100});
    // Changing the attributes while the button is down must not touch the object in progress,
    // which keeps the ones it had at the press.
    board.SetToolAttributes({});
    // Dragging up and to the left turns the frame round: the XML lists (50, 20) first and the
    // press point (100, 100) second. The pixel at (75, 60) is the middle of that frame.
    MouseMove({50, 20});
    EXPECT_EQ(Pixels().At(75, 60), kBlue);
    EXPECT_EQ(GetCapture(), ViewWindow());
    EXPECT_EQ(GetCursor(), GetModuleCursor(IDC_THIN_CROSS));
    EXPECT_THAT(netDoc.added, IsEmpty());

    MouseUp({50, 20});
    ASSERT_EQ(netDoc.added.size(), 1u);
    EXPECT_EQ(netDoc.added[0].page, 2);
    EXPECT_THAT(netDoc.added[0].xml,
                testing::EndsWith(R"( Type="5" LS="2" LW="4" LC="11" BC="16711680" BS="0" FM="2">)"
                                  R"(<Pt Id="1" X="50" Y="20" /><Pt Id="2" X="100" Y="100" /></Obj>)"));
}

TEST_F(DrawTools, AnInterruptedGestureLeavesNothingBehind) {
    // The order matters: the page entry moves to page 2 at zoom 100, so the zoom entry after it
    // differs in the zoom alone.
    const std::pair<const char*, std::function<void()>> interruptions[] = {
        {"Esc", [&] { PressKey(VK_ESCAPE); }},
        {"right button",
         [&] {
             RightClick({200, 200});
         }},
        {"other tool", [&] { Use(WBToolId::Line); }},
        {"other page", [&] { board.ApplyRemoteTool({.page = 2, .zoom = 100}); }},
        {"other zoom", [&] { board.ApplyRemoteTool({.page = 2, .zoom = 120}); }},
        {"other document", [&] { OpenPages(); }},
    };
    for (const auto& [name, interrupt] : interruptions) {
        SCOPED_TRACE(name);
        Use(WBToolId::Pen);
        MouseDown({100, 100});
        MouseMove({200, 200});
        // Proves that a preview was on screen, without which finding no red afterwards would mean
        // nothing.
        ASSERT_GT(Pixels().Count(kRed), 0);
        interrupt();
        EXPECT_EQ(GetCapture(), nullptr);
        // The button still comes up after the interruption, and this late release must not finish
        // the stroke.
        MouseUp({210, 210});
        EXPECT_EQ(Pixels().Count(kRed), 0);
        EXPECT_THAT(Objects(), IsEmpty());
        EXPECT_THAT(netDoc.added, IsEmpty());
    }
}

TEST_F(DrawTools, ALostMouseEndsTheGestureAsAReleaseWhereItHadGot) {
    for (const MouseLoss loss : kMouseLosses) {
        for (const WBToolId tool : {WBToolId::Pen, WBToolId::Rectangle}) {
            SCOPED_TRACE(static_cast<int>(tool));
            // A fresh document for each round keeps the expected object count at one.
            OpenPages(2);
            netDoc.added.clear();
            Use(tool);
            MouseDown({100, 100});
            MouseMove({200, 150});
            LoseMouse(loss);
            ASSERT_EQ(netDoc.added.size(), 1u);
            ASSERT_EQ(Objects().size(), 1u);
            // A pen stroke ends in its last point; a rectangle dragged down and to the right ends
            // in its bottom right corner.
            const auto reached = [&] {
                return tool == WBToolId::Pen ? Objects()[0]->GetPoints().back()
                                             : BottomRight(FrameOf(*Objects()[0]));
            };
            EXPECT_EQ(reached(), (POINT{200, 150}));
            EXPECT_EQ(netDoc.added[0].xml, Objects()[0]->ToXmlString());

            // The gesture is already over, so these late messages must neither add an object nor
            // move the end of the one that was sent.
            MouseMove({300, 300});
            MouseUp({300, 300});
            EXPECT_EQ(netDoc.added.size(), 1u);
            EXPECT_EQ(Objects().size(), 1u);
            EXPECT_EQ(reached(), (POINT{200, 150}));
            EXPECT_EQ(StalePixels(), 0);
        }
    }
}

// A host lays its window out again whenever it likes, and a fitted page then changes its scale.
TEST_F(DrawTools, AResizeInTheMiddleOfAStrokeKeepsItAsFarAsItGot) {
    for (const int zoom : {ZoomFitWidth, ZoomFitPage, 100}) {
        SCOPED_TRACE(zoom);
        ResizeView(kViewSize);
        OpenPages(1, {1000, 1100});
        board.SetZoom(zoom);
        netDoc.added.clear();
        Use(WBToolId::Pen);
        MoveMouse(ViewWindow(), {100, 100});
        PressMouse();
        MoveMouse(ViewWindow(), {200, 150});
        // Client points become page points through the shown page's width, from where it is shown.
        const LONG shownWidth = view->GetDocSize().cx;
        const POINT origin = view->GetScrollOrigin();
        ResizeView({700, 500});
        MoveMouse(ViewWindow(), {300, 300});
        ReleaseMouse();

        ASSERT_EQ(Objects().size(), 1u);
        ASSERT_EQ(netDoc.added.size(), 1u);
        EXPECT_EQ(netDoc.added[0].xml, Objects()[0]->ToXmlString());
        const POINT last = Objects()[0]->GetPoints().back();
        // At a fixed zoom of 100 the scale stays, so the stroke goes on to (300, 300). On a fitted
        // page it ends at the last move before the resize, (200, 150), converted to page points.
        // If 500 pixels showed the page's 1000 and the origin were 0, client x 200 would be page x
        // 400.
        const POINT expected =
            zoom == 100 ? POINT{300, 300}
                        : POINT{(200 + origin.x) * 1000 / shownWidth, (150 + origin.y) * 1000 / shownWidth};
        // Two points of tolerance absorb the integer rounding of the conversion.
        EXPECT_NEAR(last.x, expected.x, 2);
        EXPECT_NEAR(last.y, expected.y, 2);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(StalePixels(), 0);
    }
}

TEST_F(DrawTools, EachPressOfADoubleClickMakesItsOwnDot) {
    Use(WBToolId::Pen);
    for (const POINT at : {POINT{100, 100}, {300, 100}}) {
        // Windows sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, so a tool that
        // handled just the latter would lose every second dot of quick clicking.
        for (const UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
            SendMessageW(ViewWindow(), press, MK_LBUTTON, MAKELPARAM(at.x, at.y));
            SendMessageW(ViewWindow(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        }
    }
    ASSERT_EQ(Objects().size(), 4u);
    EXPECT_THAT(netDoc.sent, ElementsAre("AddObject", "AddObject", "AddObject", "AddObject"));
    // Objects 1 and 3 are the ones made by the double-click messages, at the first and the second
    // place.
    EXPECT_EQ(Objects()[1]->GetPoints().front(), (POINT{100, 100}));
    EXPECT_EQ(Objects()[3]->GetPoints().front(), (POINT{300, 100}));
}

// A click leaves a short diagonal as long as the pen is wide, which its round ends make a short dash. Every
// pixel that the pen covers there is ink, at any scale.
TEST_F(DrawTools, AClickOrADoubleClickWithThePenLeavesASolidDash) {
    constexpr int kZoom = 150;
    board.SetZoom(kZoom);
    Use(WBToolId::Pen);
    const POINT clicks[] = {{100, 100}, {200, 100}};
    ClickMouse(ViewWindow(), clicks[0]);
    ClickMouse(ViewWindow(), clicks[1]);
    ClickMouse(ViewWindow(), clicks[1]);
    ASSERT_EQ(Objects().size(), 3u);

    const Canvas shown = Pixels();
    // The pen is 8 page points wide, which at 150 percent is 12 pixels and a radius of 6.
    const double radius = 8 * kZoom / 100.0 / 2;
    for (const auto& stroke : Objects()) {
        const auto points = stroke->GetPoints();
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[1], (POINT{points[0].x + 5, points[0].y + 5}));
        const double x0 = points[0].x * kZoom / 100.0;
        const double y0 = points[0].y * kZoom / 100.0;
        const double step = 5 * kZoom / 100.0;
        int holes = 0;
        for (int y = static_cast<int>(y0 - radius); y <= y0 + step + radius; ++y) {
            for (int x = static_cast<int>(x0 - radius); x <= x0 + step + radius; ++x) {
                // From the pixel's centre to the nearest point of the diagonal.
                const double along = std::clamp((x + 0.5 - x0 + y + 0.5 - y0) / 2, 0.0, step);
                // Taking one pixel off the radius leaves out the rim, where rounding decides
                // whether a pixel is inked.
                const bool covered = std::hypot(x + 0.5 - x0 - along, y + 0.5 - y0 - along) < radius - 1;
                holes += covered && shown.At(x, y) != kRed;
            }
        }
        EXPECT_EQ(holes, 0) << "at " << points[0].x << ", " << points[0].y;
    }
}

TEST_F(DrawTools, AStrokeTooLongForOneMessageBecomesPiecesThatMeet) {
    netDoc.maxObjectXmlLength = 1000;
    std::vector<POINT> path(201);
    // A zigzag between y 100 and 120 makes every inner point a turn, so a point lost in the
    // splitting would show up in the comparison with the path.
    for (int i = 0; i < std::ssize(path); ++i) path[i] = {10 + 3 * i, 100 + 20 * (i % 2)};
    Draw(WBToolId::Highlighter, path);

    ASSERT_GT(Objects().size(), 5u);
    ASSERT_EQ(netDoc.added.size(), Objects().size());
    std::vector<POINT> joined = {path.front()};
    std::set<uint32_t> ids;
    for (size_t i = 0; i < Objects().size(); ++i) {
        const CWBObject& piece = *Objects()[i];
        EXPECT_EQ(netDoc.added[i].xml, piece.ToXmlString());
        EXPECT_LE(netDoc.added[i].xml.size(), 1000u);
        EXPECT_EQ(piece.GetType(), WBObjectType::Highlighter);
        EXPECT_EQ(piece.GetLineColor(), kRed);
        EXPECT_TRUE(ids.insert(piece.GetId()).second);
        // Neighbouring pieces share a point: each one starts where the last one ended. That point
        // is skipped when the pieces are joined, or it would appear twice.
        EXPECT_EQ(piece.GetPoints().front(), joined.back());
        joined.insert(joined.end(), piece.GetPoints().begin() + 1, piece.GetPoints().end());
    }
    EXPECT_EQ(joined, path);
    EXPECT_EQ(StalePixels(), 0);
}

TEST_F(DrawTools, SplittingEndsWhenNothingFits) {
    // No piece can meet a limit of 0, so splitting has to stop at two points, the least that make
    // a segment. Four points thus end as three pieces, which are kept although they are too long.
    netDoc.maxObjectXmlLength = 0;
    Draw(WBToolId::Pen, {{10, 10}, {30, 10}, {50, 10}, {70, 10}});
    EXPECT_EQ(Objects().size(), 3u);
}

}  // namespace
