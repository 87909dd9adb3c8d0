/*
 * Hands ann wire frames written by the test, as if peers had sent them, and checks what they do to
 * her boards, view, notices and file transfers. Most tests call Deliver for one frame at a time
 * and then read her state, while a flood of frames is queued with Post. The fixture's destructor
 * checks that nothing is left among her sent messages, so a test that provokes an answer has to
 * take it out first.
 */
#include "multiboard/member.h"

using testing::ElementsAre;
using testing::IsEmpty;
using wire::Add;
using wire::Delete;
using wire::Replace;

namespace {

// The two ids differ in a single digit, so a comparison has to take in the whole first field to
// tell them apart.
const std::string kGroup = "{ABCDEF01-0002-0003-0405-060708090A0B}";
const std::string kOtherGroup = "{ABCDEF02-0002-0003-0405-060708090A0B}";

std::string FileXml(const std::string& guid, const std::string& link = "there") {
    return R"(<File Guid=")" + guid + R"(" Link=")" + link + R"(" AppID="3" CheckCode="-4" />)";
}

// Ann has board 7, with line 1 on the first of its three pages. Whatever she is sent, she sends nothing.
class Applying : public MeetingTest {
protected:
    Applying() {
        meeting.SetDocument("<Doc>" + ItemXml(7, DocXml(3, PageXml(1, LineXml(1)))) + SelectionXml(7) +
                            "</Doc>");
        ann.Join();
    }
    // Runs after the test body but before the base class destroys ann, and a failure here still
    // counts against the test.
    ~Applying() override { EXPECT_THAT(ann.session.TakeSent(), IsEmpty()); }

