/*
 * Drives a board controller by direct calls, mouse and keyboard input and the changes of peers,
 * and checks the view's size and pixels, the toolbar values in frame and the messages in netDoc.
 * What a user with the right to lead changes is sent; what comes from a peer takes effect but is
 * never sent back. The burst tests put a peer's changes between DeferRemoteView() and
 * ShowRemoteView() and expect the same outcome as without them. TakeSent() also empties the list
 * of messages, so a later check sees only what followed.
 */
#include <climits>

#include "support/board_fixture.h"
#include "support/drawing.h"
#include "zelo/bk_color.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class WBControler : public BoardFixture {
protected:
    // The bytes are those of a BMP whatever the name says, so a file can have an odd extension or
    // none.
    std::wstring WritePicture(const wchar_t* name, SIZE size) {
        EXPECT_TRUE(Canvas(size, kBlue).Save(temp.Path(L"picture.bmp")));
        return temp.Write(name, ReadBytes(temp.Path(L"picture.bmp")));
    }

    // The id is set before the box is turned into XML, so a test can give two boxes the same one.
    // A failed assertion ends only this helper, not the test that called it.
    void AddBox(uint32_t id, POINT from, POINT to) {
        const auto box = Drawn(WBObjectType::Rectangle, {from, to});
        box->SetId(id);
        ASSERT_TRUE(AddObject(box->ToXmlString()));
    }
};

TEST_F(WBControler, AttachNeedsAViewAFileManagerAndInAMeetingTheSharedDocument) {
    CWBControler other;
    EXPECT_FALSE(other.Attach(1, &host, nullptr, &netDoc, &files, nullptr, WBMode::Meeting));
    EXPECT_FALSE(other.Attach(1, &host, &frame, &netDoc, nullptr, nullptr, WBMode::Meeting));
    EXPECT_FALSE(other.Attach(1, &host, &frame, nullptr, &files, nullptr, WBMode::Meeting));
    // Outside a meeting, neither the host nor the shared document is needed.
    EXPECT_TRUE(other.Attach(1, nullptr, &frame, nullptr, &files, nullptr, WBMode::StandAlone));
    other.Detach();
}

// A 4:3 page is fitted whole, a 3:4 page by its width, and the square and the 2:1 page stay at 100
// percent. The last name has a dot in its folder only, which must not be taken for an extension.
TEST_F(WBControler, OpensAtAZoomThatSuitsThePagesShapeAndTakesAllRights) {
    const struct {
        const wchar_t* name;
        SIZE size;
        int zoom;
    } cases[] = {{L"slide.BMP", {400, 300}, ZoomFitPage},
                 {L"tall.bmp", {300, 400}, ZoomFitWidth},
                 {L"square.bmp", {300, 300}, 100},
                 {L"dotted.folder\\banner", {400, 200}, 100}};
    for (const auto& picture : cases) {
        SCOPED_TRACE(picture.name);
        // Taken away before each opening, so that the scroll message further down proves that
        // Open() gave the rights back.
        board.SetRights(BoardRights::None);
        ASSERT_TRUE(
            board.Open(L"Title", WritePicture(picture.name, picture.size).c_str(), BoardKind::Ordinary));
        EXPECT_TRUE(board.IsReady());
        EXPECT_EQ(frame.zoom, picture.zoom);
        EXPECT_EQ(frame.page, 1);
        EXPECT_EQ(frame.pageCount, 1);
        EXPECT_EQ(Pixels().At(400, 300), kBlue);
        board.SetScroll({1, 2});
        EXPECT_THAT(netDoc.TakeSent(), ElementsAre("Scroll 1 2"));
    }
    // The board still holds the last picture here; a failed opening must not leave it ready.
    EXPECT_FALSE(board.Open(L"Title", temp.Write(L"broken.qrb", "QRB").c_str(), BoardKind::Ordinary));
    EXPECT_FALSE(board.IsReady());
}

