/*
 * Drives the select, delete and hand tools with a simulated mouse and checks the objects on the
 * page, the pixels on the screen and what the peers are sent. A click or a band makes a selection,
 * a drag moves it or resizes one object by a handle, and the peers hear of the result at the end
 * of the drag. Much of the rest interrupts such a gesture halfway, by a deletion, a page turn,
 * another tool or a lost mouse, and then plays its remaining moves and release, which must have no
 * effect.
 */
#include "board/tools/tool_fixture.h"
#include "resources/resource_ids.h"
#include "support/mouse.h"

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

auto Of(uint32_t id) {
    return Field(&RecordingNetDoc::SentObject::id, id);
}

// A user's hand, through the input queue.
class SelectTool : public ToolFixture {
protected:
    SelectTool() {
        DriveBy(Input::Queue);
        Use(WBToolId::Select);
    }

    // The colour 255 is pure red, which is what Extent(kRed) looks for. The longest use, with the
    // limits of int as corners, makes 159 characters and fits the buffer. The reference is to the
    // page's own object and lasts as long as that does.
    CWBObject& AddBox(int id, const RECT& box) {
        char xml[200];
        std::snprintf(xml, sizeof xml,
                      R"(<Obj ID="%d" Type="5" LS="0" LW="1" LC="255" BC="255" BS="0" FM="1">)"
                      R"(<Pt Id="1" X="%ld" Y="%ld"/><Pt Id="2" X="%ld" Y="%ld"/></Obj>)",
                      id, box.left, box.top, box.right, box.bottom);
        return *AddObject(xml);
    }

    // Would touch a deleted object that was still selected.
    void ExpectNothingSelected(POINT mouse) {
        netDoc.sent.clear();
        MouseMove(mouse);
        MouseUp(mouse);
        PressKey(VK_DELETE);
        EXPECT_EQ(StalePixels(), 0);
        EXPECT_THAT(netDoc.sent, IsEmpty());
    }
};

class SelectToolShown : public ShownToolFixture {
protected:
    SelectToolShown() { DriveBy(Input::Queue); }
};
INSTANTIATE_TEST_SUITE_P(, SelectToolShown, testing::ValuesIn(kWaysToShow));

TEST_P(SelectToolShown, MovesAndResizesWhatIsUnderTheMouse) {
    board.SetLineWidth(1);
    Draw(WBToolId::Rectangle, {{300, 200}, {400, 280}});
    Use(WBToolId::Select);
    Click({350, 240});
    EXPECT_THAT(netDoc.sent, IsEmpty());
    EXPECT_EQ(StalePixels(), 0);

    // The end counts, not the detour: from (350, 240) to (410, 270) is 60 right and 30 down, so
    // {300, 200, 400, 280} becomes {360, 230, 460, 310}. The peers get one message for the whole
    // drag.
    Drag({{350, 240}, {250, 400}, {410, 270}});
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("ModifyObject"));
    EXPECT_THAT(Extent(kRed), IsAbout({360, 230, 460, 310}));
    EXPECT_EQ(StalePixels(), 0);

    MouseMove({460, 310});
    MouseMove({460, 310});
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZENWSE));
    // (460, 310) is the bottom right corner, so this resizes: the corner follows to (520, 400) and
    // the top left stays.
    Drag({{460, 310}, {590, 490}, {520, 400}});
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("ModifyObject"));
    EXPECT_EQ(netDoc.modified.back().xml, Objects()[0]->ToXmlString());
    EXPECT_THAT(Extent(kRed), IsAbout({360, 230, 520, 400}));
    EXPECT_EQ(StalePixels(), 0);
}

TEST_P(SelectToolShown, TextsAndStampsFollowTheMouseLikeTheRest) {
    Draw(WBToolId::HandStamp, {{250, 150}});
    board.SetTextColor(kGreen);
    Use(WBToolId::Text);
    Drag({{300, 250}, {450, 330}});
    SetWindowTextW(GetFocus(), L"HH");
    Click({550, 450});
    const RECT written = Extent(kGreen);
    ASSERT_FALSE(IsRectEmpty(&written));

    Use(WBToolId::Select);
    // This band touches both the stamp and the text, and the next drag moves the two together,
    // hence two modifications.
    Drag({{210, 110}, {590, 490}, {320, 270}});
    EXPECT_EQ(StalePixels(), 0);
    Drag({{370, 290}, {400, 400}, {430, 320}});
    EXPECT_EQ(netDoc.modified.size(), 2u);
    EXPECT_EQ(StalePixels(), 0);

    // The text's top-left handle.
    Drag({{360, 280}, {340, 260}, {330, 250}});
    EXPECT_EQ(netDoc.modified.size(), 3u);
    Click({590, 110});
    // The move by (60, 30) and the handle's (-30, -30) leave the text 30 to the right of where it
    // was written.
    EXPECT_THAT(Extent(kGreen), IsAbout(Moved(written, {30, 0})));
    EXPECT_EQ(StalePixels(), 0);
}

