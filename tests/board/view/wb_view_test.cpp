/*
 * Drives a whiteboard view in a real window and checks its centring, scrolling and painting
 * through pixels, scroll positions and the reports it sends. Input reaches the view as messages or
 * as mouse and keyboard actions, while calls on the board play the local user or a remote peer.
 * DirectPaint is the yardstick of the two random tests: it draws the current page afresh, and each
 * step must leave the window equal to it. Whatever DirectPaint does not draw, such as the marks of
 * a selection, therefore has to be gone before the two are compared.
 */
#include "board/view/wb_view.h"

#include <random>

#include "support/board_fixture.h"
#include "support/drawing.h"
#include "support/mouse.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr COLORREF kGrey = 0xE6E6E6;

class WBView : public BoardFixture {
protected:
    void Scroll(UINT message, WORD code, WORD position = 0) {
        view->GetWnd().Send(message, MAKEWPARAM(code, position));
    }
    // The count is multiplied into the high word, where a wheel message carries a signed delta: -1
    // becomes -120, which is 0xFF88.
    void Wheel(int notches) { view->GetWnd().Send(WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA)); }
    // On the screen, as the system lays the bar out. Its arrows are as long as the bar is thick: the line
    // button's length is not given right everywhere.
    SCROLLBARINFO Bar(LONG which) const {
        // GetScrollBarInfo fails unless cbSize is filled in first.
        SCROLLBARINFO info{.cbSize = sizeof(info)};
        EXPECT_TRUE(GetScrollBarInfo(ViewWindow(), which, &info));
        return info;
    }
    LONG Bars() const { return GetWindowLongW(ViewWindow(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); }

    // What the window should show, drawn from nothing and without the controller. The bitmap is of the
    // screen's kind, because texts are smoothed differently on others.
    Canvas DirectPaint() {
        const RECT client = RectAt({}, view->GetClientSize());
        CBitmapDC dc(CClientDC(ViewWindow()), SizeOf(client));
        FillSolidRect(dc, client, kGrey);
        const POINT origin = view->GetScrollOrigin();
        const SIZE size = view->GetDocSize();
        // The least percentage that gives this width, since a fitted zoom does not name it.
        const LONG pageWidth = board.GetDoc().GetRotatedSize(board.GetRotation()).cx;
        // Rounds up. A page 401 wide and shown 132 wide gives (13200 + 400) / 401 = 33, and 33
        // percent of 401 is 132.33; rounding down would give 32, which is only 128.
        const Scale scale{(size.cx * 100 + pageWidth - 1) / pageWidth, 100};
        // The clip below is given in logical units, so the origin has to be moved first. With a
        // scroll origin of -200, page column 0 lands on window column 200.
        SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
        IntersectClipRect(dc, 0, 0, size.cx, size.cy);
        {
            // The inner block ends the Graphics before the bitmap is taken, so that GDI+ is done
            // with the DC by then.
            Gdiplus::Graphics graphics(static_cast<HDC>(dc));
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
            SetRotationTransform(graphics, board.GetRotation(), size);
            // Shapes turn with the page, but texts stay upright, so the transform is reset between
            // them. The rectangle reaches far beyond these pages at any percentage the random
            // tests set: 401 at 299 percent is 1199.
            Page().DrawShapes(&graphics, dc, scale, {-9999, -9999, 9999, 9999});
            graphics.ResetTransform();
            Page().DrawTexts(&graphics, dc, scale);
        }
        return Canvas::Of(dc.TakeBitmap().Get());
    }
};

TEST_F(WBView, CentresASmallPageOnGreyAndLeavesTheGreyOutOfItsImage) {
    OpenPages(1, {400, 300});
    AddObject(Drawn(WBObjectType::Rectangle, {{10, 10}, {50, 50}})->ToXmlString());
    // A page smaller than the window has a negative origin, half of the spare room: (400 - 800) /
    // 2 and (300 - 600) / 2. So page point (30, 30), inside the rectangle, is at (230, 180) in the
    // window.
    EXPECT_EQ(view->GetScrollOrigin(), (POINT{-200, -150}));
    EXPECT_EQ(Pixels().Count(kGrey), 800 * 600 - 400 * 300);
    EXPECT_EQ(Pixels().At(230, 180), kBlue);

    const Canvas image = Canvas::Of(view->GetImage().Get());
    EXPECT_EQ(image.Size(), (SIZE{400, 300}));
    EXPECT_EQ(image.At(30, 30), kBlue);

    // At 1600 by 1200 the page overfills the window. No grey is left, and the image is just the
    // part on show.
    board.SetZoom(400);
    view->ScrollTo({100, 100});
    EXPECT_EQ(Canvas::Of(view->GetImage().Get()).CountDifferences(Pixels()), 0);
}

