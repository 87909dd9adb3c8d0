/*
 * Checks the calls that a host makes on one member who stands alone: opening, naming, choosing and
 * closing boards, the limit, the rights and the drawing attributes. The view records notices in
 * the order they come, so several tests clear them after their set-up and compare only those of
 * the step in question. An id of 0 means both a board that failed to open and no active board.
 */
#include "foundation/lan_text.h"
#include "multiboard/member.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Boards : public MeetingTest {
protected:
    Boards() { ann.StandAlone(); }
};

TEST_F(Boards, AreNamedAfterTheirFileOrNumbered) {
    const std::wstring untitled = LanText(35004);
    // Without this check a text that failed to load would go unnoticed, as the titles are compared
    // with the same text.
    ASSERT_NE(untitled, L"");
    const BoardId first = ann.NewBoard();
    EXPECT_THAT(ann.view.TakeNotices(), ElementsAre(Added(first), Activated(first)));
    EXPECT_EQ(ann.Board(first).GetTitle(), untitled + L" 1");
    EXPECT_EQ(ann.Board(ann.NewBoard(WritePicture(L"plan.v2.png").c_str())).GetTitle(), L"plan.v2");
    // The picture board in between took its name from the file and used up no number. Only the
    // last extension is cut, so plan.v2.png gives plan.v2.
    EXPECT_EQ(ann.Board(ann.NewBoard()).GetTitle(), untitled + L" 2");
    EXPECT_THAT(ann.session.requests, IsEmpty());

    // The count of unnamed boards starts over after Uninit.
    ann->Uninit();
    ann.StandAlone();
    EXPECT_EQ(ann.Board(ann.NewBoard()).GetTitle(), untitled + L" 1");
}

TEST_F(Boards, ThatFailToOpenLeaveNothingBehind) {
    // These three fail before the host is told of a board, so there is no notice to take back.
    EXPECT_EQ(ann.NewBoard(temp.Write(L"broken.qrb", "QRB?").c_str()), 0U);
    EXPECT_EQ(ann.NewBoard(L"no converter.doc"), 0U);
    EXPECT_EQ(ann->OpenSharedDoc({}), 0U);
    EXPECT_THAT(ann.view.notices, IsEmpty());

    // Here the refusal comes after the host was told, so Added has to be matched by Removed. The
    // id can be read only from the notice, as NewBoard returns 0.
    ann.view.refusesViews = true;
    EXPECT_EQ(ann.NewBoard(), 0U);
    const BoardId announced = ann.view.notices.at(0).datum;
    EXPECT_THAT(ann.view.notices, ElementsAre(Added(announced), Removed(announced)));
    EXPECT_EQ(ann->GetBoardCount(), 0);
}

TEST_F(Boards, StopAtTheLimitWithAMessage) {
    for (int i = 0; i < 20; ++i) ASSERT_NE(ann.NewBoard(), 0U);
    ann.view.notices.clear();
    EXPECT_EQ(ann.NewBoard(), 0U);
    EXPECT_THAT(ann.view.notices, ElementsAre(Notice{HostNotification::MessageRequest, 48}));
    EXPECT_THAT(ann.view.messageBoxes, ElementsAre(LanText(35016)));

    // A raised limit counts at once, with the 20 boards still open.
    ann->SetMaxBoardCount(21);
    EXPECT_NE(ann.NewBoard(), 0U);
}

TEST_F(Boards, NeedTheControlRightToOpenAndClose) {
    const BoardId board = ann.NewBoard();
    // The order matters: the last row leaves rights 1 in force, and under these the open and the
    // close below must both be refused.
    const std::pair<uint32_t, std::array<bool, 3>> cases[] = {{2, {false, true, true}},
                                                              {4, {false, false, true}},
                                                              {0, {false, false, false}},
                                                              {1, {true, false, false}}};
    for (const auto& [rights, flags] : cases) {
        ann->SetRights(rights);
        EXPECT_EQ(ann.view.rights, rights);
        EXPECT_EQ(ann.view.flags, flags);
    }
    EXPECT_EQ(ann.NewBoard(), 0U);
    ann->CloseBoard(board);
    EXPECT_THAT(ann.view.boards, ElementsAre(board));

    ann->SetRights(BoardRights::None);
    ann.Drag(board, WBToolId::Line, {{10, 10}, {90, 90}});
    EXPECT_EQ(ann.Page(board).GetObjectCount(), 0U);
}