TEST_F(SelectTool, AClickTakesTheTopmostObjectAndABandAllThatItTouches) {
    for (const int id : {1, 2, 3, 4}) AddBox(id, {100, 100, 200, 200});
    AddBox(5, {400, 400, 500, 500});
    Click({150, 150});
    // A click on empty page drops the selection, so the Delete key finds nothing.
    Click({300, 300});
    PressKey(VK_DELETE);
    EXPECT_THAT(netDoc.sent, IsEmpty());

    Click({150, 150});
    PressKey(VK_DELETE);
    EXPECT_THAT(netDoc.deleted, ElementsAre(Of(4)));

    // Drawn from right to left, the band reaches just the corner of the remaining three boxes;
    // touching is enough.
    Drag({{250, 250}, {190, 190}});
    Click({150, 150});
    // A press on a selected object starts a move of the whole selection, and its release reports
    // the three even without a movement, topmost first.
    EXPECT_THAT(netDoc.modified, ElementsAre(Of(3), Of(2), Of(1)));
    PressKey(VK_DELETE);
    EXPECT_THAT(netDoc.deleted, ElementsAre(Of(4), Of(3), Of(2), Of(1)));
    EXPECT_THAT(Extent(kRed), IsAbout({400, 400, 500, 500}));
}

TEST_F(SelectTool, ATextTooLongForItsFrameLeavesNoTrail) {
    AddObject(R"(<Obj ID="1" Type="8" TC="255"><Font Name="Tahoma" Height="-72"/><Text>one two three</Text>)"
              R"(<Pt Id="1" X="100" Y="100"/><Pt Id="2" X="300" Y="200"/></Obj>)");
    EXPECT_EQ(StalePixels(), 0);
    Click({150, 150});
    // Letters 72 high spill over a frame 200 by 100, so a move must repaint more than the frame.
    Drag({{150, 150}, {450, 150}});
    EXPECT_EQ(StalePixels(), 0);
}

TEST_F(SelectTool, TheCursorTellsWhatAPressWouldDo) {
    AddBox(1, {100, 100, 200, 200});
    Click({150, 150});
    // The frame runs from 100 to 200 both ways: the inside moves it, the middle of the top edge
    // and of the right edge resize it one way, the top right corner both ways, and outside a band
    // would start.
    const std::pair<POINT, HCURSOR> places[] = {{{150, 150}, LoadCursorW(nullptr, IDC_SIZEALL)},
                                                {{150, 100}, LoadCursorW(nullptr, IDC_SIZENS)},
                                                {{200, 150}, LoadCursorW(nullptr, IDC_SIZEWE)},
                                                {{200, 100}, LoadCursorW(nullptr, IDC_SIZENESW)},
                                                {{300, 300}, GetModuleCursor(IDC_SELECT_BAND)}};
    for (const auto& [point, cursor] : places) {
        MouseMove(point);
        MouseMove(point);
        EXPECT_EQ(GetCursor(), cursor) << testing::PrintToString(point);
    }
}

TEST_F(SelectTool, LetsGoOfAnObjectThatIsDeletedWhileItIsDragged) {
    const std::pair<const char*, std::function<void()>> deletions[] = {
        {"Delete key", [&] { PressKey(VK_DELETE); }},
        {"peer", [&] { board.DeleteObjectById(1, 1); }},
        {"reload", [&] { OpenPages(); }},
        {"close", [&] { board.Close(), OpenPages(); }},
    };
    for (const auto& [name, remove] : deletions) {
        // The corner (200, 200) is a handle and resizes; the middle moves.
        for (const POINT grip : {POINT{200, 200}, {150, 150}}) {
            SCOPED_TRACE(name);
            AddBox(1, {100, 100, 200, 200});
            Click({150, 150});
            MouseDown(grip);
            MouseMove({220, 220});
            remove();
            ExpectNothingSelected({230, 230});
            EXPECT_EQ(Pixels().Count(kWhite), 800 * 600);
            EXPECT_EQ(GetCapture(), nullptr);
        }
    }
}

