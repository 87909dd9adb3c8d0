#include "fuzz/input_limits.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <psapi.h>

#include <cstdio>
#include <utility>

#include "classlib/handles.h"
#include "foundation/text.h"
#include "fuzz/mutator.h"

namespace {

constexpr double kMaxSeconds = 5;
constexpr double kMaxStepSeconds = 1;
constexpr double kUnbounded = -1;
constexpr double kMaxMegabytes = 500;
// Catches an input that waits for ever, which takes no time of the processor's.
constexpr ULONGLONG kMaxWaitMs = 120'000;
constexpr DWORD kPollMs = 25;
constexpr int kMaxFrames = 24;

constexpr wchar_t kOwnFolder[] = L"own\\";
const std::wstring kTempFolder = L"a\\b\\temp\\";

std::atomic<const char*> g_step;
// The processor time at which the bounded step began, or kUnbounded.
std::atomic<double> g_stepStart = kUnbounded;

double Megabytes() {
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    return std::max(memory.WorkingSetSize, memory.PagefileUsage) / 1e6;
}

// The addresses suit addr2line with ZELO.dll, which is loaded at its preferred base.
void GiveUp(const char* reason, CONTEXT context) {
    std::printf("Finding: %s while %s, at", reason, g_step.load());
    for (int depth = 0; depth < kMaxFrames && context.Rip != 0; ++depth) {
        std::printf(" %llx", context.Rip);
        DWORD64 base = 0;
        DWORD64 frame = 0;
        void* data = nullptr;
        if (auto* function = RtlLookupFunctionEntry(context.Rip, &base, nullptr)) {
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &data, &frame,
                             nullptr);
        } else {
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
        }
    }
    std::printf("\n");
    TerminateProcess(GetCurrentProcess(), 3);
}

void Interrupt(const char* reason, DWORD threadId) {
    const KernelHandle thread(OpenThread(THREAD_ALL_ACCESS, FALSE, threadId));
    CONTEXT context{.ContextFlags = CONTEXT_FULL};
    SuspendThread(thread);
    GetThreadContext(thread, &context);
    GiveUp(reason, context);
}

// Sees a fault first, because the system swallows some that happen inside a window procedure.
LONG WINAPI OnFault(EXCEPTION_POINTERS* fault) {
    const DWORD code = fault->ExceptionRecord->ExceptionCode;
    if (code < ERROR_SEVERITY_ERROR) return EXCEPTION_CONTINUE_SEARCH;
    if (static bool faulted = false; std::exchange(faulted, true)) TerminateProcess(GetCurrentProcess(), 3);
    std::printf("Exception %08lx\n", code);
    GiveUp("a crash", *fault->ContextRecord);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

double ProcessorSeconds() {
    FILETIME unused, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &unused, &unused, &kernel, &user);
    const auto seconds = [](FILETIME time) {
        return (time.dwHighDateTime * 0x1p32 + time.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

Watchdog::Watchdog() : m_faultHandler(AddVectoredExceptionHandler(TRUE, OnFault)) {
    Step("starting");
    m_thread = std::thread([this, watched = GetCurrentThreadId(), seconds = ProcessorSeconds(),
                            megabytes = Megabytes(), start = GetTickCount64()] {
        for (; !m_done; Sleep(kPollMs)) {
            if (ProcessorSeconds() - seconds > kMaxSeconds + m_grantedSeconds)
                Interrupt("too much time", watched);
            const double step = g_stepStart;
            if (step != kUnbounded && ProcessorSeconds() - step > kMaxStepSeconds)
                Interrupt("too much time", watched);
            if (Megabytes() - megabytes > kMaxMegabytes) Interrupt("too much memory", watched);
            if (GetTickCount64() - start > kMaxWaitMs) Interrupt("a hang", watched);
        }
    });
}

Watchdog::~Watchdog() {
    m_done = true;
    m_thread.join();
    RemoveVectoredExceptionHandler(m_faultHandler);
}

void Watchdog::Step(const char* name) {
    g_stepStart = kUnbounded;
    g_step = name;
}

void Watchdog::BoundedStep(const char* name) {
    Step(name);
    g_stepStart = ProcessorSeconds();
}

Sandbox::Sandbox() {
    for (const std::wstring level : {L"", L"a\\", L"a\\b\\", kTempFolder.c_str()}) {
        m_root.Write(level + FromUtf8(kVictimName), "untouched");
    }
    CreateDirectoryW(Path(L"").c_str(), nullptr);
    SetEnvironmentVariableW(L"TMP", m_root.Path(kTempFolder).c_str());
    m_outside = ListOutside();
}

Sandbox::~Sandbox() {
    EXPECT_EQ(ListOutside(), m_outside);
    for (const std::wstring folder : {L"", L"\\", L"C:", L"C:\\"}) {
        EXPECT_FALSE(Exists(folder + FromUtf8(kVictimName))) << folder;
    }
}

std::wstring Sandbox::Path(const std::wstring& name) const {
    return m_root.Path(kOwnFolder + name);
}

std::wstring Sandbox::Write(const std::wstring& name, std::string_view bytes) const {
    return m_root.Write(kOwnFolder + name, bytes);
}

std::vector<std::string> Sandbox::ListOutside() const {
    std::vector<std::string> files;
    for (const std::wstring& file : m_root.AllFiles()) {
        if (file.starts_with(kOwnFolder) || file.starts_with(kTempFolder + L"~zelo.tmp\\{")) continue;
        files.push_back(ToUtf8(file) + ": " + ReadBytes(m_root.Path(file)));
    }
    return files;
}
