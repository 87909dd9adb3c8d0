/*
 * Checks what a member sends to the others: the exact XML and path of the messages, their order,
 * and what happens when a message is too large or cannot be sent. The fixture joins Ann to a
 * meeting, GiveAnn hands her boards as if from a peer, and the tests call the net document
 * processor directly or go through the member's own operations. The recorded messages are then
 * taken and compared. Later tests add files, a second member and a converter, whose reports decide
 * when a board or its file is announced.
 */
#include <cstring>

#include "multiboard/member.h"
#include "support/scripted_converter.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using wire::Message;
using wire::Type;

namespace {

// The same group as a GUID and as the text that stands for it in messages.
constexpr GUID kGroup = {0xABCDEF01, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
const std::string kGroupText = "{ABCDEF01-0002-0003-0405-060708090A0B}";

// Compares only the start of the XML, for tests where the rest of a board does not matter.
auto IsAdd(const std::string& path, const std::string& xmlStart) {
    return AllOf(Field(&Message::type, Type::Add), Field(&Message::path, path),
                 Field(&Message::xml, StartsWith(xmlStart)));
}

Message Selects(BoardId board) {
    // The cast back to int lets a board such as -7 appear in the selection with its sign.
    return {Type::Replace, "WBSel", SelectionXml(static_cast<int>(board))};
}

class Sending : public MeetingTest {
protected:
    Sending() { ann.Join(); }

    IWMultiWBNetDocProcessor& NetDoc() { return ann->GetNetDocProcessor(); }

    // A board that only Ann has so far.
    void GiveAnn(int id, const std::string& doc) { ann.session.Deliver(wire::Add("", ItemXml(id, doc))); }
};

TEST_F(Sending, AWholeBoardHasItsChildrenInOrder) {
    const std::string doc = DocXml(1, PageXml(1, LineXml(3)));
    GiveAnn(-7, doc);
    // Ampersand and both kinds of quotes have to be escaped. As the title contains a double quote,
    // TinyXML puts the attribute in single quotes, which is why Name looks different in the
    // expected text.
    ann.Board(-7).SetTitle(L"图 & \"more\" 'here'");
    ann->SetActiveBoard(-7, true);
    ann->Rotate90(-7, RotateDirection::CounterClockwise);
    ann->SetBkColor(-7, 4);
    ann->SetScroll(-7, {10, 20});
    ann.Board(-7).ApplyRemoteIndicator({30, 40});
    // Drops whatever the setters above sent, so that only the work of SendWBItem is compared.
    ann.session.sent.clear();

    EXPECT_TRUE(NetDoc().SendWBItem(-7, true));
    const std::string item =
        R"(<WBItem ID="-7" Name='图 &amp; &quot;more&quot; &apos;here&apos;'><FileList />)"
        R"(<Tool Sel="1" Zoom="100" /><Rotate Angle="-90" /><BkColor color="4" /><Indicator X="30" Y="40" />)" +
        doc + R"(<Scroll ptX="10" ptY="20" /><Action Name="" /></WBItem>)";
    // The selection follows because the board was made active above. Tests that leave out that
    // step expect the Add alone.
    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(Message{Type::Add, "", item}, Selects(-7)));
}

TEST_F(Sending, ABoardNeedsAPageAndATitleButALongTitleIsLeftOut) {
    GiveAnn(7, DocXml());
    GiveAnn(8, DocXml(0));
    ann.Board(7).SetTitle(L"");
    // Board 7 has no title, 8 has no pages and 9 does not exist.
    for (const BoardId board : {7, 8, 9}) EXPECT_FALSE(NetDoc().SendWBItem(board, true));
    EXPECT_THAT(ann.session.sent, IsEmpty());

    // The character takes 3 bytes in UTF-8, so 86 of them make 258 bytes and 87 make 261. The
    // longer title is not cut: the board goes out with an empty name.
    for (const int length : {86, 87}) {
        ann.Board(7).SetTitle(std::wstring(length, L'图'));
        NetDoc().SendWBItem(7, true);
    }
    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(IsAdd("", R"(<WBItem ID="7" Name="图)"),
                                                    IsAdd("", R"(<WBItem ID="7" Name="">)")));
}

