/*
 * Drives a CFileManager through a recording file service and checks the notifications it gives,
 * the transfers it opens and the files it leaves on disk. The fixture is itself the notify target:
 * its callbacks turn into short lines in events, which the tests compare in order. Tests add
 * entries for numbered boards, play the service with Deliver and Report, and then remove boards or
 * files to see what is closed, deleted or started. Transfers are numbered from 1 in the order they
 * begin. Later tests cover the bounds on entries, bytes and files, and the claims that keep a
 * folder from being swept.
 */
#include "multiboard/file_manager.h"

#include <gmock/gmock.h>

#include "board/objects/picture_formats/picture_costs.h"
#include "foundation/paths.h"
#include "foundation/wbaselib/folders.h"
#include "support/pump.h"
#include "support/recording_file_service.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Request = RecordingFileService::SubFileRequest;

constexpr GUID kGroup = {0xAAAAAAAA, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
constexpr GUID kOther = {0xBBBBBBBB, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
const std::wstring kGroupFolder = L"~zelo.tmp\\{AAAAAAAA-0001-0002-0304-05060708090A}\\";

class FileManager : public testing::Test, public IWMultiFileNotify {
protected:
    FileManager() {
        host.CaptureTrace();
        EXPECT_TRUE(files.Init(false, this, &host, Sessions(), &service, &setting));
    }
    ~FileManager() override {
        // Uninit has to close what the test left open, and the count is read while the service
        // still exists, so a test on this fixture also ends with a check for transfers left
        // behind.
        files.Uninit();
        EXPECT_EQ(service.OpenTransfers(), 0);
    }

    // Only checked for null.
    IWSessionService* Sessions() { return reinterpret_cast<IWSessionService*>(&host); }

    // Another group downloads only for a picture that names it, which comes first here.
    bool Download(BoardId board, bool isDocument, const GUID& guid = kGroup,
                  const std::string& link = "there") {
        // The user is added before there is an entry for the GUID, and the manager has to remember
        // it: AddRemoteFile then starts the download at once. A document's group needs no user.
        if (!isDocument) files.AddFileUser(guid);
        return files.AddRemoteFile(board, guid, isDocument, 1, {link, 5, 6});
    }

    std::string Load(const std::wstring& name, uint32_t offset = 0, uint32_t size = 0) const {
        // Offset 0 with size 0 asks for the whole file. The word "nothing" below stands for null
        // data, so a test file must not hold that word.
        const GlobalMemory data = files.LoadFileData(kGroup, name, offset, size);
        const LockedGlobal locked(data);
        return data ? std::string(locked.Span<char>().data(), locked.Span<char>().size()) : "nothing";
    }

    void Note(BoardId board, const std::string& what) {
        // The line is stored before the hook runs, and the hook runs inside the manager's own
        // callback. A test can thus shut the manager down in mid-notification and still see which
        // event came.
        events.push_back(std::to_string(board) + ' ' + what);
        if (onEvent) onEvent();
    }
    static std::string Way(bool local) { return local ? "up" : "down"; }

    void OnSubFileReady(BoardId board, const GUID&, uint32_t index, const SubFileInfo& info) override {
        Note(board, "file " + std::to_string(index) + ' ' + ToUtf8(FileNameOf(info.path)));
    }
    void OnFileFailed(BoardId board, const GUID&, bool local) override {
        Note(board, "failed " + Way(local));
    }
    void OnFileFinished(BoardId board, const GUID&, bool local) override {
        Note(board, "finished " + Way(local));
    }
    void OnFileProgress(BoardId board, const GUID&, bool local, uint32_t total, uint32_t done) override {
        Note(board, Way(local) + ' ' + std::to_string(done) + '/' + std::to_string(total));
    }
    void OnFileLinkReady(BoardId board, const GUID&, const FileLink& link) override {
        Note(board, link.link + ' ' + std::to_string(link.appId) + ' ' + std::to_string(link.checkCode));
    }

    TempFolder temp;
    TestHost host;
    RecordingFileService service;
    ConversionSetting setting;
    // Declared after the host, service and setting that Init is given, so it is destroyed before
    // them. The events and the hook go earlier still, so nothing may notify after the Uninit in
    // the destructor.
    CFileManager files;
    std::vector<std::string> events;
    std::function<void()> onEvent;
};

TEST_F(FileManager, LocalOnlyKeepsRecordsAndTransfersNothing) {
    CFileManager local;
    // Local use works without a notify target or a host, and even with a service given, sending a
    // file and adding a remote entry fail. An empty folder is refused too. The refused calls for
    // kOther leave no record behind.
    ASSERT_TRUE(local.Init(true, nullptr, nullptr, nullptr, &service, nullptr));
    EXPECT_TRUE(local.AddLocalFile(1, kGroup, false, L"C:\\pictures", L"a.png"));
    EXPECT_FALSE(local.AddLocalFile(1, kOther, false, L"", L"a.png"));
    EXPECT_FALSE(local.SendFile(1, kGroup));
    EXPECT_FALSE(local.AddRemoteFile(1, kOther, false, 1, {}));
    EXPECT_EQ(local.GetFilePath(kGroup, L"a.png"), L"C:\\pictures\\a.png");
    EXPECT_FALSE(local.FindFile(kOther));

    EXPECT_FALSE(local.Init(false, this, &host, Sessions(), nullptr, nullptr));
    EXPECT_THAT(host.trace.lines, ElementsAre(L"Init File Manager Failed,Invalid Pointer.\n"));
}

TEST_F(FileManager, ABoardHoldsAGroupOnce) {
    ASSERT_TRUE(files.AddLocalFile(1, kGroup, false, temp.Path(), L"a.png"));
    ASSERT_TRUE(Download(1, false, kOther));
    // One group came as a local entry and the other as a remote one, and each is then tried with
    // all three ways of adding. Six refusals must leave the board's two records.
    for (const GUID& guid : {kGroup, kOther}) {
        EXPECT_FALSE(files.AddLocalFile(1, guid, false, temp.Path(), L"b.png"));
        EXPECT_FALSE(files.AddLocalDocFile(1, guid, false, 1, temp.Path(), {}, {}, {}));
        EXPECT_FALSE(Download(1, false, guid));
    }
    EXPECT_EQ(files.GetBoardFiles(1).size(), 2U);
}

TEST_F(FileManager, AnUploadReportsItsProgressLinkAndEnd) {
    files.AddLocalFile(1, kGroup, false, temp.Path(), L"图.png");
    ASSERT_TRUE(files.SendFile(1, kGroup));
    EXPECT_FALSE(files.SendFile(1, kGroup));
    ASSERT_EQ(service.transfers.size(), 1U);
    EXPECT_EQ(service.At(1).path, temp.Path(L"图.png"));

    service.At(1).total = 40;
    service.At(1).done = 10;
    service.At(1).subFiles[0] = L"not for uploads";
    using enum FileEventCode;
    // Seven events give three lines. Finished lets go of the file id and closes the transfer, so
    // the Failed after it finds no record: it leaves a trace, tells the board nothing and does not
    // close the transfer twice.
    for (const auto event :
         {Information, Progress, SubFileReady, FileEventCode{1}, LinkReady, Finished, Failed}) {
        service.Report(1, event);
    }
    EXPECT_THAT(events, ElementsAre("1 up 10/40", "1 link-1 7 99", "1 finished up"));
    EXPECT_EQ(service.At(1).infoRequests, 1);
    EXPECT_EQ(service.At(1).closeCount, 1);

    // The record's file id is 0 now, and an event for 0 is not meant for it.
    SendMessageW(service.At(1).target.window, 1125, 4097, 0);
    EXPECT_THAT(host.trace.lines, ElementsAre(L"OnFileFinished,FileID = 1,WBID = 1, DocName=.\n",
                                              L"Invalid File Event,FileID = 1,Event = 4097.\n",
                                              L"Invalid File Event,FileID = 0,Event = 4097.\n"));
}

TEST_F(FileManager, TheServiceAndTheSettingDecideHowADocumentGoesUp) {
    struct Case {
        bool allowed;
        ConversionSetting setting;
        bool asDocument;
    };
    // A group goes up as a document only if the service allows it and the setting is {2, 0, 1}.
    // The three middle rows each miss that by one thing: {2, 1, 1} and {2, 0, 0} by a field, the
    // next by the service's refusal.
    for (const Case& row : {Case{true, {}, false}, Case{true, {2, 1, 1}, false}, Case{true, {2, 0, 0}, false},
                            Case{false, {2, 0, 1}, false}, Case{true, {2, 0, 1}, true}}) {
        service.allowsDocuments = row.allowed;
        setting = row.setting;
        // Written anew for each row, because RemoveBoardFiles deletes it unless the group went up
        // as a document.
        const std::wstring page = temp.Write(L"pages\\1.png", "page");
        files.SetSessionGuid(kOther);
        files.AddLocalDocFile(1, kGroup, true, 3, temp.Path(L"pages"), {}, std::wstring(100, L'n'),
                              std::wstring(30, L'e'));
        ASSERT_TRUE(files.SendFile(1, kGroup));
        EXPECT_EQ(service.transfers.back().path, temp.Path(L"pages\\"));
        EXPECT_EQ(service.transfers.back().document.has_value(), row.asDocument);
        files.RemoveBoardFiles(1);
        EXPECT_EQ(Exists(page), row.asDocument);
    }
    // The last row alone goes up as a document, so its transfer is the one that carries the info.
    // Texts of 100 and 30 characters are cut to 63 and 17, and not refused.
    const SharedFileInfo info = service.transfers.back().document.value_or(SharedFileInfo{});
    EXPECT_EQ(info.groupGuid, kGroup);
    EXPECT_EQ(info.sessionGuid, kOther);
    EXPECT_EQ(FieldText(info.documentName), std::wstring(63, L'n'));
    EXPECT_EQ(FieldText(info.extension), std::wstring(17, L'e'));
    EXPECT_EQ(info.type, 2);
    EXPECT_EQ(info.fileCount, 3);
}

TEST_F(FileManager, APeersDocumentArrivesPageByPageAndStaysOnDisk) {
    ASSERT_TRUE(Download(1, true));
    auto& transfer = service.At(1);
    EXPECT_EQ(std::tie(transfer.path, transfer.link, transfer.appId, transfer.checkCode),
              std::make_tuple(temp.Path(kGroupFolder), "there", 5, 6U));
    // The start of the document's download has already asked for file 0, so this call accounts for
    // the second request alone.
    files.RequestSubFile(kGroup, 4);
    EXPECT_THAT(service.subFileRequests, ElementsAre(Request{1, 0, 2, 1}, Request{1, 4, 2, 1}));

    transfer.total = 40;
    transfer.done = 10;
    service.Report(1, FileEventCode::SubFileReady, 3);  // The service cannot describe this one.
    service.Deliver(1, 4, L"5.png", "five");
    service.Report(1, FileEventCode::Progress);
    service.Report(1, FileEventCode::Failed);
    EXPECT_THAT(events, ElementsAre("1 file 4 5.png", "1 down 40/40", "1 failed down"));
    EXPECT_EQ(Load(L"5.png"), "five");

    // A document's files stay on disk when its last board goes, unlike those of a downloaded
    // picture's group, whose folder is deleted with it.
    files.RemoveBoardFiles(1);
    EXPECT_THAT(temp.AllFiles(), ElementsAre(kGroupFolder + L"5.png"));
}

TEST_F(FileManager, ARefusedDownloadLeavesNothing) {
    service.refuses = true;
    // The download starts inside AddRemoteFile here, so the refusal fails the call and drops the
    // entry. A refusal that comes later, from AddFileUser, leaves the entry in place to try again.
    EXPECT_FALSE(Download(1, false));
    EXPECT_FALSE(files.FindFile(kGroup));
    EXPECT_FALSE(Exists(temp.Path(kGroupFolder)));
}

TEST_F(FileManager, TwoBoardsShareADownloadAndTheLaterOneCatchesUp) {
    ASSERT_TRUE(Download(1, false));
    service.Deliver(1, 0, L"a.png", "a");
    // Board 2 joins the running transfer and is told at once of a.png, which came before it; b.png
    // is then told to both. When board 1 leaves, the transfer goes on for board 2 alone.
    ASSERT_TRUE(Download(2, false));
    service.Deliver(1, 1, L"b.png", "b");
    files.RemoveBoardFiles(1);
    service.Report(1, FileEventCode::Finished);
    EXPECT_THAT(events, ElementsAre("1 file 0 a.png", "2 file 0 a.png", "1 file 1 b.png", "2 file 1 b.png",
                                    "2 finished down"));
    EXPECT_EQ(service.transfers.size(), 1U);
    EXPECT_EQ(Load(L"a.png"), "a");

    files.RemoveBoardFiles(2);
    EXPECT_FALSE(Exists(temp.Path(kGroupFolder)));
}

TEST_F(FileManager, ASecondBoardRetriesAFailedDownloadForBoth) {
    Download(1, false);
    service.Report(1, FileEventCode::Failed);
    Download(2, false);
    service.Report(2, FileEventCode::Finished);
    EXPECT_THAT(events, ElementsAre("1 failed down", "1 finished down", "2 finished down"));
}

TEST_F(FileManager, EachHolderAnnouncesItsOwnUploadAndAPeerCannotReplaceTheirFiles) {
    temp.Write(kGroupFolder + L"a.png", "ours");
    for (const BoardId board : {1, 2}) {
        files.AddLocalFile(board, kGroup, true, temp.Path(kGroupFolder), {});
        ASSERT_TRUE(files.SendFile(board, kGroup));
        service.Report(board, FileEventCode::LinkReady);
        service.Report(board, FileEventCode::Finished);
    }
    EXPECT_THAT(events, ElementsAre("1 link-1 7 99", "1 finished up", "2 link-2 7 99", "2 finished up"));

    // The peer's files for the same GUID must land in a folder of their own, or a.png would be
    // overwritten. Reads by GUID prefer the boards' own files as long as one local entry is left,
    // so removing board 1 changes nothing and removing board 2 uncovers "theirs".
    ASSERT_TRUE(Download(3, false));
    service.Deliver(3, 0, L"a.png", "theirs");
    files.RemoveBoardFiles(1);
    EXPECT_EQ(Load(L"a.png"), "ours");
    files.RemoveBoardFiles(2);
    EXPECT_EQ(Load(L"a.png"), "theirs");
}

TEST_F(FileManager, EverythingMayBeShutDownFromInsideANotification) {
    using enum FileEventCode;
    onEvent = [&] { files.Uninit(); };
    for (const auto event : {Failed, Finished, SubFileReady, Progress, LinkReady}) {
        events.clear();
        ASSERT_TRUE(files.Init(false, this, &host, Sessions(), &service, &setting));
        Download(1, false);
        Download(2, false);
        service.transfers.back().subFiles[0] = L"a.png";
        service.Report(service.transfers.back().id, event);
        // Two boards share the transfer, yet only one is told: after a callback the manager must
        // look again before it goes on to the next board, since Uninit has taken the records away.
        // The transfer must still be closed, and only once.
        EXPECT_EQ(events.size(), 1U);
        EXPECT_EQ(service.transfers.back().closeCount, 1);
    }
}

TEST_F(FileManager, AFileGoesWithItsLastUserAndADocumentWithItsBoard) {
    temp.Write(L"neighbour.png", "n");
    temp.Write(L"pasted.bmp", "p");
    temp.Write(L"pages\\1.png", "1");
    files.AddLocalFile(1, kGroup, true, temp.Path(), L"pasted.bmp");
    files.AddLocalDocFile(1, kOther, true, 1, temp.Path(L"pages"), {}, {}, {});
    files.AddLocalFile(1, NewGuid(), false, temp.Path(), L"neighbour.png");
    // kGroup gets two users and kOther one. The first RemoveFileUser and the RemoveFile leave
    // pasted.bmp for the second user, and it goes when that one is removed. kOther is a document's
    // group, so losing its user deletes nothing until board 1 closes.
    for (const GUID& guid : {kGroup, kGroup, kOther}) files.AddFileUser(guid);

    files.RemoveFileUser(kGroup);
    files.RemoveFile(kGroup);
    files.RemoveFileUser(kOther);
    EXPECT_EQ(temp.AllFiles().size(), 3U);
    files.RemoveFileUser(kGroup);
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"neighbour.png", L"pages\\1.png"));
    files.RemoveBoardFiles(1);
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"neighbour.png"));
    EXPECT_THAT(files.GetBoardFiles(1), IsEmpty());
}

