#include <gtest/gtest.h>

#include <new>

#include "multiboard/file_manager.h"
#include "support/checked/guard_allocator.h"
#include "support/temp_folder.h"

namespace {

constexpr GUID kGroup = {0xAAAAAAAA, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
constexpr BoardId kBoard = 1;

// Whichever allocation fails, a record is kept whole or not at all: findable by its board and by its
// group, or gone so that it can be added again, once.
TEST(FileManagerOutOfMemory, AnAddThatFailsLeavesNoRecordBehind) {
    for (uint64_t served = 0; served < 40; ++served) {
        SCOPED_TRACE(served);
        const TempFolder temp;
        CFileManager files;
        ASSERT_TRUE(files.Init(true, nullptr, nullptr, nullptr, nullptr, nullptr));
        FailAllocationAfter(served);
        bool added = false;
        try {
            added = files.AddLocalFile(kBoard, kGroup, false, temp.Path(), L"a.png");
        } catch (const std::bad_alloc&) {
        }
        FailAllocationAfter(kNoFailedAllocation);
        const bool found = files.FindFile(kGroup).has_value();
        EXPECT_EQ(files.GetBoardFiles(kBoard).size(), found ? 1U : 0U);
        EXPECT_EQ(files.AddLocalFile(kBoard, kGroup, false, temp.Path(), L"a.png"), !found);
        EXPECT_TRUE(found || !added);

        const size_t walked = files.GetRecordsWalked();
        files.Uninit();
        EXPECT_EQ(files.GetRecordsWalked() - walked, 1U) << "one record in all";
    }
}

}  // namespace
