#include <gmock/gmock.h>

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
        // One that is held keeps what is in it.
        const FolderClaim again(temp.Path(L"zelo-member-5"));
        EXPECT_THAT(temp.AllFiles(), ElementsAre(L"zelo-member-5\\board.qrb", L"zelo-member-5\\owner.lock"));
    }
}

}  // namespace