    void Deliver(std::string frame) { ann.session.Deliver(std::move(frame)); }
    // The order is page, zoom, rotation, colour index, which the expected lists below follow.
    std::array<int, 4> ViewOf(BoardId id) {
        const CWBControler& board = ann.Board(id);
        return {board.GetCurPage(), board.GetZoom(), board.GetRotation(), board.GetBkColorIndex()};
    }
};

TEST_F(Applying, ViewChangesComeAsReplacesOrAdds) {
    // A replace names the element itself in its path, while an add names the parent and brings the
    // element along.
    Deliver(Replace("WBItem ID=7/Tool", R"(<Tool Sel="2" Zoom="50" />)"));
    Deliver(Replace("WBItem ID=7/Rotate", R"(<Rotate Angle="90" />)"));
    Deliver(Replace("WBItem ID=7/BkColor", R"(<BkColor color="5" />)"));
    EXPECT_THAT(ViewOf(7), ElementsAre(2, 50, 90, 5));

    Deliver(Add("WBItem ID=7", R"(<Tool Sel="3" Zoom="-1" />)"));
    Deliver(Add("WBItem ID=7", R"(<Rotate Angle="-180" />)"));
    // A slash at the end of the path is accepted here, though the malformed list further down
    // shows that two are not.
    Deliver(Add("WBItem ID=7/", R"(<BkColor color="1" />)"));
    EXPECT_THAT(ViewOf(7), ElementsAre(3, -1, -180, 1));
}

TEST_F(Applying, ScrollPointerAndStepsComeOnlyAsReplacesAndIgnoreTheFollowFlag) {
    ann->SetFollow(0);
    const std::pair<std::string, std::string> changes[] = {{"Scroll", R"(<Scroll ptX="5" ptY="6" />)"},
                                                           {"Indicator", R"(<Indicator X="7" Y="8" />)"},
                                                           {"Action", R"(<Action Name="PPTNEXT" />)"}};
    // Reads the three values afresh on each call, so the same lambda serves before and after the
    // frames.
    const auto state = [&] {
        return std::tuple(ann.view.scroll, ann.Board(7).GetIndicatorPosition(), ann.view.animationSteps);
    };
    const auto before = state();
    for (const auto& [name, xml] : changes) Deliver(Add("WBItem ID=7", xml));
    EXPECT_EQ(state(), before);

    for (const auto& [name, xml] : changes) Deliver(Replace("WBItem ID=7/" + name, xml));
    // Exactly one animation step shows that the earlier add was not counted.
    EXPECT_EQ(state(), std::tuple(POINT{5, 6}, POINT{7, 8}, 1));
}

TEST_F(Applying, AMemberWhoDoesNotFollowKeepsItsViewButGetsANewBoardWhole) {
    ann->SetFollow(0);
    const std::string changes = R"(<Tool Sel="2" Zoom="50" /><Rotate Angle="90" /><BkColor color="5" />)";
    // Following is off, yet a board that is new to her takes page, zoom, rotation, colour and
    // scroll position from its item, as there is no view of her own to keep.
    Deliver(Add("", ItemXml(8, DocXml(), changes + R"(<Scroll ptX="5" ptY="6" />)")));
    EXPECT_THAT(ViewOf(8), ElementsAre(2, 50, 90, 5));
    EXPECT_EQ(ann.view.scroll, (POINT{5, 6}));

    Deliver(Replace("WBItem ID=7/Tool", changes));
    Deliver(Replace("WBItem ID=7/Rotate", R"(<Rotate Angle="90" />)"));
    Deliver(Add("WBItem ID=7", R"(<BkColor color="5" />)"));
    Deliver(Replace("WBSel", SelectionXml(8)));
    // Page 1, zoom 100 and no rotation are what board 7 had before. The choice of board 8 was
    // passed over as well.
    EXPECT_THAT(ViewOf(7), ElementsAre(1, 100, 0, 0));
    EXPECT_EQ(ann->GetActiveBoard(), 7U);

    // Closing the shown board does not bring up board 8 by itself. With nothing shown, the next
    // choice by a peer is taken even though following is off.
    Deliver(Delete("WBItem ID=7"));
    EXPECT_EQ(ann->GetActiveBoard(), 0U);
    Deliver(Add("", SelectionXml(8)));
    EXPECT_EQ(ann->GetActiveBoard(), 8U);
}

TEST_F(Applying, APageThatComesBeforeItsDocumentWaitsForIt) {
    ann->SetFollow(0);
    // Board 8 has an empty document at first, so page 2 does not exist when the Tool change names
    // it. The page and zoom must be kept until the document arrives, and following being off does
    // not block them, since the board is not ready yet.
    Deliver(Add("", ItemXml(8, "<Doc />", R"(<Tool Sel="-1" Zoom="100" />)")));
    Deliver(Replace("WBItem ID=8/Tool", R"(<Tool Sel="2" Zoom="50" />)"));
    Deliver(Add("WBItem ID=8", DocXml()));
    EXPECT_THAT(ViewOf(8), ElementsAre(2, 50, 0, 0));
    EXPECT_TRUE(ann.Board(8).IsReady());
}

TEST_F(Applying, PeersOpenChooseAndCloseBoardsWhateverOurRightsAndLimit) {
    ann->SetRights(BoardRights::None);
    // The limit of one is already used up by board 7, so board 8 opens only because peers' boards
    // are not held to it.
    ann->SetMaxBoardCount(1);
    Deliver(Add("", ItemXml(8, R"(<Doc Count="1" Width="0" Height="0" Type="2" />)")));
    EXPECT_EQ(ann.view.lastKind, BoardKind::Presentation);
    Deliver(Replace("WBSel", SelectionXml(8)));
    EXPECT_EQ(ann->GetActiveBoard(), 8U);
    Deliver(Delete("WBItem ID=8"));
    Deliver(wire::ClearAll());
    // No Activated follows Removed(8): when a peer closes the shown board, board 7 is not brought
    // up in its place.
    EXPECT_THAT(ann.view.notices, ElementsAre(Added(8), Activated(8), Removed(8), Removed(7)));
    EXPECT_EQ(ann->GetBoardCount(), 0);
}

// A joiner tells of its choice of none, and a presenter may choose a board before sending it.
TEST_F(Applying, AChoiceOfABoardThatIsNotHereLeavesTheShownOneUntilItsBoardArrives) {
    // Board 7 stays shown for 0, which means none, and for 99, which is not here. Neither choice
    // gives a notice.
    for (const int none : {0, 99}) {
        Deliver(Replace("WBSel", SelectionXml(none)));
        EXPECT_EQ(ann->GetActiveBoard(), 7U);
    }
    EXPECT_THAT(ann.view.notices, IsEmpty());

    // This choice takes the place of the one for 99. It is held until board 8 arrives, and the
    // host hears of the board before it hears that it is active.
    Deliver(Replace("WBSel", SelectionXml(8)));
    Deliver(Add("", ItemXml(8)));
    EXPECT_EQ(ann->GetActiveBoard(), 8U);
    EXPECT_THAT(ann.view.notices, ElementsAre(Added(8), Activated(8)));
}

TEST_F(Applying, APeersClearTellsTheHostOfEachBoardInTheOrderShown) {
    // Board 9 arrives before 8, so the expected order 7, 9, 8 tells order of arrival from order of
    // id.
    Deliver(Add("", ItemXml(9)));
    Deliver(Add("", ItemXml(8)));
    // Drops the notices of the two additions so that only those of the clear are compared.
    ann.view.notices.clear();
    Deliver(wire::ClearAll());
    EXPECT_THAT(ann.view.notices, ElementsAre(Removed(7), Removed(9), Removed(8)));
    EXPECT_THAT(ann.view.boards, IsEmpty());
    EXPECT_EQ(ann->GetBoardCount(), 0);
    EXPECT_EQ(ann->GetActiveBoard(), 0U);
}

TEST_F(Applying, ANameTooLongGivesAnEmptyTitle) {
    // The length doubles as the board id. The limit counts characters, not bytes: 258 of these
    // take 774 bytes in UTF-8 and are kept, and one more gives an empty title, not a shortened
    // one.
    for (const int length : {258, 259}) {
        Deliver(Add("", R"(<WBItem ID=")" + std::to_string(length) + R"(" Name=")" +
                            ToUtf8(std::wstring(length, L'图')) +
                            R"("><FileList /><Tool /><Doc /></WBItem>)"));
    }
    EXPECT_EQ(ann.Board(258).GetTitle(), std::wstring(258, L'图'));
    EXPECT_EQ(ann.Board(259).GetTitle(), L"");
}

TEST_F(Applying, ObjectsInARowAreAddedUpToTheFirstThatDoesNotParseAndRepaintOnce) {
    ann.view.invalidated.clear();
    Deliver(Add("WBItem ID=7/Doc/Page Id=1", LineXml(2, 100) + "<Other />" + R"(<Obj ID="9" Type="99" />)" +
                                                 "\n" + LineXml(3, 300) + "<Obj =" + LineXml(4)));
    EXPECT_EQ(ann.Page(7).ToXmlString(), PageXml(1, LineXml(1) + LineXml(2, 100) + LineXml(3, 300)));
    ASSERT_EQ(ann.view.invalidated.size(), 1U);
    // The single repaint has to span both new lines, at y 100 and y 300.
    EXPECT_TRUE(Contains(ann.view.invalidated[0], {50, 100}) && Contains(ann.view.invalidated[0], {50, 300}));
}

TEST_F(Applying, AReplacedObjectIsRepaintedWhereItWasAndIsOnTheRotatedPage) {
    Deliver(Replace("WBItem ID=7/Rotate", R"(<Rotate Angle="90" />)"));
    // The rotation causes repaints of its own, which must not be counted with those of the
    // replace.
    ann.view.invalidated.clear();
    Deliver(Replace("WBItem ID=7/Doc/Page Id=1/Obj ID=1", LineXml(1, 200)));
    EXPECT_EQ(ann.Page(7).ToXmlString(), PageXml(1, LineXml(1, 200)));
    ASSERT_EQ(ann.view.invalidated.size(), 1U);
    // On the turned page a line's y decides its x on screen. The new line, at y 200, is looked for
    // at x 400 and the old one at x 580; without the old place, its image would stay on screen.
    EXPECT_TRUE(Contains(ann.view.invalidated[0], {580, 50}) && Contains(ann.view.invalidated[0], {400, 50}));
}

TEST_F(Applying, FilesAreDownloadedAsTheDocumentOrForAPictureUntilTheyAreDeleted) {
    // The document's background names kGroup, and this is what makes that group's file the
    // document and starts its transfer at once.
    const std::string doc = DocXml(2, R"(<BG Guid=")" + kGroup + R"(" Name="n" ExName="pdf" />)");
    Deliver(Add("", ItemXml(8, doc, "<FileList>" + FileXml(kGroup, "pages") + "</FileList>")));
    // The entry with the unusable id is dropped alone; the good one after it is still recorded.
    Deliver(Add("WBItem ID=8/FileList",
                R"(<File Guid="bad" Link="" AppID="1" CheckCode="1" />)" + FileXml(kOtherGroup)));

    const auto records = ann->GetFileManager().GetBoardFiles(8);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_TRUE(records[0].isDocument);
    EXPECT_FALSE(records[1].isDocument);
    EXPECT_EQ(ann.files.transfers.size(), 1U) << "no picture names the other group yet";
    // The file entry was here first and the picture now asks for it, which starts the second
    // transfer.
    Deliver(Add("WBItem ID=8/Doc/Page Id=1", PictureXml(1, kOtherGroup)));
    ASSERT_EQ(ann.files.transfers.size(), 2U);
    const auto& download = ann.files.At(2);
    // The check code is sent as signed text and held as 32 unsigned bits, so "-4" becomes
    // 0xFFFFFFFC.
    EXPECT_EQ(std::tie(download.link, download.appId, download.checkCode),
              std::tuple("there", 3, 0xFFFFFFFC));

    // A picture's group goes with its last picture, the document's with its entry.
    Deliver(Delete("WBItem ID=8/Doc/Page Id=1/Obj ID=1"));
    EXPECT_EQ(download.closeCount, 1);
    Deliver(Delete("WBItem ID=8/FileList/File Guid=" + kGroup));
    EXPECT_EQ(ann.files.At(1).closeCount, 1);

    // On board 9 the picture comes before its file entry, the reverse of board 8, and the file
    // must be requested all the same.
    const std::string presentation = R"(<Doc Count="1" Width="0" Height="0" Type="2">)" +
                                     PageXml(1, PictureXml(1, kOtherGroup)) + "</Doc>";
    Deliver(Add("", ItemXml(9, presentation)));
    Deliver(Add("WBItem ID=9", "<FileList>" + FileXml(kOtherGroup) + "</FileList>"));
    EXPECT_EQ(ann.files.subFileRequests.front().value, 1U);
    EXPECT_EQ(ann.files.subFileRequests.back(), (RecordingFileService::SubFileRequest{3, 0, 2, 0}));
}

TEST_F(Applying, ASecondBoardWithTheSameIdTouchesNeitherTheFirstNorItsFiles) {
    // Gives the first board a running transfer, so that the test can see whether refusing the
    // second board closes it.
    Deliver(Add("WBItem ID=7/Doc/Page Id=1", PictureXml(2, kGroup)));
    Deliver(Add("WBItem ID=7/FileList", FileXml(kGroup)));
    const std::string before = ann.State();
    // The item is refused as a whole: its nine pages are not taken and its file list starts no
    // transfer.
    Deliver(Add("", ItemXml(7, DocXml(9), "<FileList>" + FileXml(kOtherGroup) + "</FileList>")));

    EXPECT_EQ(ann.State(), before);
    EXPECT_THAT(ann.view.notices, IsEmpty());
    ASSERT_EQ(ann.files.transfers.size(), 1U);
    EXPECT_EQ(ann.files.At(1).closeCount, 0);
}

TEST_F(Applying, MalformedMessagesChangeNothingAndTheNextGoodOneIsApplied) {
    const std::string page = "WBItem ID=7/Doc/Page Id=1";
    // Grows to 60000 characters, that is 20000 tags opened inside one another and never closed. A
    // parser that calls itself for each level could run out of stack on it.
    std::string deep;
    while (deep.size() < 60000) deep += "<a>";
    // Paths are matched to the letter: a board is addressed with ID and a page with Id, so the
    // swapped forms fail, as does a space before the equals sign. Values have to be in range too:
    // the board has three pages, so page 4 is refused, and colour 6 is refused where 5 is accepted
    // in other tests. An object sent as a replacement must carry the id that the path names.
    const std::string frames[] = {
        "\x01garbage",
        Add("", ""),
        Add("", deep),
        Add("", ItemXml(8).substr(0, 80)),
        Add("", ItemXml(0)),
        Add("", R"(<WBItem ID="8" Name="n"><FileList /><Tool /></WBItem>)"),
        Add("", R"(<WBItem ID="8" Name="n"><FileList /><Doc /></WBItem>)"),
        Add("", R"(<WBItem ID="8" Name="n"><Tool /><Doc /></WBItem>)"),
        Add("", R"(<WBItem ID="8"><FileList /><Tool /><Doc /></WBItem>)"),
        Add("", "<WBSel />"),
        Add("WBItem ID=7", DocXml(0)),
        Add("WBItem ID=7", DocXml(INT32_MAX)),
        Add("WBItem ID=7", R"(<Doc Count="1" />)"),
        Add("WBItem ID=8/FileList", FileXml(kGroup)),
        Add("WBItem ID=8", "<FileList>" + FileXml(kGroup) + "</FileList>"),
        Add("WBItem ID=7/FileList", R"(<File Guid=")" + kGroup + R"(" AppID="3" CheckCode="4" />)"),
        Add("WBItem Id=7/Doc/Page Id=1", LineXml(2)),
        Add("WBItem ID =7/Doc/Page Id=1", LineXml(2)),
        Add("WBItem ID=7/Doc/Page ID=1", LineXml(2)),
        Add("WBItem ID=7/Doc/Page Id=4", LineXml(2)),
        Add("WBItem ID=7/Doc/Page Id=-2147483648", LineXml(2)),
        Add("WBItem ID=7/Doc", LineXml(2)),
        Add(page, deep),
        Add(page, "text"),
        Replace("", SelectionXml(0)),
        Replace("WBSel", "<WBSel Sel="),
        Replace("WBItem ID=7", ItemXml(7)),
        Replace("WBItem ID=7/Tool", R"(<Tool Sel="2" />)"),
        Replace("WBItem ID=7/BkColor", R"(<BkColor color="6" />)"),
        Replace("WBItem ID=7/BkColor", R"(<BkColor color="-1" />)"),
        Replace("WBItem ID=7/Action", "<Action />"),
        Replace("WBItem ID=8/Rotate", R"(<Rotate Angle="90" />)"),
        Replace(page, LineXml(1, 99)),
        Replace(page + "/Obj ID=2", LineXml(2)),
        Replace(page + "/Obj ID=1", LineXml(2, 99)),
        Replace(page + "/Obj ID=1", LineXml(1, 99).substr(0, 70)),
        Replace(page + "/Obj ID=1", ""),
        Delete(""),
        Delete("WBItem"),
        Delete("WBItem ID=8"),
        Delete("WBItem ID=7//"),
        Delete("WBItem ID=7/Doc"),
        Delete("WBItem ID=7/FileList/File Guid=bad"),
        Delete(page),
        Delete("WBItem ID=7/Doc/Page Id=2/Obj ID=1"),
        wire::DocumentPart(5, 0, "<Doc>"),
    };
    const std::string before = ann.State();
    for (size_t i = 0; i < std::size(frames); ++i) {
        Deliver(frames[i]);
        // Stops at the first frame that changes something, since every later comparison with the
        // same state would most likely fail as well.
        ASSERT_EQ(ann.State(), before) << "frame " << i;
    }
    EXPECT_THAT(ann.view.notices, IsEmpty());
    EXPECT_THAT(ann.files.transfers, IsEmpty());
    // Any document is answered with our active board.
    EXPECT_EQ(ann.session.TakeSent().size(), 1U);

    // A well-formed delete on the same board still works, so the bad frames have not left her deaf
    // to later ones.
    Deliver(Delete(page + "/Obj ID=1"));
    EXPECT_EQ(ann.Page(7).GetObjectCount(), 0U);
}

TEST_F(Applying, PeersCannotMakeBoardsOrPagesWithoutEnd) {
    // Post only queues the frames; they have been handled by the time the Deliver below returns.
    // Of the hundred boards just three get their 65535 pages, which with the 3 pages of board 7
    // makes 196608.
    for (int id = 100; id < 200; ++id) ann.session.Post(Add("", ItemXml(id, DocXml(65535))));
    Deliver(Add("WBItem ID=7", DocXml(65535)));
    EXPECT_EQ(ann->GetTotalPageCount(), 3 + 3 * 65535);
    // Empties the meeting so that pages already held cannot hide the limit on boards.
    Deliver(wire::ClearAll());

    // Ids start at 1 because an item with id 0 is refused. Of these 600 boards, 500 are kept.
    for (int id = 1; id <= 600; ++id) ann.session.Post(Add("", ItemXml(id)));
    PumpMessages();
    EXPECT_EQ(ann->GetBoardCount(), 500);
}

}  // namespace
