/*
 * Checks how a board gets its pages and pictures from files: from a converter that turns a
 * document into page images, and from files that peers share in a meeting. The conversion tests
 * open a document, let the scripted converter report progress or an end, and then look at the
 * status line, the pages and what was sent to netDoc. The shared-file tests start the file manager
 * with a test session, put files where the recording service expects them and call the board's
 * file notifications by hand.
 */
#include "foundation/lan_manager.h"
#include "support/board_fixture.h"
#include "support/recording_file_service.h"
#include "support/scripted_converter.h"
#include "support/test_session.h"

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::Pair;

class BoardFiles : public BoardFixture {
protected:
    // The tests compare whole status texts, so the language files must be loaded and one language
    // selected before a board shows any.
    BoardFiles() {
        EXPECT_TRUE(CLanManager::LoadLanguages(GetModuleFolder() + L"lan\\"));
        CLanManager::SelectLanguage(kCodePageWestern);
    }
    // The board closes before the file manager it uses, and the languages go last. By then nothing
    // may hold a reference to the converter.
    ~BoardFiles() override {
        CloseBoard();
        files.Uninit();
        CLanManager::FreeLanguages();
        EXPECT_EQ(converter.References(), 0);
    }

    bool Convert(BoardKind kind = BoardKind::Ordinary) { return board.Open(L"Plan", L"C:\\Plan.TIF", kind); }
    std::pair<std::wstring, int> Status() const { return {frame.statusText, frame.progress}; }
    // Overwrites the text as another board would and activates this one again, so the result is
    // what the board itself remembers and not what was left in the frame.
    std::pair<std::wstring, int> StatusWhenShownAgain() {
        frame.statusText = L"of another board";
        board.SetActive(true);
        return Status();
    }

    ScriptedConverter converter{host};
    RecordingFileService service;
};

TEST_F(BoardFiles, AConversionShowsItsProgressThenItsPagesAndIsAnnounced) {
    ASSERT_TRUE(Convert());
    EXPECT_EQ(converter.started.source, L"C:\\Plan.TIF");
    EXPECT_EQ(converter.started.mode, 2U);
    EXPECT_THAT(Status(), Pair(L"Converting the document, please wait...", 50));
    converter.ReportProgress(70);
    EXPECT_THAT(StatusWhenShownAgain(), Pair(L"Converting the document, please wait...", 70));
    EXPECT_FALSE(board.IsReady());

    ASSERT_TRUE(Canvas({400, 300}, kRed).Save(converter.PathOf(L"b.png")));
    ASSERT_TRUE(Canvas({400, 300}, kBlue).Save(converter.PathOf(L"a.png")));
    // Pages follow the order of the report and not of the names: b.png becomes the red page 1 and
    // a.png the blue page 2.
    converter.ReportDone({L"b.png", L"a.png"});
    EXPECT_THAT(Status(), Pair(L"The document is converted", 100));
    // The message about the end is not repeated when the board is shown again, unlike the progress
    // of a running conversion.
    EXPECT_THAT(StatusWhenShownAgain(), Pair(L"", 0));
    EXPECT_THAT(netDoc.sent, ElementsAre("WBItem 1"));
    EXPECT_EQ(converter.stops, 1);
    EXPECT_FALSE(IsWindow(converter.started.target.window));
    EXPECT_EQ(converter.started.folder, temp.Path(L"~zelo.tmp\\") + GuidToText(board.GetDocGuid()));
    EXPECT_THAT(files.GetBoardFiles(kBoardId), ElementsAre(Field(&FileTransferRecord::extension, L"tif")));

    EXPECT_EQ(Pixels().At(400, 300), kRed);
    board.GotoPage(2);
    EXPECT_EQ(Pixels().At(400, 300), kBlue);
}

TEST_F(BoardFiles, AConversionWithoutPagesHasFailedAndLeavesABlankOne) {
    const std::function<void()> endings[] = {
        [&] { converter.Report(ConversionState::Failed); },
        [&] { converter.Report(static_cast<ConversionState>(2)); },
        [&] { converter.ReportDone({}); },
        [&] { converter.ReportDone({L"missing.png"}); },
        [&] { converter.ReportDone({L"missing.qrb"}); },
        [&] {
            Canvas({40, 30}).Save(converter.PathOf(L"a.png"));
            // This result stays set for the rest of the test, so this ending has to be the last
            // one.
            converter.getFilesResult = E_FAIL;
            converter.ReportDone({L"a.png"});
        },
    };
    // Every ending runs on the same board, so each round also shows that a failed conversion does
    // not stand in the way of the next.
    for (const auto& end : endings) {
        SCOPED_TRACE(&end - endings);
        ASSERT_TRUE(Convert());
        end();
        EXPECT_THAT(Status(), Pair(L"The document could not be converted", 0));
        EXPECT_TRUE(board.IsReady());
        EXPECT_EQ(board.GetPageCount(), 1);
        EXPECT_THAT(netDoc.TakeSent(), ElementsAre("WBItem 1"));
        EXPECT_EQ(converter.References(), 0);
    }
}

TEST_F(BoardFiles, ClosingHalfWayStopsTheConverterAndOpensNothing) {
    ASSERT_TRUE(Convert(BoardKind::Presentation));
    EXPECT_EQ(converter.started.mode, 10U);
    EXPECT_FALSE(board.IsDrawable());
    // Leaves a notification in the queue of a window that Close() destroys, and a late report
    // follows; neither may open a page.
    PostMessageW(converter.started.target.window, WM_CONVERT_NOTIFY, 0, 0);
    board.Close();
    converter.Report(ConversionState::Failed);

    EXPECT_EQ(converter.stops, 1);
    EXPECT_FALSE(IsWindow(converter.started.target.window));
    EXPECT_EQ(board.GetPageCount(), 0);
    EXPECT_THAT(netDoc.sent, IsEmpty());
}