TEST_F(SelectTool, TellsObjectsWithEqualIdsApart) {
    const CWBObject& lowest = AddBox(9, {100, 100, 200, 200});
    AddBox(9, {300, 100, 400, 200});
    AddBox(9, {500, 100, 600, 200});
    Click({550, 150});
    PressKey(VK_DELETE);
    ASSERT_EQ(Objects().size(), 2u);
    // The ids are equal, so the address tells which object survived.
    EXPECT_EQ(Objects()[0].get(), &lowest);

    // The selection holds the upper one first, but a peer's deletion takes the lower.
    Drag({{50, 50}, {450, 250}});
    board.DeleteObjectById(1, 9);
    // The upper box is still selected and moves down by 200; the lower one went with the peer's
    // deletion.
    Drag({{350, 150}, {350, 350}});
    EXPECT_EQ(netDoc.modified.size(), 1u);
    EXPECT_THAT(Extent(kRed), IsAbout({300, 300, 400, 400}));
    board.DeleteObjectById(1, 9);
    ExpectNothingSelected({350, 350});
}

TEST_F(SelectTool, AnotherPageOrToolEndsTheSelection) {
    AddBox(1, {100, 100, 200, 200});
    const Canvas unselected = Pixels();
    Click({150, 150});
    EXPECT_GT(Pixels().CountDifferences(unselected), 0);
    board.GotoPage(2);
    board.GotoPage(1);
    ExpectNothingSelected({150, 150});

    Click({150, 150});
    // Empty page, so this starts a band, which the change of tool has to remove along with the
    // capture.
    MouseDown({300, 300});
    MouseMove({400, 400});
    Use(WBToolId::Pen);
    EXPECT_EQ(Pixels().CountDifferences(unselected), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SelectTool, ThePeersHearWhereAnInterruptedDragLeftTheObject) {
    const std::pair<const char*, std::function<void()>> interruptions[] = {
        {"other page", [&] { board.ApplyRemoteTool({.page = 2, .zoom = 100}); }},
        {"other tool", [&] { Use(WBToolId::Pen); }},
        {"no right to draw", [&] { board.SetRights(BoardRights::None); }},
    };
    for (const auto& [name, interrupt] : interruptions) {
        for (const POINT grip : {POINT{200, 200}, {150, 150}}) {
            SCOPED_TRACE(name);
            // The last interruption takes the rights away; they are needed again to draw.
            board.SetRights(BoardRights::All);
            OpenPages(2);
            const CWBObject& box = AddBox(1, {100, 100, 200, 200});
            Use(WBToolId::Select);
            Click({150, 150});
            MouseDown(grip);
            MouseMove({220, 220});
            interrupt();
            // The drag has ended already, so this release must not send a second message.
            MouseUp({230, 230});
            ASSERT_THAT(netDoc.TakeSent(), ElementsAre("ModifyObject"));
            EXPECT_EQ(netDoc.modified.back().page, 1);
            EXPECT_EQ(netDoc.modified.back().xml, box.ToXmlString());
        }
    }
}

// Where the mouse lets go of an object, one of its handles is left on the page to take it back by.
TEST_F(SelectTool, AMoveOrAResizePastThePagesEdgeLeavesAHandleOnThePage) {
    const auto handlesOnPage = [&](const CWBObject& object) {
        return std::ranges::count_if(object.GetPoints(), [](POINT handle) {
            return handle.x >= 0 && handle.y >= 0 && handle.x < kViewSize.cx && handle.y < kViewSize.cy;
        });
    };
    // With the real mouse, which cannot leave the screen: its corner lies above and left of the page.
    const auto dragToTheScreensCorner = [&](POINT from) {
        MoveMouse(ViewWindow(), from);
        PressMouse();
        MoveMouse(nullptr, {0, 0});
        ReleaseMouse();
    };

    const CWBObject& box = AddBox(1, {100, 100, 160, 160});
    ClickMouse(ViewWindow(), {150, 150});
    dragToTheScreensCorner({150, 150});
    ASSERT_THAT(netDoc.TakeSent(), ElementsAre("ModifyObject"));
    EXPECT_EQ(netDoc.modified.back().xml, box.ToXmlString());
    ASSERT_GE(handlesOnPage(box), 1);
    EXPECT_EQ(StalePixels(), 0);
    const auto kept =
        std::ranges::find_if(box.GetPoints(), [](POINT handle) { return handle.x >= 0 && handle.y >= 0; });
    // Dragging the remaining handle back shows that it really grips: it ends exactly under the
    // mouse.
    MoveMouse(ViewWindow(), *kept);
    PressMouse();
    MoveMouse(ViewWindow(), {300, 300});
    ReleaseMouse();
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("ModifyObject"));
    EXPECT_THAT(box.GetPoints(), testing::Contains(POINT{300, 300}));

    // A line of a peer's that reaches onto the page by one end, resized by that end.
    OpenPages(1);
    const CWBObject& line =
        *AddObject(R"(<Obj ID="2" Type="1" LS="0" LW="1" LC="255" BC="255" BS="0" FM="1">)"
                   R"(<Pt Id="1" X="-200" Y="100"/><Pt Id="2" X="30" Y="100"/></Obj>)");
    ClickMouse(ViewWindow(), {20, 100});
    dragToTheScreensCorner({30, 100});
    ASSERT_THAT(netDoc.TakeSent(), ElementsAre("ModifyObject"));
    EXPECT_EQ(netDoc.modified.back().xml, line.ToXmlString());
    // The far end still lies at -200, so the one handle on the page is the end that was dragged.
    EXPECT_EQ(handlesOnPage(line), 1);
    EXPECT_EQ(StalePixels(), 0);
}