TEST_F(FileManager, EntriesThatNameOneUploadShareOneCopyWhateverTheirGuids) {
    constexpr int kEntries = 300;
    std::vector<GUID> guids;
    for (int board = 1; board <= kEntries; ++board) {
        ASSERT_TRUE(Download(board, false, guids.emplace_back(NewGuid())));
    }
    EXPECT_EQ(service.transfers.size(), 1U) << "downloads started";
    service.Deliver(1, 0, L"a.png", "a");
    EXPECT_EQ(events.size(), size_t{kEntries});
    // One copy on disk, which each entry reads by its own GUID, and which lasts as long as one of them.
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"~zelo.tmp\\" + GuidToText(guids[0]) + L"\\a.png"));
    // Only board 300 is left, which did not start the transfer. The copy lies in the folder named
    // after the first GUID, and has to outlive that entry.
    for (int board = 1; board < kEntries; ++board) files.RemoveBoardFiles(board);
    EXPECT_EQ(service.At(1).closeCount, 0);
    const GlobalMemory data = files.LoadFileData(guids.back(), L"a.png", 0, 0);
    EXPECT_TRUE(data);
    files.RemoveBoardFiles(kEntries);
    EXPECT_EQ(service.At(1).closeCount, 1);
    EXPECT_THAT(temp.AllFiles(), IsEmpty());
}