TEST_F(BoardFiles, AConversionThatCannotStartFailsTheOpen) {
    converter.startResult = E_FAIL;
    EXPECT_FALSE(Convert());
    // A converter that never started must not be stopped either.
    EXPECT_EQ(converter.stops, 0);
    // Now the converter cannot even be created.
    host.createInstance = nullptr;
    EXPECT_FALSE(Convert());
}

TEST_F(BoardFiles, AnEndThatIsReportedWhileTheConverterStartsIsNotLost) {
    // The report comes from inside the start, before Open() has returned. The board becomes ready
    // only once messages are pumped.
    converter.whileStarting = [&] { converter.Report(ConversionState::Failed); };
    ASSERT_TRUE(Convert());
    EXPECT_TRUE(PumpUntil([&] { return board.IsReady(); }));
}

TEST_F(BoardFiles, OutsideAMeetingTheViewIsUpdatedTooWhenAConversionEnds) {
    board.Detach();
    // netDoc is passed here as well, so the empty list below shows that StandAlone mode keeps the
    // board from sending.
    ASSERT_TRUE(board.Attach(kBoardId, &host, &frame, &netDoc, &files, nullptr, WBMode::StandAlone));
    ASSERT_TRUE(Convert());
    converter.Report(ConversionState::Failed);
    EXPECT_EQ(frame.updates, 1);
    EXPECT_THAT(netDoc.sent, IsEmpty());
}

TEST_F(BoardFiles, ASharedDocumentsFilesAreRequestedAndWordedByItsOwnGuid) {
    TestMeeting meeting;
    TestSession session(meeting);
    ASSERT_TRUE(files.Init(false, nullptr, &host, &session, &service, nullptr));
    SharedFileInfo info{.groupGuid = NewGuid(),
                        .name = L"PLAN",
                        .documentName = L"Plan",
                        .width = 400,
                        .height = 300,
                        .fileCount = 3};
    ASSERT_TRUE(board.OpenFromFileInfo(info));
    EXPECT_EQ(board.GetTitle(), L"Plan");
    ASSERT_TRUE(files.AddRemoteFile(kBoardId, info.groupGuid, true, 1, {"link"}));
    board.GotoPage(3);
    // Pages count from 1 and files from 0, so page 3 asks for file 2.
    EXPECT_EQ(service.subFileRequests.back().index, 2U);

    EXPECT_EQ(Pixels().At(400, 300), kWhite);
    SubFileInfo file{};
    CopyToField(file.path, service.At(1).path + L"3.png");
    ASSERT_TRUE(Canvas({400, 300}, kRed).Save(file.path));
    board.OnPageFileArrived(info.groupGuid, 2, file);
    EXPECT_EQ(Pixels().At(400, 300), kRed);

    // 3000 of 12000 bytes make 25 percent. The document's own GUID selects the wording for a
    // document, any other the one for a picture; the flag tells an upload from a download.
    board.OnFileProgress(info.groupGuid, false, 12000, 3000);
    EXPECT_THAT(StatusWhenShownAgain(), Pair(L"Downloading the document...", 25));
    // A total of zero must give 0 percent instead of a division by zero.
    board.OnFileProgress(NewGuid(), true, 0, 5);
    EXPECT_THAT(Status(), Pair(L"Uploading the picture...", 0));
    // More bytes than the total are capped at 100 percent.
    board.OnFileProgress(NewGuid(), true, 1, UINT32_MAX);
    EXPECT_EQ(frame.progress, 100);
    board.OnFileFinished(info.groupGuid, false);
    EXPECT_THAT(Status(), Pair(L"The document is downloaded", 100));
    board.OnFileFailed(NewGuid(), true);
    EXPECT_THAT(Status(), Pair(L"The picture could not be uploaded", 0));
    EXPECT_THAT(StatusWhenShownAgain(), Pair(L"", 0));
    // The session and the meeting are locals that end with this test, before the fixture's
    // destructor runs, so the file manager must let go of them here.
    files.Uninit();
}

TEST_F(BoardFiles, APeersPictureThatCouldNotBeStoredIsAFailedDownload) {
    TestMeeting meeting;
    TestSession session(meeting);
    ASSERT_TRUE(files.Init(false, nullptr, &host, &session, &service, nullptr));
    ASSERT_TRUE(board.Open(L"Plan", nullptr, BoardKind::Ordinary));
    struct Case {
        std::wstring name;
        bool delivered;
        std::pair<std::wstring, int> status;
    };
    // The last name has 204 characters. The service reports that transfer as finished, but the
    // picture cannot be stored under such a name, so the status must tell of a failure.
    const Case cases[] = {
        {L"plan.png", true, {L"The picture is downloaded", 100}},
        {L"plan.png", false, {L"The picture could not be downloaded", 0}},
        {std::wstring(200, L'p') + L".png", true, {L"The picture could not be downloaded", 0}}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name.size());
        const GUID group = NewGuid();
        auto picture = std::make_unique<CPicObject>(&files);
        picture->SetSource(group, row.name, 0, 0);
        picture->SetFrameRect({10, 10, 50, 40});
        board.GetDoc().GetPage(1)->AddObject(std::move(picture));
        // Each its own upload: entries that name one upload share its copy.
        ASSERT_TRUE(files.AddRemoteFile(kBoardId, group, false, 1, {ToUtf8(GuidToText(group))}));
        // Without this file the transfer is reported as finished although nothing has arrived.
        if (row.delivered) Canvas({40, 30}, kRed).Save(service.transfers.back().path + row.name);
        board.OnFileFinished(group, false);
        EXPECT_EQ(Status(), row.status);
    }
    files.Uninit();
}

}  // namespace