// Far beyond the screen, where only a message can point.
TEST_F(SelectTool, ObjectsAtTheEndsOfTheCoordinatesDoNotOverflow) {
    DriveBy(Input::Messages);
    // The width of this box, INT_MAX - INT_MIN, does not fit an int, and turning and zooming by 3
    // strain the coordinates further.
    AddBox(1, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    board.SetRotation(90);
    board.SetZoom(300);
    Click({150, 150});
    Drag({{150, 150}, {30000, -30000}, {-30000, 30000}});
    PressKey(VK_DELETE);
    EXPECT_THAT(Objects(), IsEmpty());
}

TEST_F(SelectTool, TheDeleteToolDeletesWhatItsBandTouchesAtTheRelease) {
    AddBox(1, {100, 100, 200, 200});
    AddBox(2, {300, 100, 400, 200});
    AddBox(3, {500, 100, 600, 200});
    Use(WBToolId::Delete);
    Click({50, 50});
    MouseUp({150, 150});
    const Canvas before = Pixels();
    MouseDown({50, 50});
    MouseMove({350, 300});
    EXPECT_GT(Pixels().CountDifferences(before), 0);
    EXPECT_EQ(GetCursor(), GetModuleCursor(IDC_ERASER));
    EXPECT_THAT(netDoc.sent, IsEmpty());
    // Nothing goes until the release. The band from (50, 50) to (350, 150) then touches boxes 1
    // and 2 but not 3, which starts at 500.
    MouseUp({350, 150});
    EXPECT_THAT(netDoc.deleted, ElementsAre(Of(2), Of(1)));
    EXPECT_EQ(StalePixels(), 0);
}

// What a band would select, or delete, lay on the page that a peer has turned away from.
TEST_F(SelectTool, APeersPageTurnEndsABandWithoutSelectingOrDeletingOnTheNewPage) {
    const std::pair<const char*, std::function<void()>> turns[] = {
        {"at once", [&] { board.ApplyRemoteTool({.page = 2, .zoom = 100}); }},
        {"in a burst",
         [&] {
             // Holds back the page turn until ShowRemoteView, so the band has to end by that path
             // as well.
             board.DeferRemoteView();
             board.ApplyRemoteTool({.page = 2, .zoom = 100});
             board.ShowRemoteView();
         }},
    };
    for (const auto& [name, turn] : turns) {
        for (const WBToolId tool : {WBToolId::Select, WBToolId::Delete}) {
            SCOPED_TRACE(testing::Message() << name << ", tool " << static_cast<int>(tool));
            OpenPages(2);
            AddBox(1, {100, 100, 200, 200});
            // The remote turns go to page 2 and back, so that each page has a box at the same
            // place, where the old band would find it.
            board.ApplyRemoteTool({.page = 2, .zoom = 100});
            AddBox(2, {100, 100, 200, 200});
            board.ApplyRemoteTool({.page = 1, .zoom = 100});
            Use(tool);
            netDoc.sent.clear();
            MouseDown({50, 50});
            MouseMove({150, 150});
            turn();
            EXPECT_EQ(GetCapture(), nullptr);
            MouseMove({250, 250});
            MouseUp({250, 250});
            PressKey(VK_DELETE);
            EXPECT_THAT(netDoc.sent, IsEmpty());
            ASSERT_EQ(board.GetCurPage(), 2);
            EXPECT_THAT(Objects(), ElementsAre(testing::Pointee(testing::Property(&CWBObject::GetId, 2u))));
            EXPECT_EQ(board.GetDoc().GetPage(1)->GetObjects().size(), 1u);
        }
    }
}

TEST_F(SelectTool, ALostMouseSendsAMoveOrResizeWhereItHadGot) {
    // Each drag goes 30 right and 40 down: inside the box both corners move, at the handle just
    // the bottom right one.
    const struct {
        POINT grip;
        RECT moved;
    } drags[] = {{{150, 150}, {130, 140, 230, 240}}, {{200, 200}, {100, 100, 230, 240}}};
    for (const MouseLoss loss : kMouseLosses) {
        for (const auto& [grip, moved] : drags) {
            OpenPages(2);
            const CWBObject& box = AddBox(1, {100, 100, 200, 200});
            Use(WBToolId::Select);
            Click({150, 150});
            netDoc.sent.clear();
            MouseDown(grip);
            MouseMove({grip.x + 30, grip.y + 40});
            // Losing the mouse counts as the release, at the last place reached; the later moves
            // and release belong to no drag.
            LoseMouse(loss);
            ASSERT_THAT(netDoc.TakeSent(), ElementsAre("ModifyObject"));
            EXPECT_EQ(netDoc.modified.back().xml, box.ToXmlString());
            EXPECT_EQ(FrameOf(box), moved);

            MouseMove({400, 400});
            MouseUp({400, 400});
            EXPECT_EQ(FrameOf(box), moved);
            EXPECT_THAT(netDoc.sent, IsEmpty());
            EXPECT_EQ(StalePixels(), 0);
        }
    }
}

TEST_F(SelectTool, ALostMouseEndsABandWithoutSelectingOrDeleting) {
    for (const MouseLoss loss : kMouseLosses) {
        for (const WBToolId tool : {WBToolId::Select, WBToolId::Delete}) {
            OpenPages(2);
            AddBox(1, {100, 100, 200, 200});
            Use(tool);
            const Canvas before = Pixels();
            MouseDown({50, 50});
            MouseMove({250, 250});
            // Unlike a move, an unfinished band is dropped: neither this nor the later release
            // selects anything, so the Delete key has nothing to send.
            LoseMouse(loss);
            MouseMove({300, 300});
            EXPECT_EQ(Pixels().CountDifferences(before), 0) << "neither band nor handles";
            MouseUp({300, 300});
            PressKey(VK_DELETE);
            EXPECT_EQ(Objects().size(), 1u);
            EXPECT_THAT(netDoc.sent, IsEmpty());
        }
    }
}

class HandDragTool : public ToolFixture {
protected:
    HandDragTool() { DriveBy(Input::Queue); }
};

TEST_F(HandDragTool, ScrollsWithTheMouseAndReportsOnceAtTheRelease) {
    OpenPages(1, {2000, 2000});
    Use(WBToolId::DragView);
    MouseDown({500, 500});
    MouseMove({400, 450});
    // The page follows the hand: the mouse goes 100 left and 50 up, the view scrolls 100 right and
    // 50 down.
    EXPECT_EQ(view->GetScrollPosition(), (POINT{100, 50}));
    EXPECT_EQ(GetCursor(), GetModuleCursor(IDC_CLOSED_HAND));
    EXPECT_THAT(netDoc.sent, IsEmpty());
    MouseUp({300, 100});
    // Percentages of the page: the drag of 200 left and 400 up scrolls to (200, 400), which is 10
    // and 20 percent of 2000.
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("Scroll 10 20"));
    EXPECT_EQ(GetCursor(), GetModuleCursor(IDC_OPEN_HAND));

    for (const MouseLoss loss : kMouseLosses) {
        // Taken anew each time, since the scrolling so far stays; a lost mouse keeps the position
        // but sends nothing, unlike a release.
        const POINT scrolled = view->GetScrollPosition();
        MouseDown({500, 500});
        MouseMove({490, 480});
        LoseMouse(loss);
        MouseMove({100, 100});
        MouseUp({50, 50});
        EXPECT_EQ(view->GetScrollPosition(), (POINT{scrolled.x + 10, scrolled.y + 20}));
        EXPECT_THAT(netDoc.sent, IsEmpty());
        EXPECT_EQ(GetCursor(), GetModuleCursor(IDC_OPEN_HAND));
    }
}

}  // namespace