TEST_F(Sending, EachChangeIsOneMessageAndFailsWhenItsSendDoes) {
    // Negative IDs for board and object check that the sign reaches both the path and the XML.
    GiveAnn(-7, DocXml(2, PageXml(2, LineXml(-3))));
    const CWBObject& line = *ann.Page(-7, 2).FindObject(-3);
    const std::string file =
        R"(<File Guid=")" + kGroupText + R"(" Link="a&amp;b" AppID="65535" CheckCode="-2" />)";
    const auto replace = [](const std::string& path, const std::string& xml) {
        return Message{Type::Replace, "WBItem ID=-7/" + path, xml};
    };
    IWMultiWBNetDocProcessor& doc = NetDoc();
    const std::pair<std::function<bool()>, Message> cases[] = {
        {[&] {
             // The app ID is written unsigned, as 65535, but the check code signed, so 0xFFFFFFFE
             // becomes -2. The ampersand in the link is escaped.
             return doc.SendAddFile(-7, kGroup, {"a&b", 0xFFFF, 0xFFFFFFFE});
         },
         {Type::Add, "WBItem ID=-7/FileList", file}},
        {[&] { return doc.SendRemoveFile(-7, kGroup); },
         {Type::Delete, "WBItem ID=-7/FileList/File Guid=" + kGroupText}},
        {[&] { return doc.SendAddObject(-7, 2, line); },
         {Type::Add, "WBItem ID=-7/Doc/Page Id=2", LineXml(-3)}},
        {[&] { return doc.SendModifyObject(-7, 2, line); }, replace("Doc/Page Id=2/Obj ID=-3", LineXml(-3))},
        {[&] { return doc.SendDeleteObject(-7, 2, line); },
         {Type::Delete, "WBItem ID=-7/Doc/Page Id=2/Obj ID=-3"}},
        {[&] { return doc.SendTool(-7, {.page = 3, .zoom = -2}); },
         replace("Tool", R"(<Tool Sel="3" Zoom="-2" />)")},
        {[&] {
             // The page given here does not appear in the message, which holds only the two
             // coordinates.
             return doc.SendScroll(-7, 1, {5, 6});
         },
         replace("Scroll", R"(<Scroll ptX="5" ptY="6" />)")},
        {[&] {
             return doc.SendIndicator(-7, {-5, 6});
         },
         replace("Indicator", R"(<Indicator X="-5" Y="6" />)")},
        {[&] { return doc.SendAction(-7, "pptNext"); }, replace("Action", R"(<Action Name="pptNext" />)")},
        {[&] { return doc.SendRotate(-7, 270); }, replace("Rotate", R"(<Rotate Angle="270" />)")},
        {[&] { return doc.SendBkColor(-7, 5); }, replace("BkColor", R"(<BkColor color="5" />)")},
    };
    for (const auto& [send, message] : cases) {
        // One send is let through and the next fails, so the same call must return true and then
        // false. Set again for each case, as the one before has used it up.
        ann.session.sendsBeforeFailing = 1;
        EXPECT_TRUE(send());
        EXPECT_FALSE(send());
        EXPECT_THAT(ann.session.TakeSent(), ElementsAre(message));
    }
    // The last case left no send to spare, so a whole board fails too.
    EXPECT_FALSE(doc.SendWBItem(-7, false));
}

TEST_F(Sending, NothingGoesOutStandAlone) {
    // The fixture has already joined a meeting, which must be left before standing alone.
    ann->Uninit();
    ann.StandAlone();
    const BoardId board = ann.NewBoard();
    ASSERT_TRUE(ann.Page(board).FromXmlString(PageXml(1, StrokeXml(1, 3000))));
    const CWBObject& stroke = *ann.Page(board).FindObject(1);

    // The terms are joined by "or", so the expectation holds only if none of the four sends
    // reports success.
    EXPECT_FALSE(NetDoc().SendWBItem(board, true) || NetDoc().SendAddObject(board, 1, stroke) ||
                 NetDoc().SendDeleteObject(board, 1, stroke) ||
                 NetDoc().SendTool(board, {.page = 1, .zoom = 1}));
    // The same length of stroke is refused in a meeting, but with nobody to send to there is no
    // limit to keep.
    EXPECT_TRUE(NetDoc().FitsOneMessage(board, 1, stroke));
}

