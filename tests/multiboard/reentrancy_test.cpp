/*
 * Drives a member of a meeting whose host calls back into it, or lets messages run, from inside a
 * notification. The fixture lays out a shared document, view.OnNext plants the host's answer to a
 * coming notice, and then a local call or a delivered message sets it off. The tests then compare
 * what was sent to the peers, what the view was told and what the member still holds. An answer
 * has to be planted before the operation that raises its notice, and is planted again where a
 * second notice should be answered.
 */
#include "multiboard/member.h"
#include "support/picture_bytes.h"

using testing::ElementsAre;
using testing::IsEmpty;
using wire::Message;
using wire::Type;
using enum HostNotification;

namespace {

// The meeting holds boards 7 and 8 with 7 selected before anyone joins, so a joining member starts
// on board 7.
class Reentrancy : public MeetingTest {
protected:
    Reentrancy() { meeting.SetDocument("<Doc>" + ItemXml(7) + ItemXml(8) + SelectionXml(7) + "</Doc>"); }
};

TEST_F(Reentrancy, TheHostMayActivateABoardAsItHearsOfIt) {
    ann.Join();
    ann.view.OnNext(BoardAdded, [&](BoardId board) { ann->SetActiveBoard(board, true); });
    // Board 9 comes from a peer with five pages, so a page count of 5 shows that the view was
    // given the new board and not the one it showed before.
    ann.session.Deliver(wire::Add("", ItemXml(9, DocXml(5))));
    EXPECT_EQ(ann.view.shown, 9U);
    EXPECT_EQ(ann.view.pageCount, 5);

    Member bob(meeting);
    bob.Join();
    ann.view.OnNext(BoardAdded, [&](BoardId board) { ann->SetActiveBoard(board, true); });
    // This time the board is Ann's own, and her choice of it is made before NewBoard has returned.
    // Bob can only end on it if the board itself also reached him.
    const BoardId board = ann.NewBoard();
    PumpMessages();
    EXPECT_EQ(bob->GetActiveBoard(), board);
}

TEST_F(Reentrancy, ABoardClosedAsTheHostHearsOfItIsNeitherAnnouncedNorFilled) {
    ann.Join();
    ann.view.OnNext(BoardAdded, [&](BoardId board) { ann->CloseBoard(board); });
    // The board is gone by the time NewBoard would return its ID, so it returns 0. The picture
    // gives it a file that would otherwise be uploaded.
    EXPECT_EQ(ann.NewBoard(WritePicture(L"plan.png").c_str()), 0U);
    ann.view.OnNext(BoardAdded, [&](BoardId board) { ann->CloseBoard(board); });
    ann.session.Deliver(wire::Add("", ItemXml(9)));

    // Deletes are allowed but not required, as Each also holds for an empty list. An Add or a
    // selection here would mean that a closed board was announced after all.
    EXPECT_THAT(ann.session.TakeSent(), testing::Each(testing::Field(&Message::type, Type::Delete)));
    EXPECT_THAT(ann.files.transfers, IsEmpty());
    EXPECT_THAT(ann.view.boards, ElementsAre(7, 8));
    EXPECT_EQ(ann->GetActiveBoard(), 7U);
}

TEST_F(Reentrancy, TheHostsLaterChoiceOfBoardStands) {
    ann.Join();
    const BoardId third = ann.NewBoard();
    ann.session.sent.clear();

    // The choice of 8 is made while SetActiveBoard(7) is still under way. When the outer call goes
    // on it must not announce 7, so the peers see one selection, that of 8.
    ann.view.OnNext(BoardActivated, [&](BoardId) { ann->SetActiveBoard(8, true); });
    ann->SetActiveBoard(7, true);
    // The answer closes the board that is already closing, which must not send a second Delete. It
    // then picks 7, and that choice must stand against the one CloseBoard would make for itself.
    ann.view.OnNext(BoardRemoved, [&](BoardId board) {
        ann->CloseBoard(board);
        ann->SetActiveBoard(7, true);
    });
    ann->CloseBoard(8);

    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(Message{Type::Replace, "WBSel", SelectionXml(8)},
                                                    Message{Type::Delete, "WBItem ID=8"},
                                                    Message{Type::Replace, "WBSel", SelectionXml(7)}));
    EXPECT_THAT(ann.view.boards, ElementsAre(7, third));
    EXPECT_EQ(ann.view.shown, 7U);
}

TEST_F(Reentrancy, ABoardCanBeSavedAsTheHostHearsOfItsRemoval) {
    ann.Join();
    const auto save = [&](BoardId board) {
        EXPECT_TRUE(ann->SaveBoard(board, BoardSaveFormat::Qrb, temp.Path(L"kept.qrb")));
        // Nothing has been sent yet at the time of the notice: for a local close the host hears
        // first and the peers after it.
        EXPECT_THAT(ann.session.sent, IsEmpty());
    };
    ann.view.OnNext(BoardRemoved, save);
    ann.session.Deliver(wire::Delete("WBItem ID=8"));
    ann.view.OnNext(BoardRemoved, save);
    ann->CloseBoard(7);
    // Board 7 was active, so removing 8 changes no selection. Closing 7 leaves no board, which is
    // told as the activation of 0.
    EXPECT_THAT(ann.view.notices, ElementsAre(Removed(8), Removed(7), Activated(0)));
    EXPECT_EQ(ann->GetBoardCount(), 0);
}

