#include "foundation/file_group_claim.h"

#include <gmock/gmock.h>

#include <atomic>
#include <string_view>
#include <thread>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/wbaselib/fnv_hash.h"
#include "foundation/wbaselib/folders.h"
#include "multiboard/file_manager.h"
#include "support/temp_folder.h"

namespace {

constexpr GUID kGroup = {0xAAAAAAAA, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
const std::wstring kFolder = L"C:\\Users\\Me\\Temp\\~zelo.tmp\\{AAAAAAAA-0001-0002-0304-05060708090A}\\";
// FNV-1a of the folder in lower case, as UTF-16LE, worked out apart from this code.
const std::wstring kName = L"Local\\ZELO.Files.{AAAAAAAA-0001-0002-0304-05060708090A}8B176D170BD210B9";

uint64_t HashOf(std::string_view text) {
    return WBASELIB::FnvHash({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// The published test vectors of 64-bit FNV-1a.
TEST(FnvHash, GivesThePublishedValues) {
    EXPECT_EQ(HashOf(""), 0xCBF29CE484222325u);
    EXPECT_EQ(HashOf("a"), 0xAF63DC4C8601EC8Cu);
    EXPECT_EQ(HashOf("foobar"), 0x85944171F73967E8u);
}

// Whiteboards of the 32- and the 64-bit build, and of other versions, must see one another's claims.
TEST(FileGroupClaim, IsKnownByANameThatNoBuildChanges) {
    EXPECT_EQ(FileGroupClaim::NameOf(kGroup, kFolder), kName);
    std::wstring upper = kFolder;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    EXPECT_EQ(FileGroupClaim::NameOf(kGroup, upper), kName);

    const std::optional<FileGroupClaim> claim = FileGroupClaim::Make(kGroup, kFolder);
    ASSERT_TRUE(claim);
    EXPECT_TRUE(KernelHandle(OpenEventW(SYNCHRONIZE, FALSE, kName.c_str())).Get());
    EXPECT_TRUE(FileGroupClaim::Exists(kGroup, upper));
}

TEST(FileGroupClaim, ThatCannotBeMadeKnownIsNone) {
    // Another kind of object that has the name keeps the claim's event from being made.
    const KernelHandle squatter(CreateMutexW(nullptr, FALSE, kName.c_str()));
    ASSERT_TRUE(squatter.Get());
    EXPECT_FALSE(FileGroupClaim::Make(kGroup, kFolder));
    EXPECT_FALSE(FileGroupClaim::Exists(kGroup, kFolder));
}

// Another whiteboard, in a thread here, claims the group's folder the moment a board lets go of it. Its claim
// must start before the folder is removed, which then stays, or after: one that overlaps the removal loses
// what it writes there.
TEST(FileGroupClaim, ANewClaimStartsOnlyOnceTheFolderGivenUpIsGone) {
    constexpr int kRounds = 10;
    constexpr size_t kFilesGivenUp = 100;
    const TempFolder temp;
    const std::wstring folder = GetFileGroupFolder(kGroup);
    int overlapped = 0;  // Rounds in which the new claim stood while the folder was being removed.
    int lost = 0;        // Rounds in which the new claim's file went.
    for (int round = 0; round < kRounds; ++round) {
        CFileManager files;
        ASSERT_TRUE(files.AddLocalFile(1, kGroup, true, folder, L""));
        for (size_t i = 0; i < kFilesGivenUp; ++i)
            temp.Write(L"~zelo.tmp\\" + GuidToText(kGroup) + L"\\page" + std::to_wstring(i) + L".png", "old");
        std::atomic<bool> written = false;
        std::atomic<bool> checked = false;
        std::thread other([&] {
            while (FileGroupClaim::Exists(kGroup, folder)) std::this_thread::yield();
            const std::optional<FileGroupClaim> claim = FileGroupClaim::Make(kGroup, folder);
            // All of them: the board had not given the folder up yet, and keeps it for this claim.
            const size_t found = WBASELIB::ListFolder(folder).size();
            if (found != 0 && found != kFilesGivenUp) ++overlapped;
            WBASELIB::CreateDirectoryTree(folder);
            temp.Write(L"~zelo.tmp\\" + GuidToText(kGroup) + L"\\mine.png", "new");
            written = true;
            while (!checked) std::this_thread::yield();
        });
        files.RemoveFile(kGroup);
        while (!written) std::this_thread::yield();
        if (!Exists(folder + L"mine.png")) ++lost;
        checked = true;
        other.join();
        WBASELIB::DeleteDirectoryTree(folder);
    }
    EXPECT_EQ(overlapped, 0);
    EXPECT_EQ(lost, 0);
}

// What the whiteboard's unload runs, on a day long after every folder here was made.
void SweepOldFolders() {
    const SYSTEMTIME farAhead{.wYear = 9000, .wMonth = 1, .wDay = 1};
    WBASELIB::DeleteOldEntries(GetModuleTempFolder(), 5, farAhead, FileGroupClaim::RemoveUnclaimedFolder);
}

// A claim is a named object of the session, which a sweep sees whichever process or thread holds it: here
// another thread holds one, and a file manager of this one the other.
TEST(FileGroupClaim, KeepsAnOldFolderFromTheSweepOfOldFolders) {
    const TempFolder temp;
    const GUID heldElsewhere = NewGuid();
    const GUID heldHere = NewGuid();
    const GUID leftBehind = NewGuid();
    for (const GUID& group : {heldElsewhere, heldHere, leftBehind})
        temp.Write(L"~zelo.tmp\\" + GuidToText(group) + L"\\page.png", "x");
    temp.Write(L"~zelo.tmp\\not a group\\page.png", "x");

    std::atomic<bool> claimed = false;
    std::atomic<bool> swept = false;
    std::thread other([&] {
        const std::optional<FileGroupClaim> claim =
            FileGroupClaim::Make(heldElsewhere, GetFileGroupFolder(heldElsewhere));
        claimed = true;
        while (!swept) std::this_thread::yield();
    });
    while (!claimed) std::this_thread::yield();
    CFileManager files;
    ASSERT_TRUE(files.AddLocalFile(1, heldHere, true, GetFileGroupFolder(heldHere), L""));

    SweepOldFolders();
    swept = true;
    other.join();
    EXPECT_THAT(temp.AllFiles(),
                testing::UnorderedElementsAre(L"~zelo.tmp\\" + GuidToText(heldElsewhere) + L"\\page.png",
                                              L"~zelo.tmp\\" + GuidToText(heldHere) + L"\\page.png"));
    files.RemoveBoardFiles(1);
    SweepOldFolders();
    EXPECT_THAT(temp.AllFiles(), testing::IsEmpty()) << "a claim given up leaves the folder to the sweep";
}

}  // namespace
