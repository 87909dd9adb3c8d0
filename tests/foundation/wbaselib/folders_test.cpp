#include "foundation/wbaselib/folders.h"

#include <gmock/gmock.h>

#include "classlib/file.h"
#include "support/temp_folder.h"

using namespace WBASELIB;
using namespace testing;

namespace {

SYSTEMTIME Date(WORD year, WORD month, WORD day) {
    return {.wYear = year, .wMonth = month, .wDay = day};
}

TEST(Folders, AreMadeAndRemovedAsWholeTrees) {
    const TempFolder temp;
    EXPECT_TRUE(CreateDirectoryTree(temp.Path(L"a\\b\\c\\")));
    EXPECT_TRUE(Exists(temp.Path(L"a\\b\\c")));
    const std::wstring file = temp.Write(L"a\\b\\file", "x");
    EXPECT_TRUE(CreateDirectoryTree(file));
    EXPECT_FALSE(CreateDirectoryTree(file + L"\\below"));
    EXPECT_FALSE(CreateDirectoryTree(L""));

    EXPECT_TRUE(DeleteDirectoryTree(temp.Path(L"a")));
    EXPECT_FALSE(Exists(temp.Path(L"a")));
}

TEST(Folders, EntryIsOldByTheCalendar) {
    const SYSTEMTIME today = Date(2020, 6, 10);
    for (const SYSTEMTIME& old : {Date(2020, 6, 4), Date(2020, 5, 31), Date(2019, 12, 31)}) {
        EXPECT_TRUE(IsOldEntry(old, today, 5)) << old.wMonth;
    }
    for (const SYSTEMTIME& recent :
         {Date(2020, 6, 5), Date(2020, 6, 30), Date(2020, 7, 1), Date(2021, 1, 1)}) {
        EXPECT_FALSE(IsOldEntry(recent, today, 5)) << recent.wMonth;
    }
}

TEST(Folders, OldEntriesGoButHiddenFoldersStay) {
    const TempFolder temp;
    for (const wchar_t* name : {L"file", L"group\\page", L"hidden\\page"}) temp.Write(name, "x");
    SetFileAttributesW(temp.Path(L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);

    DeleteOldEntries(temp.Path(), 5, Date(2000, 1, 1));
    EXPECT_THAT(temp.AllFiles(), SizeIs(3));
    DeleteOldEntries(temp.Path(), 5, Date(9000, 1, 1));
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"hidden\\page"));
    EXPECT_FALSE(DeleteDirectoryTree(temp.Path()));
}

TEST(Folders, FileInUseStaysAndTheRestGoes) {
    const TempFolder temp;
    for (const wchar_t* name : {L"a\\1", L"a\\2", L"b\\3"}) temp.Write(name, "x");
    const CFile busy = CFile::OpenForReading(temp.Path(L"a\\1"));
    DeleteOldEntries(temp.Path(), 5, Date(9000, 1, 1));
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"a\\1"));
}

}  // namespace