TEST_F(WBControler, AFittedPageFitsBesideTheBarThatItCausesAtEverySizeAndRotation) {
    ASSERT_TRUE(board.Open(L"Blank", nullptr, BoardKind::Ordinary));
    // Around 512, the page needs a vertical bar only when it is fitted without one.
    for (const LONG height : {300, 480, 500, 505, 511, 512, 600}) {
        // Each height is checked with the page upright and on its side. The two quarter turns
        // leave it at 0 or 180 degrees for the next height.
        for (int turn = 0; turn < 2; ++turn) {
            SCOPED_TRACE(testing::Message() << height << " high, turn " << turn);
            ResizeView({400, height});
            // What is left beside the page: below zero, the bar would cover part of it; far more
            // than a bar's width, the page would be fitted too small.
            const LONG spare = view->GetClientSize().cx - view->GetDocSize().cx;
            EXPECT_GE(spare, 0);
            EXPECT_LE(spare, GetSystemMetrics(SM_CXVSCROLL) + 11);
            board.Rotate90(RotateDirection::Clockwise);
            EXPECT_LE(view->GetDocSize().cx, view->GetClientSize().cx);
        }
    }
    // Seven heights with two quarter turns each end at 180 degrees, so the rotation is reset
    // before an exact size is compared.
    board.SetRotation(0);
    ResizeView({400, 300});
    board.SetZoom(ZoomFitPage);
    EXPECT_EQ(view->GetDocSize(), (SIZE{232, 296}));
}

// Combines document sides and zooms at and beyond their limits and runs scrolling, turning and
// drawing on each pair, as all of them calculate with the scale.
TEST_F(WBControler, TheScaleIsNeverZeroAndNoSizeOverflows) {
    for (const LONG side : {0L, -5L, 1L, 1000000L, LONG_MAX}) {
        for (const int zoom : {ZoomFitPage, ZoomFitWidth, 0, INT_MIN, 1, INT_MAX}) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", zoom " << zoom);
            const std::string size = std::to_string(side);
            LoadDoc("<Doc Count='1' Width='" + size + "' Height='" + size + "'/>");
            board.ApplyRemoteTool({.page = 1, .zoom = zoom});
            board.SetActive(true);
            board.ApplyRemoteScroll({INT_MAX, 50});
            board.Rotate90(RotateDirection::Clockwise);
            view->ReportScroll();
            Drag({{10, 10}, {50, 50}});
            EXPECT_GE(view->GetDocSize().cx, 0);
            // At 1 percent a side of 100 still gives one pixel, while a shorter one may come out
            // as zero.
            if (side >= 100) {
                EXPECT_GT(view->GetDocSize().cx, 0);
            }
        }
    }
}

TEST_F(WBControler, OnlyALeaderSendsItsViewAndNothingOfAPeersGoesBack) {
    OpenPages(3);
    // Page 4 does not exist, the second zoom changes nothing and colour 6 is not accepted, so
    // these three calls must send nothing.
    const auto changeEverything = [&](int page, int zoom) {
        board.GotoPage(page);
        board.GotoPage(4);
        board.SetZoom(zoom);
        board.SetZoom(zoom);
        board.SetScroll({10, 20});
        board.Rotate90(RotateDirection::CounterClockwise);
        board.SetBkColor(2);
        board.SetBkColor(6);
        board.NextAnimation();
    };
    changeEverything(2, 50);
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("Tool 100 2", "Tool 50 2", "Scroll 10 20", "Rotate -90",
                                               "BkColor 2", "Action pptNext"));

    board.ApplyRemoteTool({.page = 3, .zoom = 200});
    board.ApplyRemoteScroll({10, 10});
    board.SetRotation(180);
    board.ApplyRemoteBkColor(3);
    // Action names match in any case, and an unknown one is ignored. With the step from
    // changeEverything() this makes two animation steps.
    board.OnAction("PPTNEXT");
    board.OnAction("other");
    EXPECT_EQ(Pixels().At(5, 5), BkColorPreset[3]);
    EXPECT_EQ(frame.page, 3);
    EXPECT_EQ(frame.zoom, 200);
    EXPECT_EQ(frame.animationSteps, 2);

    board.SetRights(BoardRights::Draw);
    changeEverything(1, 75);
    // Without the right to lead, the view still changes locally: 180 minus 90 degrees puts the
    // page on its side, and 450 by 600 is 600 by 800 at 75 percent.
    EXPECT_EQ(view->GetDocSize(), (SIZE{450, 600}));
    EXPECT_THAT(netDoc.sent, IsEmpty());
}