TEST_F(Boards, ClosingTheActiveOneActivatesTheNextOrElseThePrevious) {
    // Braces evaluate from left to right, so ids holds the boards in the order they were made.
    const std::array ids{ann.NewBoard(), ann.NewBoard(), ann.NewBoard(), ann.NewBoard()};
    EXPECT_THAT(
        (std::array{ann->GetBoardIdAt(0), ann->GetBoardIdAt(1), ann->GetBoardIdAt(2), ann->GetBoardIdAt(3)}),
        testing::UnorderedElementsAreArray(ids));
    // The board made last was active until now. The third is chosen so that it has neighbours on
    // both sides.
    ann->SetActiveBoard(ids[2], false);
    ann.view.notices.clear();

    ann->CloseBoard(ids[0]);
    // Closing a board that is already gone gives no notice.
    ann->CloseBoard(ids[0]);
    // The active board goes and the next, ids[3], takes over. When that one closes nothing follows
    // it, so the choice falls back to ids[1], as ids[0] is gone.
    ann->CloseBoard(ids[2]);
    ann->CloseBoard(ids[3]);
    ann->CloseBoard(ids[1]);
    EXPECT_THAT(ann.view.notices,
                ElementsAre(Removed(ids[0]), Removed(ids[2]), Activated(ids[3]), Removed(ids[3]),
                            Activated(ids[1]), Removed(ids[1]), Activated(0)));
    EXPECT_EQ(ann->GetActiveBoard(), 0U);
}

TEST_F(Boards, AllCloseWithoutANotice) {
    const BoardId board = ann.NewBoard();
    ann.NewBoard();
    ann.view.notices.clear();
    ann->CloseAllBoards();

    EXPECT_THAT(ann.view.notices, IsEmpty());
    EXPECT_THAT(ann.view.boards, IsEmpty());
    EXPECT_EQ(ann->GetActiveBoard(), 0U);
    // A position without a board gives 0xFFFFFFFF, unlike the 0 for no active board.
    EXPECT_EQ(ann->GetBoardIdAt(0), 0xFFFFFFFF);
    EXPECT_EQ(ann->GetBoardIdAt(-1), 0xFFFFFFFF);
    // Questions about a closed board get fixed answers. The line width of 1 is not the 8 that a
    // new board starts with.
    EXPECT_EQ(ann->GetZoom(board), 100);
    EXPECT_EQ(ann->GetLineWidth(board), 1U);
    EXPECT_EQ(ann->GetCurPage(board), 0);
    EXPECT_FALSE(ann->SaveBoard(board, BoardSaveFormat::Qrb, temp.Path(L"gone.qrb")));
}

TEST_F(Boards, AllTakeTheAttributesButAPeersStartsWithTheDefaults) {
    const BoardId before = ann.NewBoard();
    // Eight different values, so that two attributes mixed up would show. The setters name no
    // board: they change the open ones and also what the member's next board starts with.
    ann->SetLineStyle(1);
    ann->SetLineWidth(2);
    ann->SetLineColor(3);
    ann->SetFillMode(4);
    ann->SetBrushStyle(5);
    ann->SetBrushColor(6);
    ann->SetTextColor(7);
    LOGFONTW font{};
    font.lfHeight = 8;
    ann->SetFont(font);

    const auto attributesOf = [&](BoardId id) {
        // The 64-bit type holds unsigned colours and the negative font height alike.
        return std::vector<int64_t>{ann->GetLineStyle(id), ann->GetLineWidth(id),    ann->GetLineColor(id),
                                    ann->GetFillMode(id),  ann->GetBrushStyle(id),   ann->GetBrushColor(id),
                                    ann->GetTextColor(id), ann->GetFont(id).lfHeight};
    };
    EXPECT_THAT(attributesOf(before), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_THAT(attributesOf(ann.NewBoard()), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    ann->CreateRemoteBoard(9, L"Theirs", BoardKind::Ordinary);
    EXPECT_THAT(attributesOf(9), ElementsAre(0, 8, 0xFF00, 0, 0, 0xFF00, 0, -24));
}

TEST_F(Boards, TheFollowFlagGoesToTheHostAsItIs) {
    // The flag is not cut down to yes or no: 4 is stored as 4, while the call itself returns 104.
    EXPECT_EQ(ann->SetFollow(4), 104);
    EXPECT_EQ(ann->GetFollow(), 4);
}

}  // namespace