TEST_F(WBView, ErasesOnlyAroundThePage) {
    OpenPages(1, {400, 300});
    // Red stands for pixels that the erasing has not touched. The page's own area must stay red,
    // since painting covers it anyway and erasing it first would flicker.
    const Canvas canvas(kViewSize, kRed);
    view->GetWnd().Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()));
    EXPECT_EQ(canvas.Count(kRed), 400 * 300);

    // Without a controller there is no page to spare, so the grey fills the window.
    view->SetControler(nullptr);
    view->GetWnd().Invalidate();
    EXPECT_EQ(Pixels().Count(kGrey), 800 * 600);
}

TEST_F(WBView, HasJustTheBarsThatItNeeds) {
    // One bar can call for the other. A page of 795 by 601 is too high, and the vertical bar then
    // leaves less than 795 of the 800 columns, so the horizontal one is needed too; 801 by 595 is
    // the same the other way round. 800 by 600 just fits.
    const struct {
        SIZE page;
        LONG bars;
    } cases[] = {{{801, 400}, WS_HSCROLL},
                 {{400, 601}, WS_VSCROLL},
                 {{795, 601}, WS_HSCROLL | WS_VSCROLL},
                 {{800, 600}, 0},
                 {{801, 595}, WS_HSCROLL | WS_VSCROLL}};
    for (const auto& [page, bars] : cases) {
        view->SetDocSize(page);
        EXPECT_EQ(Bars(), bars) << testing::PrintToString(page);
    }
}

TEST_F(WBView, ScrollsByLinePageThumbAndWheelAndReportsInPercent) {
    DriveBy(Input::Queue);
    OpenPages(1, {2000, 3000});
    controler.painted.clear();
    const SCROLLBARINFO vertical = Bar(OBJID_VSCROLL);
    const RECT& upright = vertical.rcScrollBar;
    const LONG arrow = GetSystemMetrics(SM_CYVSCROLL);
    // The bar's rectangle is in screen coordinates, hence no window. The point is the middle of
    // the lower arrow; one line is 30 pixels, which is 1 percent of 3000.
    DragMouseInOneGo(nullptr, {{MiddleOf(upright).x, upright.bottom - arrow / 2}});
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("Scroll 0 0", "Scroll 0 1"));
    const SIZE client = view->GetClientSize();
    // Just the strip that came into view is painted, given in page coordinates.
    EXPECT_THAT(controler.painted, ElementsAre(RECT{0, client.cy, client.cx, client.cy + 30}));

    // Below the thumb. A page and a thumb are reported when they end.
    const SCROLLBARINFO lined = Bar(OBJID_VSCROLL);
    // Halfway between the thumb's end and the lower arrow. The thumb has moved with the line, so
    // its place was asked for again; it counts from the bar's top, not the screen's. The page step
    // adds 300 to the 30.
    const LONG belowThumb = (lined.xyThumbBottom + Height(upright) - arrow) / 2;
    DragMouseInOneGo(nullptr, {{MiddleOf(upright).x, upright.top + belowThumb}});
    EXPECT_EQ(view->GetScrollPosition(), (POINT{0, 330}));
    EXPECT_EQ(GetScrollPos(ViewWindow(), SB_VERT), 330);
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("Scroll 0 11"));

    // A quarter of the way that the thumb can go, in two steps.
    const SCROLLBARINFO horizontal = Bar(OBJID_HSCROLL);
    const RECT& level = horizontal.rcScrollBar;
    const LONG thumbWidth = horizontal.xyThumbBottom - horizontal.xyThumbTop;
    // The thumb's travel is the bar without its two arrows and the thumb itself. These pixels
    // stand for all of the farthest scroll position.
    const LONG room = Width(level) - 2 * GetSystemMetrics(SM_CXHSCROLL) - thumbWidth;
    const POINT thumb{level.left + horizontal.xyThumbTop + thumbWidth / 2, MiddleOf(level).y};
    DragMouseInOneGo(nullptr, {thumb, {thumb.x + room / 8, thumb.y}, {thumb.x + room / 4, thumb.y}});
    const LONG farthest = 2000 - client.cx;
    const LONG x = view->GetScrollPosition().x;
    // One pixel of the thumb is worth farthest / room pixels of the page, so the result can be no
    // more exact than that, plus one for rounding.
    EXPECT_NEAR(x, farthest / 4, farthest / room + 1);
    EXPECT_EQ(GetScrollPos(ViewWindow(), SB_HORZ), x);
    EXPECT_EQ(view->GetScrollPosition().y, 330);
    const std::vector<std::string> thumbed = netDoc.TakeSent();
    // Two thumb moves, yet a single report.
    ASSERT_EQ(thumbed.size(), 1U);
    POINT percent{};
    ASSERT_EQ(std::sscanf(thumbed[0].c_str(), "Scroll %ld %ld", &percent.x, &percent.y), 2);
    // The report is in whole percent, and one percent of 2000 is 20 pixels.
    EXPECT_NEAR(percent.x * 2000 / 100, x, 2000 / 100);
    EXPECT_EQ(percent.y, 11);

    TurnWheel(-1);
    EXPECT_GT(view->GetScrollPosition().y, 360);
    TurnWheel(1);
    EXPECT_EQ(view->GetScrollPosition().y, 330);

    netDoc.sent.clear();
    board.ApplyRemoteScroll({90, 50});
    // 90 percent would be 1800, more than the view can scroll, so it stops at the farthest
    // position. 50 percent of 3000 fits.
    EXPECT_EQ(view->GetScrollPosition(), (POINT{2000 - client.cx, 1500}));
    // A peer's scroll must not be reported back, or the two sides would keep answering each other.
    EXPECT_THAT(netDoc.sent, IsEmpty());
}