// Whatever runs while a peer's burst is still arriving sees its changes so far whole, never a new page
// at the old scale.
TEST_F(WBControler, APaintOrAClickInTheMiddleOfABurstSeesItSoFar) {
    OpenPages(2);
    AddBox(1, {10, 10}, {300, 200});
    board.ApplyRemoteTool({.page = 2, .zoom = 200});
    AddBox(2, {20, 20}, {100, 100});
    // A click that leaves no trace, so that the two ways can be compared.
    board.SetTool(WBToolId::Select);
    DriveBy(Input::Queue);
    const std::pair<const char*, std::function<void()>> midway[] = {
        {"paint", [&] { RedrawWindow(ViewWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }},
        {"click",
         [&] {
             Click({5, 5});
         }},
        {"move",
         [&] {
             MouseMove({7, 7});
             MouseMove({5, 5});
         }},
    };
    for (const auto& [name, happen] : midway) {
        SCOPED_TRACE(name);
        // Starts from page 1 at 100 percent and lets the event happen right after the change to
        // page 2 at 200 percent, in a burst while the view is still deferred.
        const auto changeAnd = [&, &happen = happen](bool inBurst) {
            board.ApplyRemoteTool({.page = 1, .zoom = 100});
            if (inBurst) board.DeferRemoteView();
            board.ApplyRemoteTool({.page = 2, .zoom = 200});
            happen();
            // Carries out a pending paint, so that the pixels are up to date when they are read.
            UpdateWindow(ViewWindow());
        };
        // The run without a burst sets the size and the pixels that the burst has to match.
        changeAnd(false);
        const Canvas oneByOne = Pixels();
        const SIZE docSize = view->GetDocSize();
        changeAnd(true);
        EXPECT_EQ(view->GetDocSize(), docSize);
        EXPECT_EQ(Pixels().CountDifferences(oneByOne), 0);
        // Ends the burst after the comparison, so that the next row does not start with a deferred
        // view.
        board.ShowRemoteView();
    }
}

// A zoom that gives the scale that is shown does not end the stroke that is being drawn; another one does.
TEST_F(WBControler, ABurstEndsAStrokeOnlyWhereTheSameChangesOneByOneWould) {
    // A page as large as the client area has a scale of 100 percent when fitted. Zoom 100
    // therefore changes nothing that is shown, while zoom 200 does.
    OpenPages(1, view->GetClientSize());
    board.ApplyRemoteTool({.page = 1, .zoom = ZoomFitPage});
    ASSERT_EQ(view->GetDocSize(), view->GetClientSize());
    board.SetTool(WBToolId::Pen);
    for (const auto& [zoom, kept] : {std::pair(100, true), {200, false}}) {
        SCOPED_TRACE(zoom);
        const auto drawAcross = [&](bool inBurst) {
            board.OnLButtonDown({20, 20});
            board.OnMouseMove({40, 30});
            if (inBurst) board.DeferRemoteView();
            board.ApplyRemoteTool({.page = 1, .zoom = zoom});
            // Back to the first zoom, so a burst has no net effect; it must still end the stroke
            // if a step on the way would have.
            board.ApplyRemoteTool({.page = 1, .zoom = ZoomFitPage});
            if (inBurst) board.ShowRemoteView();
            board.OnMouseMove({60, 50});
            board.OnLButtonUp({60, 50});
            return netDoc.TakeSent();
        };
        const std::vector<std::string> oneByOne = drawAcross(false);
        // A stroke that is kept arrives as a single AddObject; one that was ended must not give
        // this same result.
        EXPECT_EQ(oneByOne == std::vector<std::string>{"AddObject"}, kept);
        EXPECT_EQ(drawAcross(true), oneByOne);
    }
}

// In a burst the page turns at once while the view waits, so the object that a peer deletes may lie on a
// page that is no longer the current one, and still be held by the tool.
TEST_F(WBControler, APeersBurstThatTurnsThePageAndDeletesTheDraggedObjectFreesNothingThatIsHeld) {
    // The grip at (150, 150) lies inside box 1 and moves both selected boxes; the one at (200,
    // 200) is its corner and resizes box 1 alone. The last column lists the ids that are reported
    // as modified: a box that was deleted before the turn is missing from it.
    const struct {
        const char* name;
        POINT grip;
        bool deleteFirst;
        std::vector<uint32_t> reported;
    } cases[] = {
        // As one by one: the turn ends the drag while the object is still there.
        {"move, turned then deleted", {150, 150}, false, {2, 1}},
        {"resize, turned then deleted", {200, 200}, false, {1}},
        {"move, deleted then turned", {150, 150}, true, {2}},
        {"resize, deleted then turned", {200, 200}, true, {}},
    };
    DriveBy(Input::Queue);
    for (const auto& drag : cases) {
        SCOPED_TRACE(drag.name);
        OpenPages(2);
        AddBox(1, {100, 100}, {200, 200});
        AddBox(2, {300, 100}, {400, 200});
        board.SetTool(WBToolId::Select);
        // The frame from (50, 50) to (450, 250) encloses both boxes and so selects them.
        Drag({{50, 50}, {450, 250}});
        MouseDown(drag.grip);
        MouseMove({220, 220});
        // Drops earlier reports, so that only those of this drag are counted.
        netDoc.modified.clear();

        board.DeferRemoteView();
        if (drag.deleteFirst) board.DeleteObjectById(1, 1);
        board.ApplyRemoteTool({.page = 2, .zoom = 100});
        if (!drag.deleteFirst) board.DeleteObjectById(1, 1);
        board.ShowRemoteView();
        MouseMove({230, 230});
        MouseUp({230, 230});

        std::vector<uint32_t> reported;
        for (const auto& sent : netDoc.modified) {
            // The drag began on page 1 and must be reported for it, although page 2 is current by
            // then.
            EXPECT_EQ(sent.page, 1);
            reported.push_back(sent.id);
        }
        EXPECT_EQ(reported, drag.reported);
        // Box 1 is gone and only box 2 is left.
        ASSERT_EQ(board.GetDoc().GetPage(1)->GetObjectCount(), 1u);
        board.GotoPage(1);
        PressKey(VK_DELETE);
        EXPECT_THAT(netDoc.deleted, IsEmpty()) << "nothing stays selected";
        board.SetTool(WBToolId::Pen);
    }
}

// Angles are reduced to less than a full turn before the quarter is added, so the limits of int do
// not overflow: INT_MAX leaves 127, and 127 + 90 = 217; INT_MIN leaves -128, and -128 - 90 = -218.
TEST_F(WBControler, TurnsInQuartersFromAnyAngle) {
    OpenPages();
    const auto turned = [&](int from, RotateDirection direction) {
        board.SetRotation(from);
        board.Rotate90(direction);
        return board.GetRotation();
    };
    EXPECT_EQ(turned(270, RotateDirection::Clockwise), 0);
    EXPECT_EQ(turned(-90, RotateDirection::Clockwise), 0);
    EXPECT_EQ(turned(-270, RotateDirection::CounterClockwise), 0);
    EXPECT_EQ(turned(45, RotateDirection::Clockwise), 135);
    EXPECT_EQ(turned(INT_MAX, RotateDirection::Clockwise), 217);
    EXPECT_EQ(turned(INT_MIN, RotateDirection::CounterClockwise), -218);
}

TEST_F(WBControler, ExportsThePageTurnedAsItIsShownButNotZoomed) {
    OpenPages(1, {400, 300});
    AddBox(1, {10, 10}, {50, 50});
    board.SetZoom(50);
    board.Rotate90(RotateDirection::Clockwise);
    ASSERT_TRUE(board.SaveBoard(BoardSaveFormat::Tiff, temp.Path(L"board.tiff")));
    const Canvas exported = Canvas::OfFile(temp.Path(L"board.tiff"));
    EXPECT_EQ(exported.Size(), (SIZE{300, 400}));
    // Turned clockwise, a point (x, y) of the 300 high page moves to (300 - y, x), so the middle
    // of the box goes from (30, 30) to (270, 30).
    EXPECT_EQ(exported.At(270, 30), kBlue);
}

TEST_F(WBControler, PageKeysNeedTheRightToLeadAndStopAtTheEnds) {
    OpenPages(2);
    // The first key finds no earlier page and the last no later one, so only the middle one turns
    // the page and sends a message.
    for (const UINT key : {VK_PRIOR, VK_NEXT, VK_NEXT}) PressKey(key);
    EXPECT_THAT(netDoc.sent, ElementsAre("Tool 100 2"));
    EXPECT_EQ(frame.page, 2);

    board.SetRights(BoardRights::Draw);
    PressKey(VK_PRIOR);
    EXPECT_EQ(board.GetCurPage(), 2);
}

TEST_F(WBControler, ToolsNeedALoadedBoardAndTheRightToDraw) {
    // No document is loaded yet, so this choice is ignored and must not show up in toolChanges.
    board.SetTool(WBToolId::Pen);
    OpenPages();
    // None of these ids is accepted as a tool.
    for (const int id : {8, 3, 20}) board.SetTool(static_cast<WBToolId>(id));
    board.SetTool(WBToolId::Line);

    MouseDown({10, 10});
    MouseMove({90, 90});
    // Losing the right to draw in the middle of a drag releases the mouse and drops the unfinished
    // line.
    board.SetRights(BoardRights::Control);
    EXPECT_EQ(GetCapture(), nullptr);
    MouseUp({90, 90});
    board.SetTool(WBToolId::Pen);
    Drag({{10, 10}, {90, 90}});

    EXPECT_THAT(frame.toolChanges, ElementsAre(WBToolId::Line));
    EXPECT_THAT(Objects(), IsEmpty());
    EXPECT_EQ(Pixels().Count(kGreen), 0);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(WBControler, APeersEarlyPageWaitsForTheDocumentAndStaysWithinIt) {
    // Arrives before there is a document and has to be remembered: the page of 400 by 200 then
    // opens at 50 percent, as 200 by 100.
    board.ApplyRemoteTool({.page = 3, .zoom = 50});
    ASSERT_TRUE(LoadDoc("<Doc Count='4' Width='400' Height='200'/>"));
    EXPECT_EQ(frame.page, 3);
    EXPECT_EQ(view->GetDocSize(), (SIZE{200, 100}));

    // Page 3 is beyond the end of this document, so its last page is shown.
    ASSERT_TRUE(LoadDoc("<Doc Count='2' Width='400' Height='200'/>"));
    EXPECT_EQ(frame.page, 2);
}

TEST_F(WBControler, ANewDocumentEndsADragAndARefusedOneDoesNot) {
    DriveBy(Input::Queue);
    OpenPages();
    AddBox(1, {100, 100}, {200, 200});
    board.SetTool(WBToolId::Select);
    Click({150, 150});
    MouseDown({150, 150});
    // A document without pages is refused and leaves everything as it was, so the drag goes on and
    // is reported when the button is released.
    EXPECT_FALSE(LoadDoc("<Doc Count='0' Width='1' Height='1'/>"));
    MouseUp({160, 160});
    EXPECT_THAT(netDoc.TakeSent(), ElementsAre("ModifyObject"));

    MouseDown({160, 160});
    // An accepted document replaces the dragged box, so the capture has to go, and later moves or
    // a Delete key must find nothing to act on.
    OpenPages();
    EXPECT_EQ(GetCapture(), nullptr);
    MouseMove({170, 170});
    MouseUp({170, 170});
    PressKey(VK_DELETE);
    EXPECT_THAT(netDoc.sent, IsEmpty());
}

TEST_F(WBControler, ClosingOrANewDocumentDropsAnOpenTextBox) {
    for (const bool close : {false, true}) {
        OpenPages();
        board.SetTool(WBToolId::Text);
        Drag({{100, 100}, {300, 200}});
        // The text editor is a child window of the view.
        const HWND box = GetWindow(ViewWindow(), GW_CHILD);
        ASSERT_TRUE(box);
        // Gives the box some text, which would be sent as a new object if the box were completed
        // instead of dropped.
        SendMessageW(box, WM_CHAR, 'a', 1);
        close ? board.Close() : OpenPages();
        PumpMessages();
        EXPECT_FALSE(IsWindowVisible(box));
        EXPECT_THAT(netDoc.sent, IsEmpty());
    }
}

TEST_F(WBControler, APeerDeletesTheLowestOfEqualIdsFromUnderTheSelection) {
    DriveBy(Input::Queue);
    OpenPages();
    AddBox(1, {100, 100}, {200, 200});
    AddBox(1, {300, 100}, {400, 200});
    board.SetTool(WBToolId::Select);
    Drag({{450, 250}, {50, 50}});

    // Matches neither box and must change nothing; the next call removes just the first box that
    // was added.
    board.DeleteObjectById(2, 1);
    board.DeleteObjectById(1, 1);
    EXPECT_EQ(Pixels().At(150, 150), kWhite);
    EXPECT_EQ(Pixels().At(350, 150), kBlue);
    // The other box is still selected, so the key deletes it and sends one message for it.
    PressKey(VK_DELETE);
    EXPECT_THAT(netDoc.sent, ElementsAre("DeleteObject"));
    EXPECT_THAT(Objects(), IsEmpty());
}

TEST_F(WBControler, AHiddenBoardsColourReachesTheToolbarOnlyWhenItIsShown) {
    OpenPages();
    board.SetActive(false);
    board.ApplyRemoteBkColor(5);
    // A new document while the board is hidden must neither lose the colour nor pass it to the
    // toolbar.
    OpenPages();
    EXPECT_EQ(frame.bkColorIndex, 0);
    board.SetActive(true);
    EXPECT_EQ(frame.bkColorIndex, 5);
}

TEST_F(WBControler, ADetachedBoardHoldsNoFilesAndCallsNobody) {
    ASSERT_TRUE(board.Open(L"Title", WritePicture(L"a.bmp", {40, 30}).c_str(), BoardKind::Ordinary));
    board.Detach();
    EXPECT_THAT(files.GetBoardFiles(kBoardId), IsEmpty());

    // Forgets what was invalidated up to the detaching, so that the check below covers only the
    // calls that follow.
    frame.invalidated.clear();
    board.SetRights(BoardRights::None);
    board.ApplyRemoteIndicator({1, 1});
    board.SetRights(BoardRights::All);
    board.SetZoom(50);
    board.Rotate90(RotateDirection::Clockwise);
    Drag({{10, 10}, {90, 90}});
    // Neither a local opening nor a document from the meeting is accepted any more.
    EXPECT_FALSE(board.Open(L"Title", nullptr, BoardKind::Ordinary));
    EXPECT_FALSE(LoadDoc("<Doc Count='1' Width='1' Height='1'/>"));
    EXPECT_THAT(frame.invalidated, IsEmpty());
    EXPECT_THAT(netDoc.sent, IsEmpty());
}

}  // namespace