TEST_F(Reentrancy, PeersHearOfACloseEvenIfTheHostLeavesInAnswer) {
    ann.Join();
    ann.view.OnNext(BoardRemoved, [&](BoardId) { ann->Uninit(); });
    ann->CloseBoard(7);
    // The Delete has to go out before the Leave although Uninit runs inside the close.
    EXPECT_THAT(ann.session.TakeSent(),
                ElementsAre(Message{Type::Delete, "WBItem ID=7"}, Message{Type::Leave}));
}

TEST_F(Reentrancy, AMessageLoopInsideANoticeLeavesTheEventsInOrder) {
    ann.Join();
    ann.session.Post(wire::Add("", ItemXml(9, DocXml(1, PageXml(1, LineXml(1))))));
    ann.session.Post(wire::Add("WBItem ID=9/Doc/Page Id=1", LineXml(2)));
    ann.view.OnNext(BoardAdded, [&](BoardId) {
        ann.session.Deliver(wire::Add("WBItem ID=9/Doc/Page Id=1", LineXml(3)));
    });
    PumpMessages();
    EXPECT_EQ(ann.Page(9).ToXmlString(), PageXml(1, LineXml(1) + LineXml(2) + LineXml(3)));
}

TEST_F(Reentrancy, AMeetingBegunInsideANoticeGetsNothingOfTheOneBefore) {
    ann.view.OnNext(BoardAdded, [&](BoardId) {
        ann->Uninit();
        // The view keeps its own list of boards, so it is emptied by hand. What it holds at the
        // end then comes from the second meeting, and 7 or 8 in it would be left over from the
        // first.
        ann.view.boards.clear();
        meeting.SetDocument("<Doc>" + ItemXml(20) + "</Doc>");
        ann.Join();
    });
    ann.Connect();
    PumpMessages();
    EXPECT_THAT(ann.view.boards, ElementsAre(20));
    EXPECT_THAT(ann.session.TakeSent(), IsEmpty());
}

// Every operation that notifies, with every answer that pulls its boards away, at each of its notices.
TEST_F(Reentrancy, AnythingMayGoFromInsideAnyNotice) {
    using Step = std::function<void(Member&)>;
    // A copy, because the operations and answers change the meeting's document and every round has
    // to start from the same one.
    const std::string document = meeting.Document();
    SharedFileInfo info{};
    info.groupGuid = NewGuid();
    info.name[0] = L'n';
    info.fileCount = 1;
    // Refused for its size, so that its board opens with a message box over it.
    temp.Write(L"huge.png", WholePng(12'000, 9'000));
    const std::wstring refused = temp.Path(L"huge.png");

    const Step operations[] = {
        [](Member& m) { m.NewBoard(); },
        [&](Member& m) { m->OpenSharedDoc(info); },
        [](Member& m) { m->CloseBoard(7); },
        [](Member& m) { m->SetActiveBoard(8, true); },
        [](Member& m) { m->SetFollow(0); },
        [](Member& m) {
            // The limit is set below the two boards already open, so the next NewBoard meets it.
            m->SetMaxBoardCount(1);
            m.NewBoard();
        },
        [](Member& m) {
            // Only the first part of a document is posted, so the deletion is handled while a
            // document is still incomplete.
            m.session.Post(
                wire::DocumentParts("<Doc>" + ItemXml(1) + ItemXml(2) + SelectionXml(1) + "</Doc>", 9999)
                    .at(0));
            m.session.Deliver(wire::Delete("WBItem ID=7"));
        },
        [](Member& m) { m.session.Deliver(wire::ClearAll()); },
        [&](Member& m) {
            const BoardId opened = m.NewBoard(refused.c_str());
            // The ID returned must be 0 or belong to a board that still exists, whatever the
            // answer did while the message box was up.
            EXPECT_TRUE(opened == 0 || m->FindBoard(opened)) << opened;
        },
    };
    const Step answers[] = {
        [](Member& m) {
            m->Uninit();
            // Makes the view forget its boards along with the member, or the counts compared at
            // the end of a round would differ.
            m.view.boards.clear();
        },
        [](Member& m) { m->CloseAllBoards(); },
        [](Member& m) {
            while (m->GetBoardCount() > 0) m->CloseBoard(m->GetBoardIdAt(0));
        },
        [](Member& m) { m.session.Deliver(wire::ClearAll()); },
    };
    // Nine operations, four answers and five notices make 180 rounds, each with a new member.
    // Where an operation never raises the notice in question, the answer does not run and the
    // checks must hold all the same.
    for (const Step& operation : operations) {
        for (const Step& answer : answers) {
            for (const auto code :
                 {BoardAdded, BoardRemoved, BoardActivated, MessageRequest, FollowChanged}) {
                SCOPED_TRACE(testing::Message() << &operation - operations << ", " << &answer - answers
                                                << ", " << static_cast<int>(code));
                meeting.SetDocument(document);
                Member member(meeting);
                member.Join();
                // Planted after Join, so that the notices of joining do not use up the answer
                // meant for the operation.
                member.view.OnNext(code, [&](BoardId) { answer(member); });
                operation(member);

                // Host and member must agree on the number of boards, and the active ID must be 0
                // or name a board that exists.
                EXPECT_EQ(member->GetBoardCount(), member.view.GetBoardCount());
                const BoardId active = member->GetActiveBoard();
                EXPECT_TRUE(active == 0 || member->FindBoard(active));
            }
        }
    }
}

}  // namespace