// A follower of a view of the same size is told in percent. No hundredth of this page's height is whole.
TEST_F(WBView, AWheelNotchLeavesTheViewWhereItsReportBringsAFollower) {
    OpenPages(1, {1111, 1571});
    board.SetZoom(200);
    MoveMouse(ViewWindow(), {400, 300});
    netDoc.sent.clear();
    for (const int notches : {-1, -1, -1, 1, -7, -2, -40}) {
        SCOPED_TRACE(notches);
        const POINT before = view->GetScrollPosition();
        TurnWheel(notches);
        const POINT shown = view->GetScrollPosition();
        EXPECT_NE(shown.y, before.y);
        const std::vector<std::string> sent = netDoc.TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        POINT percent{};
        ASSERT_EQ(std::sscanf(sent[0].c_str(), "Scroll %ld %ld", &percent.x, &percent.y), 2);
        // Plays the follower: the reported percentage must lead to the very pixel shown. The shown
        // height is 3142, so a stop at 330 would be 10.5 percent, which no whole number can name;
        // the wheel has to stop where one can.
        view->ScrollToPercent(percent);
        EXPECT_EQ(view->GetScrollPosition(), shown);
    }
    EXPECT_EQ(view->GetScrollPosition().y, view->GetDocSize().cy - view->GetClientSize().cy);
}

TEST_F(WBView, TheRealThumbReachesBeyondSixteenBits) {
    // A scroll message carries the thumb's position in 16 bits, at most 65535, so the view must
    // ask the bar for the full value.
    OpenPages(1, {400, 1000000});
    const LONG x = kViewSize.cx - GetSystemMetrics(SM_CXVSCROLL) / 2;
    // Three pixels below the upper arrow is on the thumb while the page is at its top.
    MoveMouse(ViewWindow(), {x, GetSystemMetrics(SM_CYVSCROLL) + 3});

    // The bar tracks the mouse in a loop of its own, so the whole drag is queued first.
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    POINT middle{x, kViewSize.cy / 2};
    ClientToScreen(ViewWindow(), &middle);
    SetCursorPos(middle.x, middle.y);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !netDoc.sent.empty(); }));
    // The thumb has some 550 pixels to travel, so each is worth about 1800 of the page. The
    // tolerance allows for about eleven of them.
    EXPECT_NEAR(view->GetScrollPosition().y, 500000, 20000);
}

