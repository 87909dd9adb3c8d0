#include <gmock/gmock.h>

#include <thread>

#include "host/meeting/meeting.h"
#include "host/system.h"
#include "support/temp_folder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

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

}  // namespace