// Of zeros, which a disk that keeps holes does not store.
bool MakeFileOfSize(const std::wstring& path, uint64_t bytes) {
    const KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    const LARGE_INTEGER size{.QuadPart = static_cast<LONGLONG>(bytes)};
    return SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

TEST_F(FileManager, AMeetingAsksNoMoreDownloadingEntriesOrBytesThanItsBound) {
    constexpr auto kBound = static_cast<BoardId>(CFileManager::kMaxDownloadingEntries);
    // As many entries as the bound that no board uses, as a member that wants to shut out the others'
    // pictures would send, leave a picture's entry its download.
    for (BoardId board = 1; board <= kBound; ++board) {
        ASSERT_TRUE(files.AddRemoteFile(100'000 + board, NewGuid(), false, 1, {"unused", 5, 6}));
    }
    // Board 2 takes the first place and boards 3 to kBound + 1 the rest, which makes kBound
    // entries. Board kBound + 2 is then the first that must wait, and a hostFileId of 0 is how a
    // waiting entry shows.
    ASSERT_TRUE(Download(2, false));
    EXPECT_EQ(service.transfers.size(), 1U);

    // Entries that share one copy each take its events, so each counts.
    for (BoardId board = 3; board <= kBound + 1; ++board) ASSERT_TRUE(Download(board, false, NewGuid()));
    // One past the bound is kept, and waits for room, as does one that a picture names only later.
    const GUID past = NewGuid();
    EXPECT_TRUE(Download(kBound + 2, false, past));
    EXPECT_EQ(files.FindFile(past)->hostFileId, 0U);
    EXPECT_TRUE(files.AddRemoteFile(kBound + 3, kOther, false, 1, {"there", 5, 6}));
    files.AddFileUser(kOther);
    EXPECT_EQ(files.FindFile(kOther)->hostFileId, 0U);
    // Each removal frees one place: the first goes to past, which began waiting before kOther, and
    // the second to kOther.
    files.RemoveBoardFiles(3);
    EXPECT_NE(files.FindFile(past)->hostFileId, 0U) << "the room goes to the entry that waited first";
    EXPECT_EQ(files.FindFile(kOther)->hostFileId, 0U);
    files.RemoveBoardFiles(4);
    EXPECT_NE(files.FindFile(kOther)->hostFileId, 0U);

    // A file that takes the meeting past its bytes ends its download, and further downloads wait.
    const std::wstring big = temp.Path(kGroupFolder + L"big.png");
    ASSERT_TRUE(MakeFileOfSize(big, CFileManager::kMaxDownloadBytes + 1));
    service.At(1).subFiles[0] = big;
    events.clear();
    service.Report(1, FileEventCode::SubFileReady, 0);
    // Boards 3 and 4 have gone and the two waiting entries have taken their places, so kBound
    // holders share the copy again.
    EXPECT_EQ(events.size(), size_t{kBound}) << "every holder is told that the download failed";
    EXPECT_EQ(events.front(), "2 failed down");
    EXPECT_EQ(service.At(1).closeCount, 1);
    // Frees a place among the entries, so that only the bytes still held by big.png can keep the
    // next download back.
    files.RemoveBoardFiles(5);
    host.trace.lines.clear();
    const size_t started = service.transfers.size();
    EXPECT_TRUE(Download(kBound + 4, false, NewGuid(), "elsewhere"));
    EXPECT_EQ(service.transfers.size(), started);
    EXPECT_THAT(host.trace.lines, ElementsAre(testing::HasSubstr(L"the meeting's downloads hold")));
}

TEST_F(FileManager, AnEntryThatNoBoardUsesCostsNoDiskAndNoDownloadUntilAPictureNamesIt) {
    // Each names an upload of its own, as a member that wants to fill this disk would.
    constexpr int kEntries = 10'000;
    std::vector<GUID> guids;
    const size_t walked = files.GetRecordsWalked();
    for (int board = 1; board <= kEntries; ++board) {
        ASSERT_TRUE(files.AddRemoteFile(board, guids.emplace_back(NewGuid()), false, 1,
                                        {std::to_string(board), 5, 6}));
    }
    // A manager that looked through its records for each entry would walk 50 million of them here.
    EXPECT_LT(files.GetRecordsWalked() - walked, size_t{kEntries});
    EXPECT_THAT(service.transfers, IsEmpty());
    EXPECT_FALSE(Exists(temp.Path(L"~zelo.tmp")));
    EXPECT_EQ(files.GetBoardFiles(77).size(), 1U) << "the entry is kept";
    EXPECT_FALSE(files.GetFilePath(guids[76], L"a.png")) << "and names no file before its download";

    // A picture that names one group starts its download, into the folder that the service expects.
    constexpr int kNamed = 4321;
    // Boards count from 1 and the vector from 0, so board 4321 has guids[4320], and its link is
    // "4321". The second user of the same GUID must not start a second transfer.
    const GUID& named = guids[kNamed - 1];
    files.AddFileUser(named);
    files.AddFileUser(named);
    ASSERT_EQ(service.transfers.size(), 1U);
    const std::wstring folder = temp.Path(L"~zelo.tmp\\" + GuidToText(named) + L"\\");
    EXPECT_EQ(std::tie(service.At(1).path, service.At(1).link), std::tie(folder, "4321"));
    EXPECT_TRUE(Exists(folder));
    service.Deliver(1, 0, L"a.png", "a");
    service.Report(1, FileEventCode::Finished);
    EXPECT_THAT(events, ElementsAre("4321 file 0 a.png", "4321 finished down"));
    EXPECT_EQ(files.GetFilePath(named, L"a.png"), folder + L"a.png");

    // A document's own group is used by its pages from the start.
    ASSERT_TRUE(files.AddRemoteFile(kEntries + 1, kGroup, true, 1, {"pages", 5, 6}));
    EXPECT_EQ(service.transfers.size(), 2U);
    files.RemoveBoardFiles(kEntries + 1);
    const size_t beforeClosing = files.GetRecordsWalked();
    for (int board = 1; board <= kEntries; ++board) files.RemoveBoardFiles(board);
    EXPECT_LE(files.GetRecordsWalked() - beforeClosing, size_t{kEntries}) << "each close walks its own alone";
    EXPECT_THAT(temp.AllFiles(), IsEmpty());
}

TEST_F(FileManager, ClosingABoardWalksOnlyItsOwnRecords) {
    constexpr int kOthers = 2'000;
    for (int board = 1; board <= kOthers; ++board) ASSERT_TRUE(Download(board, false, NewGuid(), "there"));
    ASSERT_TRUE(files.AddLocalFile(kOthers + 1, kGroup, false, temp.Path(), L"a.png"));
    ASSERT_TRUE(Download(kOthers + 1, false, kOther, "there"));
    const size_t walked = files.GetRecordsWalked();
    files.RemoveBoardFiles(kOthers + 1);
    // The board has two records, one local and one remote. The remote one shares a copy with 2000
    // others, and letting go of that copy must not walk through them.
    EXPECT_EQ(files.GetRecordsWalked() - walked, 2U);
    EXPECT_THAT(files.GetBoardFiles(kOthers + 1), IsEmpty());
    EXPECT_EQ(files.GetBoardFiles(kOthers).size(), 1U);
    EXPECT_EQ(service.OpenTransfers(), 1) << "the others still share the one download";
}

// However many entries a peer sends, a board takes 512 of the session's, as the relay keeps them. Its own
// files do not count, and an entry that goes makes room.
TEST_F(FileManager, ABoardTakesABoundedNumberOfThePeersEntries) {
    constexpr size_t kBound = 512;
    ASSERT_TRUE(files.AddLocalFile(1, kGroup, false, temp.Path(), L"a.png"));
    std::vector<GUID> taken;
    for (size_t i = 0; i < kBound; ++i) {
        ASSERT_TRUE(files.AddRemoteFile(1, taken.emplace_back(NewGuid()), false, 1, {"unused", 5, 6}));
    }
    const GUID refused = NewGuid();
    EXPECT_FALSE(files.AddRemoteFile(1, refused, false, 1, {"unused", 5, 6}));
    EXPECT_FALSE(files.FindFile(refused));
    EXPECT_EQ(files.GetBoardFiles(1).size(), kBound + 1);
    EXPECT_TRUE(files.AddRemoteFile(2, refused, false, 1, {"unused", 5, 6})) << "another board has room";

    files.RemoveFile(taken.front());
    EXPECT_TRUE(files.AddRemoteFile(1, refused, false, 1, {"unused", 5, 6}));
    // The place that RemoveFile freed has gone to refused, so the board is full again. The count
    // is per board: board 2 holds the same GUID without using up a place here.
    EXPECT_FALSE(files.AddRemoteFile(1, NewGuid(), false, 1, {"unused", 5, 6}));
    files.RemoveBoardFiles(1);
    EXPECT_TRUE(files.AddRemoteFile(1, NewGuid(), false, 1, {"unused", 5, 6}))
        << "a closed board counts none";
}

TEST_F(FileManager, AGroupThatNoBoardUsesWaitsForAPictureAndSharesTheCopyOfItsUpload) {
    ASSERT_TRUE(Download(1, false, kOther, "one upload"));
    service.Deliver(1, 0, L"a.png", "a");
    // Another GUID for the same upload, named by a picture only later: no second copy.
    ASSERT_TRUE(files.AddRemoteFile(2, kGroup, false, 1, {"one upload", 5, 6}));
    EXPECT_FALSE(files.GetFilePath(kGroup, L"a.png"));
    // The entry joins the copy that is already coming and can read a.png at once, yet gets no
    // event for it: its first is the finish. A board whose user was there before AddRemoteFile is
    // told of the earlier files.
    files.AddFileUser(kGroup);
    EXPECT_EQ(service.transfers.size(), 1U);
    EXPECT_EQ(Load(L"a.png"), "a");
    service.Report(1, FileEventCode::Finished);
    EXPECT_THAT(events, ElementsAre("1 file 0 a.png", "1 finished down", "2 finished down"));

    // When the service refuses the download, the entry stays, with no folder, for the next picture.
    service.refuses = true;
    ASSERT_TRUE(files.AddRemoteFile(3, NewGuid(), false, 1, {"refused", 5, 6}));
    const GUID refused = files.GetBoardFiles(3).at(0).guid;
    files.AddFileUser(refused);
    EXPECT_FALSE(Exists(temp.Path(L"~zelo.tmp\\" + GuidToText(refused))));
    service.refuses = false;
    files.AddFileUser(refused);
    EXPECT_NE(files.FindFile(refused)->hostFileId, 0U);
}

TEST_F(FileManager, ReadsOnlyBytesThatTheRecordStandsFor) {
    temp.Write(L"secret.txt", "secret");
    temp.Write(L"mine\\secret.txt", "secret");
    temp.Write(L"mine\\a.png", "0123456789");
    files.AddLocalFile(1, kGroup, false, temp.Path(L"mine"), L"a.png");
    EXPECT_EQ(Load(L"A.PNG"), "0123456789");
    // Bytes 5 to 9 end exactly at the length of 10. One more is refused whole, not shortened; size
    // 0 means the whole file only at offset 0; and 2 + 0xFFFFFFFF, which wraps to 1 in 32 bits,
    // must not pass for a short range.
    EXPECT_EQ(Load(L"a.png", 5, 5), "56789");
    EXPECT_EQ(Load(L"a.png", 5, 6), "nothing");
    EXPECT_EQ(Load(L"a.png", 1, 0), "nothing");
    EXPECT_EQ(Load(L"a.png", 2, 0xFFFFFFFF), "nothing");
    EXPECT_EQ(Load(L"secret.txt"), "nothing");
    EXPECT_FALSE(files.GetFilePath(kGroup, L"secret.txt"));

    files.RemoveFile(kGroup);
    // With no file name the record stands for the whole folder, so a name must not lead out of it,
    // be it by a parent step with either slash, by a device name, or by being empty.
    files.AddLocalFile(1, kGroup, false, temp.Path(L"mine"), {});
    for (const wchar_t* name : {L"..\\secret.txt", L"../secret.txt", L"NUL", L"..", L""}) {
        EXPECT_EQ(Load(name), "nothing") << name;
        EXPECT_FALSE(files.GetFilePath(kGroup, name)) << name;
    }
}

// A picture's reader may know nothing of the file beforehand, so its length is weighed as it is read.
TEST_F(FileManager, ReadsNoFileLongerThanAPictureMayBe) {
    files.AddLocalFile(1, kGroup, false, temp.Path(L"mine"), {});
    const std::wstring path = temp.Write(L"mine\\big.png", "");
    // The first size is one byte over the limit. The second has 1 in its low 32 bits, so a length
    // cut to 32 bits would look like a single byte. A read of 4 bytes still succeeds: the limit
    // falls on what is read, not on the file.
    for (const uint64_t bytes : {picture_cost::kMaxMemoryBytes + 1, (uint64_t{1} << 32) + 1}) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(MakeFileOfSize(path, bytes));
        EXPECT_FALSE(files.LoadFileData(kGroup, L"big.png", 0, 0));
        EXPECT_FALSE(files.LoadFileData(kGroup, L"big.png", 0, picture_cost::kMaxMemoryBytes + 1));
        EXPECT_EQ(Load(L"big.png", 3, 4), std::string(4, '\0'));
    }
    DeleteFileW(path.c_str());
}

// The bound is on what the meeting's downloads hold on this disk now, and a retry keeps to it too.
TEST_F(FileManager, DownloadsGiveTheirBytesBackWhenTheyGoAndARetryKeepsToTheBound) {
    const auto deliver = [&](uint64_t bytes) {
        const uint32_t id = service.transfers.back().id;
        const std::wstring path = service.At(id).path + L"big.png";
        ASSERT_TRUE(MakeFileOfSize(path, bytes));
        service.At(id).subFiles[0] = path;
        service.Report(id, FileEventCode::SubFileReady, 0);
    };
    // Each over half the bound, and each gone before the next comes.
    for (BoardId board = 1; board <= 3; ++board) {
        ASSERT_TRUE(Download(board, false, NewGuid(), "upload" + std::to_string(board)));
        // Two such files would pass the bound together, so boards 2 and 3 succeed only if the
        // bytes of the one before were given back.
        deliver(CFileManager::kMaxDownloadBytes / 2 + 1);
        EXPECT_EQ(events.back(), std::to_string(board) + " file 0 big.png");
        files.RemoveBoardFiles(board);
    }
    EXPECT_THAT(temp.AllFiles(), IsEmpty());

    ASSERT_TRUE(Download(4, false));
    service.Report(service.transfers.back().id, FileEventCode::Failed);
    ASSERT_TRUE(Download(5, false, kOther, "elsewhere"));
    // Exactly the bound is still accepted and leaves no room at all. The retry for boards 4 and 6
    // waits until board 5 goes, and then starts as one transfer.
    deliver(CFileManager::kMaxDownloadBytes);
    host.trace.lines.clear();
    const size_t started = service.transfers.size();
    EXPECT_TRUE(Download(6, false)) << "a retry of the failed download waits, with the bound held";
    EXPECT_EQ(service.transfers.size(), started);
    EXPECT_THAT(host.trace.lines, ElementsAre(testing::HasSubstr(L"No download starts")));
    files.RemoveBoardFiles(5);
    EXPECT_EQ(service.transfers.size(), started + 1) << "and starts when the room comes back";
}

// Each empty file still takes a record here and a cluster of the disk, so the meeting's files have a bound
// of their own, and a download that another one's files filled waits until they go.
TEST_F(FileManager, DownloadsStopAtTheMeetingsFilesAndTheNextWaitsForThemToGo) {
    ASSERT_TRUE(Download(1, false));
    for (uint32_t index = 0; index <= CFileManager::kMaxDownloadFiles; ++index) {
        // Nothing is written under these names, so the count of files is what ends the download,
        // not their bytes. The loop goes one past the bound: the last index brings the failure
        // instead of a file line.
        service.At(1).subFiles[index] = temp.Path(kGroupFolder + std::to_wstring(index) + L".png");
        service.Report(1, FileEventCode::SubFileReady, index);
    }
    EXPECT_EQ(events.size(), CFileManager::kMaxDownloadFiles + 1);
    EXPECT_EQ(events.back(), "1 failed down");
    EXPECT_EQ(service.At(1).closeCount, 1);
    EXPECT_THAT(host.trace.lines, Contains(testing::HasSubstr(L"files here")));

    EXPECT_TRUE(Download(2, false, kOther, "elsewhere"));
    EXPECT_EQ(service.transfers.size(), 1U) << "the next waits";
    files.RemoveBoardFiles(1);
    EXPECT_EQ(service.transfers.size(), 2U) << "and starts when the files go";
}

// The file service writes a whole file before it tells of it, so what downloads may still write counts too.
TEST_F(FileManager, ManyDownloadsAtOnceKeepToTheBoundAndTheRestStartAsTheFirstOnesEnd) {
    constexpr int kPictures = 10;
    constexpr int kAtOnce = 4;  // Of 256 MB each, the largest file the service brings, in 1 GB.
    std::vector<GUID> guids;
    for (int board = 1; board <= kPictures; ++board) {
        ASSERT_TRUE(Download(board, false, guids.emplace_back(NewGuid()), "upload" + std::to_string(board)))
            << "an honest picture is kept to wait its turn";
    }
    ASSERT_EQ(service.transfers.size(), size_t{kAtOnce});
    // Added while the others wait, a picture of an upload already coming shares it at once.
    ASSERT_TRUE(Download(kPictures + 1, false, NewGuid(), "upload1"));
    EXPECT_EQ(service.transfers.size(), size_t{kAtOnce});
    files.RemoveBoardFiles(kPictures);  // One that goes while it waits never starts.

    // Ended as they began, one of them failed: each end makes room for the next, in the order they came,
    // and the files that arrived hold some of it.
    for (uint32_t id = 1; id <= service.transfers.size(); ++id) {
        // Each end may start a waiting download and so lengthen the list; the loop reads its size
        // again each time and stops when nothing new has started.
        EXPECT_LE(service.OpenTransfers(), kAtOnce) << "before transfer " << id << " ends";
        EXPECT_EQ(service.At(id).link, "upload" + std::to_string(id));
        if (id == 2) {
            service.Report(id, FileEventCode::Failed);
            continue;
        }
        service.Deliver(id, 0, L"a.png", "a");
        service.Report(id, FileEventCode::Finished);
    }
    // Nine of the ten uploads: the picture of board 10 went while it waited, and the one of board
    // 11 shares "upload1".
    EXPECT_EQ(service.transfers.size(), size_t{kPictures - 1});
    EXPECT_EQ(std::ranges::count(events, "2 failed down"), 1);
    for (int board = 1; board <= kPictures + 1; ++board) {
        const int arrived = board == 2 || board == kPictures ? 0 : 1;
        EXPECT_EQ(std::ranges::count(events, std::to_string(board) + " file 0 a.png"), arrived) << board;
    }
}

// A download that finds its group's folder taken goes to a folder of another name, which every entry that
// shares it claims by that name, the one that the sweep of old folders reads.
TEST_F(FileManager, TheSweepOfOldFoldersLeavesEveryFolderThatADownloadHolds) {
    files.AddLocalFile(1, kGroup, true, GetFileGroupFolder(kGroup), {});
    temp.Write(kGroupFolder + L"ours.png", "ours");
    ASSERT_TRUE(Download(2, false, kGroup, "theirs"));
    service.Deliver(1, 0, L"theirs.png", "theirs");
    ASSERT_TRUE(Download(3, false, kOther, "theirs"));
    // The board that started the download leaves, so board 3 alone holds the folder, though the
    // download did not start under its GUID.
    files.RemoveBoardFiles(2);
    temp.Write(L"~zelo.tmp\\" + GuidToText(NewGuid()) + L"\\left.png", "left behind");

    // A date far ahead makes each folder old enough to go, so a claim is all that can keep one:
    // the folder with left.png has none, which leaves two files of three.
    const SYSTEMTIME farAhead{.wYear = 9000, .wMonth = 1, .wDay = 1};
    WBASELIB::DeleteOldEntries(GetModuleTempFolder(), 5, farAhead, FileGroupClaim::RemoveUnclaimedFolder);
    EXPECT_EQ(Load(L"ours.png"), "ours");
    EXPECT_TRUE(files.LoadFileData(kOther, L"theirs.png", 0, 0));
    EXPECT_EQ(temp.AllFiles().size(), 2U);
}

}  // namespace

// Another whiteboard would take an unclaimed folder for an unused one, and sweep it.
TEST_F(FileManager, AGroupWhoseFolderCannotBeClaimedIsRefusedWithATrace) {
    const std::wstring folder = GetFileGroupFolder(kGroup);
    // Named mutexes and events share one namespace, so while this mutex has the name no event can
    // be created under it, and the claim fails.
    const KernelHandle squatter(CreateMutexW(nullptr, FALSE, FileGroupClaim::NameOf(kGroup, folder).c_str()));
    ASSERT_TRUE(squatter.Get());

    EXPECT_FALSE(Download(1, true));
    EXPECT_FALSE(files.AddLocalFile(2, kGroup, true, folder, L"a.png"));
    EXPECT_FALSE(files.FindFile(kGroup));
    EXPECT_THAT(service.transfers, IsEmpty());
    EXPECT_FALSE(Exists(folder));
    EXPECT_THAT(host.trace.lines, ElementsAre(testing::HasSubstr(L"could not be claimed"),
                                              testing::HasSubstr(L"could not be claimed")));
}