TEST_F(WBView, APeersScrollHoldsThroughWhatHappensBeforeTheBoardIsShown) {
    UseView(MakeDeferred<CWBView>());
    ASSERT_TRUE(LoadDoc("<Doc Count='1' Width='2000' Height='500'/>"));
    board.ApplyRemoteTool({.page = 1, .zoom = ZoomFitWidth});
    // The percentage has to be kept, not turned into pixels on arrival: half of the height is 250
    // now, but 1000 once the page is turned.
    board.ApplyRemoteScroll({0, 50});
    board.SetRotation(90);
    // The vertical bar takes its width from the window and leaves 500, so the turned page fits at
    // exactly 100 percent.
    ResizeView({500 + GetSystemMetrics(SM_CXVSCROLL), 400});
    ShowView();
    EXPECT_EQ(view->GetDocSize(), (SIZE{500, 2000}));
    EXPECT_EQ(view->GetScrollPosition(), (POINT{0, 1000}));
}

TEST_F(WBView, TheTextBoxKeepsItsPlaceOnThePage) {
    OpenPages(1, {400, 3000});
    board.SetTool(WBToolId::Text);
    Drag({{250, 100}, {450, 200}});
    const auto placeOnPage = [&] {
        // Mapping a point from the child to the view adds the child's position, so starting from
        // the scroll origin gives the box's corner in page coordinates.
        POINT corner = view->GetScrollOrigin();
        MapWindowPoints(GetWindow(ViewWindow(), GW_CHILD), ViewWindow(), &corner, 1);
        return corner;
    };
    const POINT place = placeOnPage();
    view->ScrollTo({0, 2000});
    EXPECT_EQ(placeOnPage(), place);
    view->ScrollTo({0, 20});
    // The narrower window centres the page elsewhere, so the box has to move sideways with it.
    ResizeView({600, 500});
    EXPECT_EQ(placeOnPage(), place);
}

TEST_F(WBView, AfterAnySequenceOfChangesItShowsWhatADirectPaintWould) {
    // The fixed seed gives the same steps in each run, so the step and change in a failure message
    // can be found again.
    std::mt19937 random(4);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    const auto spot = [&] { return POINT{below(view->GetClientSize().cx), below(view->GetClientSize().cy)}; };
    const auto use = [&](WBToolId tool, const std::vector<POINT>& path) {
        board.SetTool(tool);
        Drag(path);
    };
    const std::function<void()> changes[] = {
        [&] {
            use(static_cast<WBToolId>(5 + below(7)), {spot(), spot(), spot()});
        },
        [&] {
            board.SetLineWidth(1 + below(12));
            board.SetFillMode(below(3));
            board.SetLineColor(random() & 0xFFFFFF);
            use(static_cast<WBToolId>(5 + below(7)), {spot(), spot(), spot()});
        },
        [&] {
            const POINT grip = spot();
            // The first drag ends at the grip and the second starts there, so it can seize what
            // was just selected.
            use(WBToolId::Select, {spot(), grip});
            Drag({grip, spot(), spot()});
            board.SetTool(WBToolId::Pen);
        },
        [&] { use(WBToolId::Delete, {spot()}); },
        [&] {
            AddObject(Drawn(WBObjectType::Arrow, {spot(), spot()}, 12)->ToXmlString());
        },
        [&] {
            AddObject(TextIn(RectAt(spot(), {120, 40}), L"Text")->ToXmlString());
        },
        [&] {
            // Besides having nothing to delete, an empty page would mean a remainder by zero.
            if (Objects().empty()) return;
            board.DeleteObjectById(board.GetCurPage(), Objects()[random() % Objects().size()]->GetId());
        },
        [&] { Scroll(below(2) ? WM_HSCROLL : WM_VSCROLL, below(4)); },
        [&] {
            board.ApplyRemoteScroll({below(40), below(40)});
        },
        [&] { board.SetZoom(25 + below(200)); },
        [&] { board.Rotate90(static_cast<RotateDirection>(below(2))); },
        [&] {
            // Sizes from 250 by 200 to 449 by 349 lie on both sides of the page's 401 by 303, so
            // bars and margins come and go.
            ResizeView({250 + below(200), 200 + below(150)});
        },
        [&] { below(2) ? board.SetBkColor(below(6)) : board.GotoPage(1 + below(2)); },
    };

    ResizeView({400, 300});
    OpenPages(2, {401, 303});
    for (int step = 0; step < 400; ++step) {
        const int change = below(std::size(changes));
        changes[change]();
        ASSERT_EQ(Pixels().CountDifferences(DirectPaint()), 0) << "step " << step << ", change " << change;
    }
}

