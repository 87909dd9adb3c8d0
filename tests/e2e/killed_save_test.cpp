// No lost work: a process that dies in the middle of a save leaves the old file or the new one, whole.
#include <gmock/gmock.h>

#include <set>

#include "classlib/handles.h"
#include "foundation/paths.h"
#include "support/canvas.h"
#include "support/hosted_whiteboard.h"
#include "support/import_table.h"
#include "support/start_process.h"
#include "support/temp_folder.h"

namespace {

// Carries the format and the number of the fatal call to the child, as in "1 12". Without it the
// child's test skips itself.
constexpr wchar_t kOrderVariable[] = L"ZELO_KILLED_SAVE";
// A save that finishes ends with its number of calls, so this must be a number that no save
// reaches. It is 912,080.
constexpr DWORD kKilled = 0xDEAD0;
constexpr DWORD kChildLimitMs = 120000;
constexpr wchar_t kReportName[] = L"child.txt";

DWORD g_fileCalls = 0;
// Counted from 1 over all the replaced functions together. 0 lets the save finish, since the count
// is raised before it is compared.
DWORD g_fatalCall = 0;

// Puts itself between the DLL and one of the functions that it imports.
template <int Id, class Result, class... Arguments>
void CountCalls(HMODULE module, const char* name, Result(WINAPI* /*signature*/)(Arguments...)) {
    // One for each instantiation. FlushFileBuffers and CloseHandle have the same signature, so
    // without Id they would share this pointer and one would call the other.
    static Result(WINAPI * real)(Arguments...);
    struct Counted {
        static Result WINAPI Call(Arguments... arguments) {
            // The process dies before the real call is made, so with 5 as the fatal call just four
            // have been carried out.
            if (++g_fileCalls == g_fatalCall) TerminateProcess(GetCurrentProcess(), kKilled);
            return real(arguments...);
        }
    };
    real = ReplaceImport(module, L"kernel32.dll", name, &Counted::Call);
}

// The child process. It ends with the number of calls that the save took, unless one of them is fatal.
TEST(KilledSaveChild, DISABLED_Saves) {
    wchar_t order[32]{};
    if (!GetEnvironmentVariableW(kOrderVariable, order, std::size(order))) GTEST_SKIP();
    BoardSaveFormat format{};
    ASSERT_EQ(swscanf(order, L"%d %lu", reinterpret_cast<int*>(&format), &g_fatalCall), 2);

    TestMeeting meeting;
    HostedWhiteboard board(meeting);
    // What went wrong, for the parent to tell: the child's own output reaches no one.
    const auto fail = [&](const char* step) {
        std::string report = step;
        for (const std::wstring& line : board.host.trace.lines) report += ' ' + testing::PrintToString(line);
        const std::wstring path = GetUserTempFolder() + kReportName;
        const KernelHandle file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    };
    board.Start();
    // A fatal failure within Start only leaves Start, so it has to be asked for here.
    if (HasFatalFailure()) return fail("The whiteboard did not start.");
    const BoardId id = board->OpenDocument((GetUserTempFolder() + L"work.qrb").c_str());
    if (id == 0) return fail("The board did not open.");
    const HMODULE dll = board.module.Handle();
    // Replaced only now that the board is open, so that the count begins with the save.
    CountCalls<1>(dll, "CreateFileW", CreateFileW);
    CountCalls<2>(dll, "WriteFile", WriteFile);
    CountCalls<3>(dll, "FlushFileBuffers", FlushFileBuffers);
    CountCalls<4>(dll, "CloseHandle", CloseHandle);
    CountCalls<5>(dll, "MoveFileExW", MoveFileExW);
    CountCalls<6>(dll, "DeleteFileW", DeleteFileW);
    const HRESULT result = board->SaveBoard(id, format, (GetUserTempFolder() + L"target").c_str());
    if (result != S_OK) {
        g_fatalCall = 0;
        fail("The save failed.");
    }
    // Ends at once, so that closing the whiteboard adds no calls and the exit code is the count
    // and not the test's result. 0 stands for a failed save.
    TerminateProcess(GetCurrentProcess(), result == S_OK ? g_fileCalls : 0);
}

DWORD SaveInChild(BoardSaveFormat format, DWORD fatalCall) {
    const std::wstring order = std::to_wstring(static_cast<int>(format)) + L' ' + std::to_wstring(fatalCall);
    SetEnvironmentVariableW(kOrderVariable, order.c_str());
    // Or the child would run its one test only in one shard. This process has chosen its tests already.
    SetEnvironmentVariableW(L"GTEST_TOTAL_SHARDS", nullptr);
    SetEnvironmentVariableW(L"GTEST_SHARD_INDEX", nullptr);

    wchar_t program[MAX_PATH]{};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring line =
        L"child --gtest_filter=KilledSaveChild.* --gtest_also_run_disabled_tests --gtest_brief=1";
    STARTUPINFOW startup{.cb = sizeof(startup)};
    PROCESS_INFORMATION started{};
    // Only a child that fails writes a report, so an old one must not be left to be taken for this
    // child's.
    DeleteFileW((GetUserTempFolder() + kReportName).c_str());
    const bool created = StartProcess(program, line, false, 0, startup, started);
    SetEnvironmentVariableW(kOrderVariable, nullptr);
    if (!created) ADD_FAILURE() << "No child could be started, error " << GetLastError();
    const KernelHandle thread(started.hThread);
    const KernelHandle process(started.hProcess);
    if (WaitForSingleObject(process, kChildLimitMs) != WAIT_OBJECT_0) TerminateProcess(process, 0);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    const std::string report = ReadBytes(GetUserTempFolder() + kReportName);
    if (!report.empty()) ADD_FAILURE() << report;
    return code;
}

// All of the calls that open and that finish a save, and some of the many writes between.
std::set<DWORD> FatalCallsAmong(DWORD count) {
    std::set<DWORD> calls;
    // For a count of 70 these are 1 to 7, then 11, 21 and so on to 61, and 64 to 70. The set drops
    // duplicates. With fewer than 7 calls some numbers would fall outside the save.
    for (DWORD i = 0; i < 7; ++i) calls.insert({1 + i, 1 + count * i / 7, count - i});
    return calls;
}

TEST(KilledSave, LeavesTheOldFileOrTheNewOneWhole) {
    const TempFolder temp;
    {
        // In a block of its own, so that this whiteboard is gone before the children open
        // work.qrb.
        TestMeeting meeting;
        HostedWhiteboard board(meeting);
        board.Start();
        Canvas({400, 300}, kRed).Save(temp.Path(L"plan.bmp"));
        const BoardId id = board->OpenDocument(temp.Path(L"plan.bmp").c_str());
        board.Drag({{200, 200}, {300, 250}, {400, 200}});
        ASSERT_EQ(board->SaveBoard(id, BoardSaveFormat::Qrb, temp.Path(L"work.qrb").c_str()), S_OK);
    }

    const std::string before = "Last week's work";
    for (const BoardSaveFormat format : {BoardSaveFormat::Qrb, BoardSaveFormat::Tiff}) {
        // A run that nobody stops gives both the number of calls and the finished file to compare
        // with.
        const DWORD count = SaveInChild(format, 0);
        ASSERT_GT(count, 7U);
        const std::string after = ReadBytes(temp.Path(L"target"));
        ASSERT_GT(after.size(), 400U * 300);

        std::set<size_t> sizesLeft;
        for (const DWORD call : FatalCallsAmong(count)) {
            SCOPED_TRACE(testing::Message()
                         << "format " << static_cast<int>(format) << ", call " << call << " of " << count);
            // The child before may have put the new file in place, so the old one is written again
            // each time.
            const std::wstring target = temp.Write(L"target", before);
            ASSERT_EQ(SaveInChild(format, call), kKilled);
            const std::string left = ReadBytes(target);
            // This relies on the same board being saved to the same bytes each time.
            EXPECT_TRUE(left == before || left == after) << left.size() << " bytes are left";
            sizesLeft.insert(left.size());
        }
        // Both outcomes must have occurred, or the fatal calls would all have fallen on one side
        // of the replacement. The set is sorted, and the 16 bytes of the old file come before the
        // more than 120,000 of the new.
        EXPECT_THAT(sizesLeft, testing::ElementsAre(before.size(), after.size()));
    }
}

}  // namespace