TEST_F(Sending, OnlyAMemberInControlAnnouncesItsChoiceOfBoard) {
    GiveAnn(7, DocXml());
    GiveAnn(8, DocXml());
    ann->SetActiveBoard(7, true);
    // Closing the active board moves Ann to 8. She is still in control, so the Delete is followed
    // by her new selection.
    ann->CloseBoard(7);
    // With the right to draw only, the next change of board is made without a message.
    ann->SetRights(BoardRights::Draw);
    ann->SetActiveBoard(0, true);
    EXPECT_THAT(ann.session.TakeSent(),
                ElementsAre(Selects(7), Message{Type::Delete, "WBItem ID=7"}, Selects(8)));
}

TEST_F(Sending, APicturesFileGoesWithTheLastPictureThatShowsIt) {
    GiveAnn(7, DocXml(2, PageXml(1, PictureXml(1, kGroupText)) + PageXml(2, PictureXml(2, kGroupText))));
    for (const int page : {1, 2}) {
        // Each object has its page's number as its ID. The message goes first, while the object is
        // still on its page, and the object is removed afterwards. At the first delete page 2
        // still shows the group, so the file stays; at the second no other picture does, and the
        // file's Delete follows.
        EXPECT_TRUE(NetDoc().SendDeleteObject(7, page, *ann.Page(7, page).FindObject(page)));
        ann.Page(7, page).RemoveObject(page);
    }
    EXPECT_THAT(ann.session.TakeSent(),
                ElementsAre(Message{Type::Delete, "WBItem ID=7/Doc/Page Id=1/Obj ID=1"},
                            Message{Type::Delete, "WBItem ID=7/Doc/Page Id=2/Obj ID=2"},
                            Message{Type::Delete, "WBItem ID=7/FileList/File Guid=" + kGroupText}));
}

TEST_F(Sending, ALargeBoardGoesOutAsItsPagesAndThenItsObjects) {
    const std::string background = R"(<BG Guid=")" + kGroupText + R"(" Name="a.png" Pos="0" Len="9" />)";
    GiveAnn(7, DocXml(2, PageXml(2, background)));
    ann.session.Deliver(wire::Add("WBItem ID=7/Doc/Page Id=2", StrokeXml(3, 1500) + LineXml(4)));
    ann.session.Deliver(wire::Add("WBItem ID=7/Doc/Page Id=1", LineXml(2) + StrokeXml(1, 1500)));

    EXPECT_TRUE(NetDoc().SendWBItem(7, true));
    const std::string page = "WBItem ID=7/Doc/Page Id=";
    EXPECT_THAT(
        ann.session.TakeSent(),
        ElementsAre(
            Field(&Message::xml, HasSubstr(DocXml(2, R"(<Page Id="1" />)" + PageXml(2, background)))),
            Message{Type::Add, page + "1", LineXml(2)}, Message{Type::Add, page + "1", StrokeXml(1, 1500)},
            Message{Type::Add, page + "2", StrokeXml(3, 1500)}, Message{Type::Add, page + "2", LineXml(4)}));

    // The board takes five messages. With three let through the fourth fails, and so does the
    // whole call.
    ann.session.sendsBeforeFailing = 3;
    EXPECT_FALSE(NetDoc().SendWBItem(7, true));
}

TEST_F(Sending, WhatCannotFitFailsAndIsTraced) {
    GiveAnn(7, DocXml(1));
    // With 5000 pages even the list of empty pages is too large, so nothing of this board can go
    // out.
    GiveAnn(8, DocXml(5000));
    ann.Page(7).FromXmlString(PageXml(1, StrokeXml(1, 3000) + LineXml(2)));
    const CWBObject& stroke = *ann.Page(7).FindObject(1);
    ann.host.trace.lines.clear();

    EXPECT_FALSE(NetDoc().FitsOneMessage(7, 1, stroke));
    EXPECT_FALSE(NetDoc().SendAddObject(7, 1, stroke));
    EXPECT_FALSE(NetDoc().SendModifyObject(7, 1, stroke));
    EXPECT_FALSE(NetDoc().SendWBItem(8, true));
    EXPECT_THAT(ann.session.sent, IsEmpty());

    // The stroke is too large, but the line behind it is still sent. The result is false because
    // the board did not arrive whole.
    EXPECT_FALSE(NetDoc().SendWBItem(7, true));
    EXPECT_THAT(ann.session.TakeSent(),
                ElementsAre(IsAdd("", "<WBItem"), IsAdd("WBItem ID=7/Doc/Page Id=1", LineXml(2))));
    // Four lines match the four refused sends: the add, the change, board 8, and the stroke within
    // board 7. Merely asking FitsOneMessage leaves no trace.
    EXPECT_THAT(ann.host.trace.lines,
                AllOf(testing::SizeIs(4), testing::Each(StartsWith(L"Doc Message Too Large"))));
}

