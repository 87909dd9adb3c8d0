/*
 * Times pieces of work, watches the process's memory and prints each result as a table row.
 * Compare gives each side its own Times, which the side fills through Take, and judges the ratio
 * of the medians. ComparePeakMemory samples from a second thread while the work runs on the
 * caller's.
 */
#include "bench/measure.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "support/pump.h"

namespace {

constexpr DWORD kMemoryPollMs = 2;

// In millions of bytes, from the larger of resident and committed memory, so memory that is
// committed but not resident still counts.
double Megabytes() {
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    return std::max(memory.WorkingSetSize, memory.PagefileUsage) / 1e6;
}

const char* Verdict(bool met) {
    return FullOr(met ? "met" : "missed", "");
}

}  // namespace

// With no buffer the call returns the size needed, terminator included, so a variable set to any
// value counts, even "0".
bool IsFullRun() {
    return GetEnvironmentVariableW(L"ZELO_BENCH_FULL", nullptr, 0) != 0;
}

void Times::Take(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    PumpMessages();
    // GDI batches its calls, so without the flush some drawing could fall outside the measured
    // time.
    GdiFlush();
    const std::chrono::duration<double, std::milli> time = std::chrono::steady_clock::now() - start;
    m_times.push_back(time.count());
}

// Four times average items 1 and 2, five use item 2 twice. With no times at() throws, so each side
// of a Compare must take at least one.
double Times::Median() const {
    std::vector<double> sorted = m_times;
    std::ranges::sort(sorted);
    return (sorted.at((sorted.size() - 1) / 2) + sorted.at(sorted.size() / 2)) / 2;
}

void Compare(const char* name, double goal, int turns, const Turn& work, const Turn& baseline) {
    Times workTimes;
    Times baselineTimes;
    for (int turn = 0; turn < FullOr(turns, 1); ++turn) {
        work(workTimes);
        baseline(baselineTimes);
    }
    const double ratio = workTimes.Median() / baselineTimes.Median();
    std::printf("| %-54s | %8.2f ms | %8.2f ms | %6.2f x | %5.2f x | %-6s |\n", name, workTimes.Median(),
                baselineTimes.Median(), ratio, goal, Verdict(ratio <= goal));
}

// The system's own peak covers the whole life of the process, so a thread watches instead.
void ComparePeakMemory(const char* name, double goalMegabytes, const std::function<void()>& work) {
    const double before = Megabytes();
    double peak = before;
    {
        // The jthread's destructor stops and joins the watcher at the end of this block, so peak
        // is read below without a lock.
        const std::jthread watcher([&peak](const std::stop_token& stop) {
            for (; !stop.stop_requested(); Sleep(kMemoryPollMs)) peak = std::max(peak, Megabytes());
        });
        work();
    }
    std::printf("| %-54s | %8.0f MB | %8.0f MB | %+5.0f MB | %+4.0f MB | %-6s |\n", name, peak, before,
                peak - before, goalMegabytes, Verdict(peak - before <= goalMegabytes));
}
