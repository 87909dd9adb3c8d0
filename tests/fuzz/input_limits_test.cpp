// The watchdog flags a bounded step that takes over a second of processor time, and nothing that keeps to
// its bounds. A finding ends the process, so each case runs in a child of its own.
#include "fuzz/input_limits.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/handles.h"
#include "support/start_process.h"
#include "support/temp_folder.h"

namespace {

constexpr wchar_t kCaseVariable[] = L"ZELO_WATCHDOG_CASE";
constexpr DWORD kChildLimitMs = 120'000;

struct SpunStep {
    const char* name;
    bool bounded;
    double seconds;
};

struct Case {
    std::vector<SpunStep> steps;
    const char* finding;  // Or none.
};

// The whole input stays under its own bound in each, so that only a step's bound can be crossed.
const Case kCases[] = {
    {{{"opening", false, 0.3}, {"painting", true, 1.5}}, "Finding: too much time while painting"},
    // Each bounded step has a second of its own, and an unbounded one has none to keep to.
    {{{"opening", true, 0.6}, {"painting", true, 0.6}, {"dragging", false, 1.5}}, nullptr},
};

// Busy for that much of the processor time that the watchdog counts, however long the machine makes it take.
void Spin(double seconds) {
    for (const double end = ProcessorSeconds() + seconds; ProcessorSeconds() < end;) {
    }
}

// What the child printed.
std::string RunCase(size_t index) {
    SetEnvironmentVariableW(kCaseVariable, std::to_wstring(index).c_str());
    // Or the child would run its one test only in one shard.
    SetEnvironmentVariableW(L"GTEST_TOTAL_SHARDS", nullptr);
    SetEnvironmentVariableW(L"GTEST_SHARD_INDEX", nullptr);
    const TempFolder temp;
    const std::wstring log = temp.Path(L"child.log");
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof(inherited), .bInheritHandle = TRUE};
    {
        const KernelHandle output(
            CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr));
        wchar_t program[MAX_PATH]{};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        const std::wstring line =
            L"child --gtest_filter=WatchdogChild.* --gtest_also_run_disabled_tests --gtest_brief=1";
        STARTUPINFOW startup{.cb = sizeof(startup),
                             .dwFlags = STARTF_USESTDHANDLES,
                             .hStdOutput = output,
                             .hStdError = output};
        PROCESS_INFORMATION started{};
        EXPECT_TRUE(StartProcess(program, line, true, 0, startup, started)) << "error " << GetLastError();
        SetEnvironmentVariableW(kCaseVariable, nullptr);
        const KernelHandle thread(started.hThread);
        const KernelHandle process(started.hProcess);
        if (WaitForSingleObject(process, kChildLimitMs) != WAIT_OBJECT_0) TerminateProcess(process, 0);
    }
    return ReadBytes(log);
}

TEST(Watchdog, BoundsEachBoundedStepByProcessorTime) {
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const std::string output = RunCase(i);
        SCOPED_TRACE(output);
        if (kCases[i].finding) {
            EXPECT_NE(output.find(kCases[i].finding), std::string::npos) << i;
        } else {
            EXPECT_EQ(output.find("Finding"), std::string::npos) << i;
            EXPECT_NE(output.find("Every test held"), std::string::npos) << i;
        }
    }
}

TEST(WatchdogChild, DISABLED_Spins) {
    wchar_t index[16]{};
    ASSERT_NE(GetEnvironmentVariableW(kCaseVariable, index, std::size(index)), 0u);
    const Watchdog watchdog;
    for (const SpunStep& step : kCases[std::stoul(index)].steps) {
        if (step.bounded) {
            Watchdog::BoundedStep(step.name);
        } else {
            Watchdog::Step(step.name);
        }
        Spin(step.seconds);
    }
}

}  // namespace
