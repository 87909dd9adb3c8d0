/*
 * Puts two members in one meeting and requires that each edit by the first leaves the second in
 * the same state. A test makes a change through ann and then calls ExpectAgreement, which pumps
 * the queued messages, compares the two states and has a third member join, to prove that a
 * newcomer gets the same state too. The last state is remembered between calls, so the steps of a
 * test build on one another and each must alter something.
 */
#include "multiboard/member.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Ann and Bob both hold every right.
class Agreement : public MeetingTest {
protected:
    Agreement() {
        const std::string doc = DocXml(3, PageXml(1, "") + PageXml(2, "") + PageXml(3, ""));
        const std::string view = R"(<Rotate Angle="0" /><BkColor color="0" />)";
        meeting.SetDocument("<Doc>" + ItemXml(-7, doc, view) + SelectionXml(-7) + "</Doc>");
        ann.Join();
        bob.Join();
    }

    // Ann's change reaches Bob, who sends nothing back, and whoever joins after it.
    void ExpectAgreement(const std::string& after) {
        // Names the step in every failure below, since one test calls this many times.
        SCOPED_TRACE(after);
        PumpMessages();
        const std::string state = ann.State();
        // The exchange stores the new state and yields the one before. It starts out empty, so the
        // first call passes with any state that has text.
        EXPECT_TRUE(std::exchange(m_lastState, state) != state) << "nothing changed";
        EXPECT_THAT(bob.session.TakeSent(), IsEmpty());
        // A failed ASSERT leaves only this helper, so the calling test goes on with its next step.
        ASSERT_EQ(bob.State(), state);

        Member late(meeting);
        late.Join();
        EXPECT_EQ(late.State(), state);
    }

    Member bob{meeting};

private:
    std::string m_lastState;
};

TEST_F(Agreement, HoldsAfterEveryKindOfDrawing) {
    using enum WBToolId;
    int y = 0;
    for (const WBToolId tool :
         {Rectangle, Line, Arrow, Pen, Highlighter, RoundRectangle, Ellipse, HandStamp}) {
        y += 60;
        ann.Drag(-7, tool, {{200, y + 40}, {150, y + 10}, {100, y}});
        ExpectAgreement("tool " + std::to_string(static_cast<int>(tool)));
    }

    // The press at (125, 60) is on the top edge of the rectangle from (100, 60) to (200, 100).
    // Dragging that point to (425, 60) shifts it by 300, so its bottom right corner is at (500,
    // 100) for the next drag, which pulls that corner past the top left one at (400, 60).
    ann.Drag(-7, Select, {{125, 60}, {125, 60}});
    ann.Drag(-7, Select, {{125, 60}, {300, 50}, {425, 60}});
    ExpectAgreement("moving");
    ann.Drag(-7, Select, {{500, 100}, {450, 50}, {350, 20}});
    ExpectAgreement("resizing inside out");
    // Between these corners are the bands of the line, arrow and pen, y 120 to 280. The
    // highlighter starts at 300.
    ann.Drag(-7, Delete, {{50, 110}, {300, 290}});
    ExpectAgreement("deleting");

    // The object is put straight into ann's page and then sent by hand. The line break is written
    // as character references, because XML parsers may turn a raw CR LF into a single LF.
    ann.Page(-7, 2).FromXmlString(PageXml(2,
                                          R"(<Obj ID="-5" Type="8" TC="0"><Font Name="宋体" Height="-24" />)"
                                          R"(<Text>  你好 &lt;&amp;&gt;&#x0D;&#x0A;  world </Text>)"
                                          R"(<Pt Id="1" X="1" Y="2" /><Pt Id="2" X="300" Y="90" /></Obj>)"));
    ann->GetNetDocProcessor().SendAddObject(-7, 2, *ann.Page(-7, 2).FindObject(-5));
    ExpectAgreement("a text");
    EXPECT_EQ(bob.Page(-7, 2).FindObject(-5)->GetText(), L"  你好 <&>\r\n  world ");
}