// About 70,000 Latin letters pass the limit of one message, which no peer would ever get.
TEST_F(Sending, APastedTextTooLongToShareIsRefusedAloudButKeptStandAlone) {
    const std::string text(70000, 'a');
    const auto paste = [&](BoardId board) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // The clipboard takes only movable memory, and the extra byte holds the terminator of
        // CF_TEXT. Once SetClipboardData has accepted the block it belongs to the system and must
        // not be freed here.
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
        ann->SetTool(board, WBToolId::Paste);
    };
    GiveAnn(7, DocXml(1));
    ann.session.TakeSent();
    paste(7);
    // The text must be refused before it becomes an object, or Ann would see something the others
    // never get.
    EXPECT_THAT(ann.Page(7).GetObjects(), IsEmpty());
    EXPECT_THAT(ann.session.sent, IsEmpty());
    EXPECT_THAT(ann.view.messageBoxes,
                ElementsAre(L"This text is too long to share with the others. Please shorten it."));

    ann->Uninit();
    ann.StandAlone();
    const BoardId alone = ann.NewBoard();
    paste(alone);
    ASSERT_EQ(ann.Page(alone).GetObjects().size(), 1u);
    EXPECT_EQ(ann.Page(alone).GetObjects()[0]->GetText().size(), text.size());
    // Still the one box from the meeting: the paste alone gave no complaint.
    EXPECT_EQ(ann.view.messageBoxes.size(), 1u);
}

TEST_F(Sending, AStrokeThatFitsStillDoesWhenItIsMoved) {
    GiveAnn(7, DocXml(1));
    int points = 2100;
    do {
        // Starts at 2080 points and goes down by 20 until the stroke fits, so the test works close
        // to the limit without stating it.
        points -= 20;
        ann.Page(7).FromXmlString(PageXml(1, StrokeXml(1, points)));
    } while (!NetDoc().FitsOneMessage(7, 1, *ann.Page(7).FindObject(1)));
    // Guards against a limit so strict that the test would run on a short stroke and prove little.
    EXPECT_GT(points, 1500);

    CWBObject& stroke = *ann.Page(7).FindObject(1);
    // Moving makes the coordinates longer as text, with a minus sign and more digits.
    // FitsOneMessage must have left room for that, or a stroke once accepted could no longer be
    // changed.
    stroke.Offset({-5000, 20000});
    EXPECT_TRUE(NetDoc().SendModifyObject(7, 1, stroke));
}

TEST_F(Sending, APictureBoardIsAnnouncedBeforeItsLink) {
    const BoardId board = ann.NewBoard(WritePicture(L"plan.png").c_str());
    ASSERT_EQ(ann.files.transfers.size(), 1U);
    // The link is known only now, after the board has been announced, so the file's entry goes out
    // as a message of its own.
    ann.files.Report(1, FileEventCode::LinkReady);

    const std::string file = R"(<File Guid=")" + ToUtf8(GuidToText(ann->GetDocGuid(board))) +
                             R"(" Link="link-1" AppID="7" CheckCode="99" />)";
    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(IsAdd("", "<WBItem"), Selects(board),
                                                    IsAdd("WBItem ID=" + IdText(board) + "/FileList", file)));

    ann.files.At(1).total = 200;
    // 50 of 200 bytes is 25 percent. Finished then gives 100 although the counts are left as they
    // were.
    ann.files.At(1).done = 50;
    ann.files.Report(1, FileEventCode::Progress);
    EXPECT_EQ(ann.view.progress, 25);
    ann.files.Report(1, FileEventCode::Finished);
    EXPECT_EQ(ann.view.progress, 100);
}

