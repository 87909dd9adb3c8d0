#include "fuzz/input_limits.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <psapi.h>

#include <cstdio>

#include "foundation/text.h"
#include "fuzz/mutator.h"

namespace {

constexpr double kMaxSeconds = 5;
constexpr double kMaxMegabytes = 500;
// Catches an input that waits for ever, which takes no time of the processor's.
constexpr ULONGLONG kMaxWaitMs = 120'000;
constexpr DWORD kPollMs = 10;

constexpr wchar_t kOwnFolder[] = L"own\\";
const std::wstring kTempFolder = L"a\\b\\temp\\";

std::atomic<const char*> g_step;

double ProcessorSeconds() {
    FILETIME unused, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &unused, &unused, &kernel, &user);
    const auto seconds = [](FILETIME time) {
        return (time.dwHighDateTime * 0x1p32 + time.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double Megabytes() {
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    return std::max(memory.WorkingSetSize, memory.PagefileUsage) / 1e6;
}

void GiveUp(const char* reason) {
    std::printf("Finding: %s while %s\n", reason, g_step.load());
    TerminateProcess(GetCurrentProcess(), 3);
}

// Sees a fault first, because the system swallows some that happen inside a window procedure.
LONG WINAPI OnFault(EXCEPTION_POINTERS* fault) {
    const DWORD code = fault->ExceptionRecord->ExceptionCode;
    if (code >> 28 != ERROR_SEVERITY_ERROR >> 28) return EXCEPTION_CONTINUE_SEARCH;
    std::printf("Code %08lx at %p, called from:", code, fault->ExceptionRecord->ExceptionAddress);
    void* frames[24];
    const USHORT count = CaptureStackBackTrace(0, std::size(frames), frames, nullptr);
    for (USHORT i = 0; i < count; ++i) std::printf(" %p", frames[i]);
    std::printf("\n");
    GiveUp("a crash");
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

Watchdog::Watchdog() : m_faultHandler(AddVectoredExceptionHandler(TRUE, OnFault)) {
    Step("starting");
    m_thread =
        std::thread([this, seconds = ProcessorSeconds(), megabytes = Megabytes(), start = GetTickCount64()] {
            for (; !m_done; Sleep(kPollMs)) {
                if (ProcessorSeconds() - seconds > kMaxSeconds) GiveUp("too much time");
                if (Megabytes() - megabytes > kMaxMegabytes) GiveUp("too much memory");
                if (GetTickCount64() - start > kMaxWaitMs) GiveUp("a hang");
            }
        });
}

Watchdog::~Watchdog() {
    m_done = true;
    m_thread.join();
    RemoveVectoredExceptionHandler(m_faultHandler);
}

void Watchdog::Step(const char* name) {
    g_step = name;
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
