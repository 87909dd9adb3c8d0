#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "host/meeting/meeting.h"
#include "host/system.h"
#include "support/temp_folder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Takes the folder's lock as a claim's start does, and lets go of it at once.
bool TookLock(const std::wstring& folder) {
    CreateDirectoryW(folder.c_str(), nullptr);
    return static_cast<bool>(
        KernelHandle(CreateFileW((folder + L"\\owner.lock").c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

size_t CountAllButLock(const std::wstring& folder) {
    std::error_code error;
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename() != L"owner.lock") ++count;
    return count;
}

TEST(FolderClaim, OnlyFoldersWhoseProcessHasEndedAreClearedAway) {
    const TempFolder temp;
    {
        const FolderClaim running(temp.Path(L"zelo-member-1"));
        temp.Write(L"zelo-member-1\\board.png", "in use");
        // What a killed process leaves: its lock, which nobody holds any longer.
        for (const std::wstring folder : {L"zelo-store-2", L"zelo-member-3"}) {
            temp.Write(folder + L"\\owner.lock", "");
            temp.Write(folder + L"\\0123\\page1.png", "left behind");
        }
        temp.Write(L"zelo-member-4\\unclaimed.txt", "");
        temp.Write(L"someone else's\\owner.lock", "");

        RemoveAbandonedFolders(temp.Path());
        EXPECT_THAT(temp.AllFiles(),
                    ElementsAre(L"someone else's\\owner.lock", L"zelo-member-1\\board.png",
                                L"zelo-member-1\\owner.lock", L"zelo-member-4\\unclaimed.txt"));
    }
    RemoveFolder(temp.Path(L"zelo-member-4"));
    RemoveFolder(temp.Path(L"someone else's"));
    EXPECT_THAT(temp.AllFiles(), IsEmpty());
}

TEST(FolderClaim, AFolderThatAnEndedProcessLeftStartsEmptyForItsNextOwner) {
    const TempFolder temp;
    temp.Write(L"zelo-member-5\\owner.lock", "");
    temp.Write(L"zelo-member-5\\0123\\page1.png", "left behind");
    temp.Write(L"zelo-member-5\\board.qrb", "left behind");
    {
        const FolderClaim claim(temp.Path(L"zelo-member-5"));
        EXPECT_THAT(temp.AllFiles(), ElementsAre(L"zelo-member-5\\owner.lock"));
        temp.Write(L"zelo-member-5\\board.qrb", "its own");
        // One that is held keeps what is in it, and a second claim on it fails.
        EXPECT_THROW(FolderClaim(temp.Path(L"zelo-member-5")), HostFailure);
        EXPECT_THAT(temp.AllFiles(), ElementsAre(L"zelo-member-5\\board.qrb", L"zelo-member-5\\owner.lock"));
    }
}

TEST(FolderClaim, AClaimThatMeetsASweepWaitsForItAndThenHoldsItsLock) {
    const TempFolder temp;
    temp.Write(L"zelo-member-6\\owner.lock", "");
    temp.Write(L"zelo-member-6\\0123\\page1.png", "left behind");
    // Taken as a sweep takes it, and let go once the sweep is through.
    const std::wstring lockPath = temp.Path(L"zelo-member-6\\owner.lock");
    KernelHandle sweep(CreateFileW(lockPath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_TRUE(sweep);
    std::thread sweeper([&sweep, folder = temp.Path(L"zelo-member-6")] {
        Sleep(300);
        RemoveFolder(folder + L"\\0123");
        sweep = {};
        RemoveDirectoryW(folder.c_str());
    });
    {
        const FolderClaim claim(temp.Path(L"zelo-member-6"));
        sweeper.join();
        const KernelHandle other(CreateFileW(lockPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_FALSE(other) << "the claim goes on without its lock";
        EXPECT_THAT(temp.AllFiles(), ElementsAre(L"zelo-member-6\\owner.lock"));
    }
    EXPECT_THAT(temp.AllFiles(), IsEmpty());
}

// A claim that starts the moment the one before it has let go of the folder must find nothing of that
// one's, and keep what it writes there while the one before ends.
TEST(FolderClaim, TheNextClaimStartsOnlyOnceTheFolderIsEmptyAndKeepsItsFiles) {
    constexpr int kRounds = 10;
    constexpr int kFilesBefore = 100;
    const TempFolder temp;
    const std::wstring folder = temp.Path(L"zelo-member-7");
    int leftBehind = 0;  // Rounds in which the lock was free while files of the claim before still stood.
    int lost = 0;        // Rounds in which the next claim's file went.
    for (int round = 0; round < kRounds; ++round) {
        auto before = std::make_unique<FolderClaim>(folder);
        for (int i = 0; i < kFilesBefore; ++i)
            temp.Write(L"zelo-member-7\\" + std::to_wstring(i) + L"\\page.png", "before");
        std::atomic<bool> waiting = false;
        std::atomic<bool> written = false;
        std::atomic<bool> checked = false;
        std::atomic<bool> claimed = false;
        std::thread next([&] {
            waiting = true;
            while (!TookLock(folder)) std::this_thread::yield();
            // A claim made now would be cleared as the other's files are, and have its own cleared with them.
            if (CountAllButLock(folder) > 0) {
                ++leftBehind;
                written = true;
                return;
            }
            try {
                const FolderClaim claim(folder);
                temp.Write(L"zelo-member-7\\mine.png", "next");
                claimed = true;
                written = true;
                while (!checked) std::this_thread::yield();
            } catch (const HostFailure&) {
                ++lost;
                written = true;
            }
        });
        while (!waiting) std::this_thread::yield();
        before.reset();
        while (!written) std::this_thread::yield();
        if (claimed && !Exists(folder + L"\\mine.png")) ++lost;
        checked = true;
        next.join();
    }
    EXPECT_EQ(leftBehind, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_THAT(temp.AllFiles(), IsEmpty());
}

}  // namespace
