#include "host/meeting/file_service.h"

#include <gmock/gmock.h>

#include <functional>

#include "classlib/file.h"
#include "support/linux_program.h"
#include "support/pump.h"
#include "support/temp_folder.h"

namespace {

using testing::ElementsAre;

class FileServiceTest : public testing::Test {
protected:
    FileServiceTest() {
        // Created in the body, when the members that Note uses already exist. The target below
        // needs the handle that this makes.
        window.Create(L"TestFiles", L"");
        target = {.kind = StatusNotifyTarget::Kind::Window,
                  .window = window.GetSafeHwnd(),
                  .message = WM_FILEMANAGER_NOTIFY};
    }

    // The codes, with the index and name of each file that is reported.
    std::vector<std::wstring> EventsToTheEnd() {
        // Only the last event is looked at, and one with file details never equals a bare code, so
        // the wait ends on 4098 or 4097 alone.
        EXPECT_TRUE(PumpUntil(
            [this] { return !events.empty() && (events.back() == L"4098" || events.back() == L"4097"); }));
        // Leaves the list empty for the next transfer of the same test. With the old end code
        // still in it, the next wait would be over at once.
        return std::exchange(events, {});
    }

    // Runs onEvent first, so that a test can act while the transfer stands at this event. For 4099
    // both words of detail are used to look up the file, and the high word is the index shown:
    // with 1 there, the text may read "4099 1 peer\页10.png". If the lookup fails, the bare code
    // stays and the comparison shows it.
    LRESULT Note(WPARAM code, LPARAM detail) {
        if (onEvent) onEvent(code);
        events.push_back(std::to_wstring(code));
        SubFileInfo file{};
        if (code == 4099 && service->GetSubFileInfo(LOWORD(detail), HIWORD(detail), &file) == S_OK) {
            events.back() += L' ' + std::to_wstring(HIWORD(detail)) + L' ' + (file.path + temp.Path().size());
        }
        return 0;
    }

    uint32_t Download(const char* link) {
        return service->DownloadFile(&GUID_NULL, 0, 0, link, temp.Path(L"peer\\").c_str(), 0, 1, &target);
    }