TEST_F(Sending, EveryAddCarriesTheFlagTwoAndNoNameByteForByte) {
    Member bob(meeting);
    ASSERT_TRUE(bob.Connect());
    bob->SetRights(BoardRights::All);
    PumpMessages();
    const BoardId board = bob.NewBoard(WritePicture(L"plan.png").c_str());
    bob.files.Report(1, FileEventCode::LinkReady);
    bob.Drag(board, WBToolId::Line, {{10, 10}, {50, 50}});

    std::vector<std::string> paths;
    for (const std::string& frame : bob.session.sent) {
        const Message message = Message::Read(frame);
        if (message.type != Type::Add) continue;
        paths.push_back(message.path);
        // The body is put together by hand: the 16-bit code, the flag 2, the second flag, the
        // path, a zero length where a name would stand, and the XML. The second flag is taken from
        // the frame itself, so its value is not tested.
        EXPECT_EQ(wire::BodyOf(frame), wire::U16(0x1505) + '\x02' + static_cast<char>(message.secondFlag) +
                                           wire::Text(message.path) + wire::U16(0) + wire::Text(message.xml));
    }
    const std::string item = "WBItem ID=" + IdText(board);
    EXPECT_THAT(paths, ElementsAre("", "", item + "/FileList", item + "/Doc/Page Id=1"));
}

TEST_F(Sending, AConvertedBoardIsAnnouncedWhenItHasItsPages) {
    ScriptedConverter converter(ann.host);
    const BoardId board = ann.NewBoard(L"C:\\minutes.doc");
    // The board has no pages while it is being converted, so only the selection goes out.
    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(Selects(board)));

    Canvas({40, 30}).Save(converter.PathOf(L"1.png"));
    converter.ReportDone({L"1.png"});
    // The selection is sent again behind the board, because the first one named a board the others
    // did not have yet.
    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(IsAdd("", "<WBItem"), Selects(board)));

    // Ann leaves while the converter is starting, inside NewBoard. The call has to return 0 and
    // let go of its reference to the converter.
    converter.whileStarting = [&] { ann->Uninit(); };
    EXPECT_EQ(ann.NewBoard(L"C:\\agenda.doc"), 0U);
    EXPECT_EQ(converter.References(), 0);
}

TEST_F(Sending, AHostsDocumentIsAnnouncedDownloadedAndOpenedOnce) {
    SharedFileInfo info{};
    info.groupGuid = kGroup;
    CopyToField(info.documentName, L"Report");
    info.width = 640;
    info.height = 480;
    info.fileCount = 2;
    info.appId = 3;
    info.checkCode = 4;
    // The field is filled to its last character, so reading it must stop at its size. The expected
    // link has exactly sizeof(info.link) characters.
    std::ranges::fill(info.link, 'l');  // Without a terminator.

    const BoardId board = ann->OpenSharedDoc(info);
    const std::string link(sizeof(info.link), 'l');
    EXPECT_THAT(
        ann.session.TakeSent(),
        ElementsAre(
            IsAdd("", R"(<WBItem ID=")" + IdText(board) + R"(" Name="Report">)"), Selects(board),
            IsAdd("WBItem ID=" + IdText(board) + "/FileList", R"(<File Guid=")" + kGroupText + R"(" Link=")" +
                                                                  link + R"(" AppID="3" CheckCode="4" />)")));
    EXPECT_THAT(ann.files.subFileRequests, Contains(RecordingFileService::SubFileRequest{1, 0, 2, 1}));
    // File indexes count from 0 and pages from 1, so index 1 names the file of page 2.
    ann.files.Deliver(1, 1, L"second.png", "bytes");
    EXPECT_EQ(ann->GetPageFileName(board, 2), L"second.png");

    // Takes the selection away from the document, so that opening it again has something to do.
    ann.NewBoard();
    // The same document is not opened twice: its board is found and activated, and neither a board
    // nor a transfer is added.
    EXPECT_EQ(ann->OpenSharedDoc(info), board);
    EXPECT_EQ(ann->GetActiveBoard(), board);
    EXPECT_EQ(ann->GetBoardCount(), 2);
    EXPECT_EQ(ann.files.transfers.size(), 1U);
}

}  // namespace