TEST_F(Agreement, HoldsAfterEveryChangeOfViewOrBoard) {
    ann->GotoPage(-7, 3);
    ExpectAgreement("page");
    ann->SetZoom(-7, 150);
    ExpectAgreement("zoom");
    ann->Rotate90(-7, RotateDirection::CounterClockwise);
    ExpectAgreement("rotation");
    ann->SetBkColor(-7, 5);
    ExpectAgreement("colour");

    const BoardId blank = ann.NewBoard();
    ExpectAgreement("a blank board");
    const BoardId picture = ann.NewBoard(WritePicture(L"会议 图.png").c_str());
    // The picture's link is known only from this report on, and bob's own transfer must then carry
    // it.
    ann.files.Report(1, FileEventCode::LinkReady);
    ExpectAgreement("a picture board");
    EXPECT_EQ(bob.Board(picture).GetTitle(), L"会议 图");
    EXPECT_EQ(bob.files.At(1).link, "link-1");

    ann->SetActiveBoard(blank, true);
    ExpectAgreement("choosing");
    ann->CloseBoard(blank);
    ExpectAgreement("closing");
}

TEST_F(Agreement, AStrokeLongerThanAMessageArrivesAsPiecesThatMeetAndCanBeMoved) {
    std::vector<POINT> path(5000);
    for (int i = 0; POINT & point : path) {
        // x wraps within 100 to 699 and y steps through 20 rows from 100 to 480: (100, 100), (113,
        // 120), and at i = 20 (360, 100). Neighbours always differ in y, so the unique call
        // further down can drop only points that were added.
        point = {100 + i * 13 % 600, 100 + i % 20 * 20};
        ++i;
    }
    ann.Drag(-7, WBToolId::Pen, path);
    ExpectAgreement("a long stroke");

    const CWBPage::ObjectList& pieces = bob.Page(-7).GetObjects();
    ASSERT_GT(pieces.size(), 1U);
    std::vector<POINT> joined{path.front()};
    for (const auto& piece : pieces) {
        EXPECT_EQ(bob.Page(-7).FindObject(piece->GetId()), piece.get()) << "two pieces share an id";
        // A piece starts with the last point of the piece before it, so that point is checked here
        // and then skipped when joining.
        EXPECT_TRUE(piece->GetPoints().front() == joined.back());
        joined.insert(joined.end(), piece->GetPoints().begin() + 1, piece->GetPoints().end());
    }
    // The release repeats the last point.
    joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
    EXPECT_TRUE(joined == path);

    // Held between two rows, since every point is a handle. Each coordinate grows by two characters.
    ann.Drag(-7, WBToolId::Select, {{0, 0}, {799, 599}});
    ann.Drag(-7, WBToolId::Select, {{400, 310}, {-5000, -5000}});
    ExpectAgreement("moving every piece");
    // The shift is -5400 in x, which takes even the rightmost possible point, 699, to -4701.
    for (const auto& piece : pieces) EXPECT_LT(piece->GetPoints().front().x, 0);
}

TEST_F(Agreement, HoldsForASavedBoardLargerThanAMessage) {
    Member author(meeting);
    author.StandAlone();
    const BoardId draft = author.NewBoard(WritePicture(L"plan.png").c_str());
    for (int id = 1; id <= 60; ++id) {
        TiXmlElement stroke("");
        ParseXmlElement(StrokeXml(id, 100).c_str(), stroke);
        author.Page(draft).LoadObjectXml(stroke);
    }
    ASSERT_TRUE(author->SaveBoard(draft, BoardSaveFormat::Qrb, temp.Path(L"large.qrb")));
    author->Uninit();

    const BoardId board = ann.NewBoard(temp.Path(L"large.qrb").c_str());
    ann.files.Report(1, FileEventCode::LinkReady);
    ExpectAgreement("a large board");
    EXPECT_EQ(bob.Page(board).GetObjectCount(), 60U);
    EXPECT_EQ(bob.files.At(1).guid, ann.files.At(1).guid);
    EXPECT_THAT(meeting.Document(), HasSubstr("link-1"));
}

}  // namespace