    // Declared first and so destroyed last: the folder outlives the service that works in it.
    TempFolder temp;
    ComPtr<FileService> service = MakeCom<FileService>(temp.Path(L"store"));
    CNotifyWindow window{WM_FILEMANAGER_NOTIFY,
                         [this](WPARAM code, LPARAM detail) { return Note(code, detail); }};
    StatusNotifyTarget target{};
    std::vector<std::wstring> events;
    std::function<void(WPARAM code)> onEvent;
};

// Of 4 GB, which the disk does not hold: its length is all that is written.
void WriteHugeFile(const std::wstring& path) {
    const KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // This is 4294967296, one more than 32 bits can hold, so a length cut to 32 bits would read as
    // 0. LONGLONG keeps the shift itself from overflowing an int.
    const LARGE_INTEGER size{.QuadPart = LONGLONG{4} << 30};
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
}

TEST_F(FileServiceTest, AGroupTravelsByItsLinkAndArrivesInPageOrder) {
    // Page 10 is written first and also sorts first as plain text, since '1' comes before '2'. An
    // order by the number in the name is what gives 页2 index 0.
    temp.Write(L"own\\页10.png", "ten");
    temp.Write(L"own\\页2.png", "two");
    const uint32_t upload = service->UploadFile(&GUID_NULL, temp.Path(L"own\\").c_str(), 0, &target);
    EXPECT_THAT(EventsToTheEnd(), ElementsAre(L"4101", L"4101", L"4112", L"4098"));

    char link[512]{};
    uint32_t checkCode = 0;
    uint16_t appId = 0;
    ASSERT_EQ(service->GetFileLink(upload, &checkCode, &appId, link, sizeof(link)), S_OK);
    // The link is taken while the upload is open, and the download below shows that it still works
    // after the close.
    service->CloseFile(upload);
    EXPECT_FALSE(service->IsBusy());

    ASSERT_NE(Download(link), 0u);
    EXPECT_THAT(EventsToTheEnd(),
                ElementsAre(L"4101", L"4099 0 peer\\页2.png", L"4101", L"4099 1 peer\\页10.png", L"4098"));
    EXPECT_EQ(ReadBytes(temp.Path(L"peer\\页10.png")), "ten");
}

TEST_F(FileServiceTest, ALinkCannotReachOutsideTheStore) {
    temp.Write(L"secret\\diary.txt", "mine");
    // Makes the store exist, so that ..\secret leads from it to a folder that is really there.
    temp.Write(L"store\\placeholder", "");
    // The long link has 32 characters, like the links of the stored groups in other tests, so its
    // length alone does not give it away: 9 for ..\secret, 22 for eleven pairs of \. and 1 for the
    // last backslash.
    for (const char* link :
         {"..\\secret", "../secret", "..\\secret\\.\\.\\.\\.\\.\\.\\.\\.\\.\\.\\.\\", "C:\\", ".", ""}) {
        EXPECT_EQ(Download(link), 0u) << link;
    }
}

TEST_F(FileServiceTest, ATransferWithoutItsLinkPathFolderOrTargetIsRefused) {
    const std::string link(32, '0');
    const std::wstring folder = temp.Path(L"peer\\");
    EXPECT_EQ(Download(nullptr), 0u);
    EXPECT_EQ(service->DownloadFile(&GUID_NULL, 0, 0, link.c_str(), nullptr, 0, 1, &target), 0u);
    EXPECT_EQ(service->DownloadFile(&GUID_NULL, 0, 0, link.c_str(), folder.c_str(), 0, 1, nullptr), 0u);
    EXPECT_EQ(service->UploadFile(&GUID_NULL, nullptr, 0, &target), 0u);
    EXPECT_EQ(service->UploadFile(&GUID_NULL, temp.Path(L"a.png").c_str(), 0, nullptr), 0u);
    EXPECT_EQ(service->UploadDocument(nullptr, temp.Path(L"a.png").c_str(), 0, &target), 0u);
}

TEST_F(FileServiceTest, WhatIsMissingFails) {
    // A missing file shows as an end event, 4097, with no 4101 before it.
    service->UploadFile(&GUID_NULL, temp.Path(L"gone.png").c_str(), 0, &target);
    EXPECT_THAT(EventsToTheEnd(), ElementsAre(L"4097"));
    Download("0123456789abcdef0123456789abcdef");
    EXPECT_THAT(EventsToTheEnd(), ElementsAre(L"4097"));
}

TEST_F(FileServiceTest, AHugeFileIsNotCopiedWhetherItWasThereOrCameInTheMiddleOfTheCopy) {
    constexpr char kLink[] = "0123456789abcdef0123456789abcdef";
    const std::wstring group = L"store\\0123456789abcdef0123456789abcdef\\";
    temp.Write(group + L"1.png", "one");
    WriteHugeFile(temp.Path(group + L"2.png"));
    Download(kLink);
    EXPECT_THAT(EventsToTheEnd(), ElementsAre(L"4101", L"4099 0 peer\\1.png", L"4097"));
    EXPECT_FALSE(Exists(temp.Path(L"peer\\2.png")));

    // Replaced once the first file has come.
    temp.Write(group + L"2.png", "two");
    // 2.png is small when the download starts and grows to 4 GB while the event for 1.png is being
    // handled. A size checked only at the start would let it through.
    onEvent = [&](WPARAM code) {
        if (code == 4099) WriteHugeFile(temp.Path(group + L"2.png"));
    };
    Download(kLink);
    EXPECT_THAT(EventsToTheEnd(), ElementsAre(L"4101", L"4099 0 peer\\1.png", L"4097"));
    EXPECT_FALSE(Exists(temp.Path(L"peer\\2.png")));
}

// What was asked of the window after the copy began is answered before the copy ends.
TEST_F(FileServiceTest, ALargeFileIsCopiedAPieceATurn) {
    constexpr char kLink[] = "0123456789abcdef0123456789abcdef";
    const std::string bytes(8 << 20, 'x');
    temp.Write(L"store\\0123456789abcdef0123456789abcdef\\big.png", bytes);
    // Stays empty if the probe never runs, which differs from a probe that found no file yet and
    // noted 0.
    std::optional<uint64_t> copiedThen;
    CNotifyWindow probe{WM_APP, [&](WPARAM, LPARAM) {
                            copiedThen = SizeOnDisk(temp.Path(L"peer\\big.png")).value_or(0);
                            return LRESULT{0};
                        }};
    probe.Create(L"TestProbe", L"");
    Download(kLink);
    // Queued behind whatever the copy has posted by the time Download returns. A copy made in one
    // turn would show all 8388608 bytes to the probe and fail the comparison below.
    PostMessageW(probe.GetSafeHwnd(), WM_APP, 0, 0);
    EXPECT_THAT(EventsToTheEnd(), ElementsAre(L"4101", L"4099 0 peer\\big.png", L"4098"));
    ASSERT_TRUE(copiedThen);
    EXPECT_LT(*copiedThen, bytes.size());
    EXPECT_EQ(ReadBytes(temp.Path(L"peer\\big.png")), bytes);
}

// A member on this machine may change a file of its upload while another member's copy of it is under way,
// past the share modes of the copy's handle. What arrives is whole or nothing, and no longer than the file
// was when the copy began.
TEST_F(FileServiceTest, AFileChangedInTheMiddleOfItsCopyArrivesAsItWasOrNotAtAll) {
    constexpr char kLink[] = "0123456789abcdef0123456789abcdef";
    const std::wstring source = temp.Path(L"store\\0123456789abcdef0123456789abcdef\\big.png");
    const std::string bytes(8 << 20, 'x');
    struct Case {
        std::vector<std::string> change;  // Run with the source's path last.
        const wchar_t* end;
        bool arrives;
    };
    // Grown to 4 GB, the source still yields the 8 MB it began with. Cut to 1 MB, it no longer
    // can, and the copy ends with 4097. Replaced by name, the old file lives on behind the handle
    // that is open on it. For sh, the path added last becomes $0.
    for (const Case& row :
         {Case{{"truncate", "-s", "4G"}, L"4098", true}, Case{{"truncate", "-s", "1M"}, L"4097", false},
          Case{{"sh", "-c", "printf other > \"$0.new\" && mv \"$0.new\" \"$0\""}, L"4098", true}}) {
        SCOPED_TRACE(row.change.front());
        temp.Write(L"store\\0123456789abcdef0123456789abcdef\\big.png", bytes);
        std::optional<uint64_t> copiedThen;
        CNotifyWindow probe{WM_APP, [&](WPARAM, LPARAM) {
                                copiedThen = SizeOnDisk(temp.Path(L"peer\\big.png")).value_or(0);
                                std::vector<std::string> command = row.change;
                                command.push_back(LinuxPath(source));
                                RunLinuxProgram(command);
                                return LRESULT{0};
                            }};
        probe.Create(L"TestProbe", L"");
        Download(kLink);
        PostMessageW(probe.GetSafeHwnd(), WM_APP, 0, 0);
        const std::vector<std::wstring> seen = EventsToTheEnd();
        ASSERT_TRUE(copiedThen);
        // Shows that the change fell within the copy. Otherwise the rows that arrive could pass
        // with a change made after the end.
        EXPECT_LT(*copiedThen, bytes.size()) << "changed in the middle";
        EXPECT_EQ(seen.back(), row.end);
        EXPECT_EQ(ReadBytes(temp.Path(L"peer\\big.png")) == bytes, row.arrives);
        EXPECT_EQ(Exists(temp.Path(L"peer\\big.png")), row.arrives);
        // A copy left by one row could break the check of the next that nothing arrived.
        DeleteFileW(temp.Path(L"peer\\big.png").c_str());
        DeleteFileW(source.c_str());
    }
}

}  // namespace