TEST_F(WBView, GesturesLeaveNoInkBehindWhateverHappensUnderThem) {
    std::mt19937 random(1);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    const auto spot = [&] { return POINT{below(view->GetClientSize().cx), below(view->GetClientSize().cy)}; };
    const std::function<void()> disturbances[] = {
        [&] { Wheel(below(2) ? 1 : -1); },
        [&] {
            board.ApplyRemoteScroll({below(40), below(40)});
        },
        [&] { board.SetZoom(below(3) ? 25 + below(275) : ZoomFitWidth - below(2)); },
        [&] { board.Rotate90(static_cast<RotateDirection>(below(2))); },
        [&] { PressKey(below(2) ? VK_ESCAPE : VK_DELETE); },
        [&] {
            if (Objects().empty()) return;
            board.DeleteObjectById(1, Objects()[random() % Objects().size()]->GetId());
        },
    };
    const auto gesture = [&](POINT from) {
        POINT point = from;
        MouseDown(point);
        for (int moves = 1 + below(5); moves > 0; --moves) {
            // The point is remembered because the button is released there. After each move there
            // is one chance in five of a disturbance, and the same again after each one.
            MouseMove(point = spot());
            while (below(5) == 0) disturbances[below(std::size(disturbances))]();
        }
        MouseUp(point);
    };
    // On a handle of the top object, or beside one.
    const auto grip = [&] {
        // Needs an object on the page; the loop below calls this only when there is one.
        const CWBObject& object = *Objects().back();
        POINT point = Sum(object.GetPoints()[below(2)], {below(2) * 7, 0});
        const SIZE page = board.GetDoc().GetSize();
        // A text's points are not turned, just as DirectPaint draws texts without the rotation.
        if (!object.IsText()) point = RotatePoint(board.GetRotation(), page, point);
        // Shown width over turned page width. At twice the size, 30 becomes 60, and a scroll
        // origin of 50 puts it at 10 in the window.
        const Scale scale{view->GetDocSize().cx, RotateSize(board.GetRotation(), page).cx};
        return Difference(Scaled(point, scale), view->GetScrollOrigin());
    };
    using enum WBToolId;
    const WBToolId tools[] = {Select, Select,      Select,  Delete, Line,      Arrow,   Pen,
                              Pen,    Highlighter, Ellipse, Text,   HandStamp, DragView};

    ResizeView({400, 300});
    OpenPages(1, {401, 303});
    for (int step = 0; step < 100; ++step) {
        const WBToolId tool = tools[below(std::size(tools))];
        board.SetTool(tool);
        board.SetLineWidth(1 + below(12));
        board.SetLineColor(random() & 0xFFFFFF);
        const bool selecting = tool == Select && !Objects().empty();
        // A frame far larger than the page selects everything, so the grip meets a selected
        // object.
        if (selecting) Drag({{-2000, -2000}, {2000, 2000}});
        gesture(selecting ? grip() : spot());
        if (const HWND box = GetWindow(ViewWindow(), GW_CHILD)) {
            for (const wchar_t character : std::wstring_view(L"Wy\rj"))
                SendMessageW(box, WM_CHAR, character, 1);
            RightClick(spot());
        }
        // Leaving the tool ends any selection or text entry before the comparison.
        board.SetTool(Rectangle);
        ASSERT_EQ(Pixels().CountDifferences(DirectPaint()), 0)
            << "step " << step << ", tool " << static_cast<int>(tool);
    }
}

TEST_F(WBView, AFastCurveIsDrawnAndErasedWhereItSwingsBeyondItsPoints) {
    OpenPages();
    board.SetLineWidth(2);
    const std::function<void()> removals[] = {
        [&] {
            board.SetTool(WBToolId::Delete);
            Click({200, 100});
        },
        [&] { board.DeleteObjectById(1, Objects().at(0)->GetId()); },
    };
    for (const auto& remove : removals) {
        board.SetTool(WBToolId::Pen);
        Drag({{100, 590}, {200, 100}, {600, 100}, {700, 590}});
        // The curve fits a cardinal spline of tension 0.5, the GDI+ default: its slopes at the
        // upper points are -245 and 245, so its middle lies at 100 - 490 / 8 = 38.75. Bounds taken
        // from the points alone would stop at 100 and miss it.
        EXPECT_EQ(Pixels().At(400, 39), kGreen);
        remove();
        EXPECT_EQ(Pixels().Count(kGreen), 0);
    }
}

}  // namespace
