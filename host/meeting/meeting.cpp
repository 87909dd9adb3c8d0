#include "host/meeting/meeting.h"

#include <algorithm>
#include <optional>

#include "host/main_window.h"
#include "host/meeting/relay.h"
#include "host/screenshot.h"
#include "host/system.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kWatchMs = 200;
constexpr wchar_t kStorePrefix[] = L"zelo-store-";
constexpr wchar_t kMemberPrefix[] = L"zelo-member-";
// Held open without sharing by the folder's process, so that it can be opened once that has ended.
constexpr wchar_t kLockName[] = L"owner.lock";
// How long a claim waits for a sweep of the folder to end: far longer than one takes.
constexpr int kClaimAttempts = 100;
constexpr DWORD kClaimRetryMs = 50;

fs::path StoreOf(uint16_t port) {
    return fs::temp_directory_path() / (kStorePrefix + std::to_wstring(port));
}

HANDLE OpenLock(const fs::path& folder, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileW((folder / kLockName).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, disposition, flags,
                       nullptr);
}

// All but the lock, which whoever holds it keeps.
void ClearFolder(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename() != kLockName) RemoveFolder(entry.path());
    }
}

// The path of a file holds no quote and ends in no backslash, so quotes alone protect it.
std::wstring MemberCommandLine(const Options& options, uint16_t port, int seat) {
    std::wstring line = L'"' + ProgramPath().wstring() + L"\" --join " + std::to_wstring(port) + L" --seat " +
                        std::to_wstring(seat) + L' ' + std::to_wstring(options.meetingSize);
    if (options.chinese) line += L" --chinese";
    if (options.unattended) line += L" --unattended";
    if (seat == 1) {
        line += L" --presenter";
        for (const std::wstring& file : options.files) line += L" \"" + file + L'"';
    }
    return line;
}

class MemberProcess {
public:
    explicit MemberProcess(std::wstring commandLine) {
        STARTUPINFOW startup{.cb = sizeof(startup),
                             .dwFlags = STARTF_USESTDHANDLES,
                             .hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE),
                             .hStdError = GetStdHandle(STD_ERROR_HANDLE)};
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(ProgramPath().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            nullptr, &startup, &started)) {
            throw HostFailure{L"Could not start a member of the meeting.", L"无法启动会议的一名成员。"};
        }
        const KernelHandle thread(started.hThread);
        m_process = KernelHandle(started.hProcess);
        m_threadId = started.dwThreadId;
    }

    bool IsRunning() const { return WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

    bool EndedWell() const {
        DWORD code = 1;
        return GetExitCodeProcess(m_process, &code) && code == 0;
    }

    // Null until it shows.
    HWND GetWindow() const {
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, kMainWindowClass, nullptr)) != nullptr) {
            if (GetWindowThreadProcessId(window, nullptr) == m_threadId && IsWindowVisible(window)) break;
        }
        return window;
    }

private:
    KernelHandle m_process;
    DWORD m_threadId = 0;
};

std::vector<HWND> WindowsOf(const std::vector<MemberProcess>& members) {
    std::vector<HWND> windows;
    for (const MemberProcess& member : members) {
        if (!member.IsRunning()) continue;
        if (!windows.emplace_back(member.GetWindow())) return {};
    }
    return windows;
}

}  // namespace

bool RunMeeting(const Options& options) {
    RemoveAbandonedFolders(fs::temp_directory_path());
    Relay relay;
    const uint16_t port = relay.Listen(options.port);
    if (!port)
        throw HostFailure{L"The meeting cannot listen on port " + std::to_wstring(options.port) + L'.',
                          L"会议无法在端口 " + std::to_wstring(options.port) + L" 上监听。"};
    const FolderClaim store(StoreOf(port));
    Print(L"The meeting is open. To join it from another terminal: scripts/run --join " +
          std::to_wstring(port) + L'\n');

    std::vector<MemberProcess> members;
    for (int seat = 1; seat <= options.meetingSize; ++seat)
        members.emplace_back(MemberCommandLine(options, port, seat));

    std::optional<Screenshot> screenshot;
    if (!options.screenshot.empty())
        screenshot.emplace(options.screenshot, [&members] { return WindowsOf(members); });

    CNotifyWindow watch(WM_TIMER, [&](WPARAM, LPARAM) {
        if (relay.GetMemberCount() == 0 && std::ranges::none_of(members, &MemberProcess::IsRunning))
            PostQuitMessage(0);
        return 0;
    });
    watch.Create(L"ZeloHostTimer", L"");
    SetTimer(watch.GetSafeHwnd(), 1, kWatchMs, nullptr);
    RunMessageLoop();

    return std::ranges::all_of(members, &MemberProcess::EndedWell) && (!screenshot || screenshot->WasSaved());
}

FolderClaim::FolderClaim(fs::path folder) : m_folder(std::move(folder)) {
    // Another start may be sweeping the folder away just as this one makes it: that sweep ends soon.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        if (attempt > 0) Sleep(kClaimRetryMs);
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_lock = KernelHandle(OpenLock(m_folder, CREATE_ALWAYS));
        if (m_lock) break;
    }
    // Without its lock the folder could be swept away from under its files.
    if (!m_lock)
        throw HostFailure{L"The folder " + m_folder.wstring() + L" is in use by another process.",
                          L"文件夹 " + m_folder.wstring() + L" 正被另一个进程使用。"};
    // A process whose id was a killed one's would otherwise find that one's files as its own.
    ClearFolder(m_folder);
}

// Emptied while the lock is held: once it is let go, a new claim may write here at once, and only an empty
// folder is removed after that.
FolderClaim::~FolderClaim() {
    ClearFolder(m_folder);
    FILE_DISPOSITION_INFO gone{TRUE};
    SetFileInformationByHandle(m_lock, FileDispositionInfo, &gone, sizeof(gone));
    m_lock = {};
    RemoveDirectoryW(m_folder.c_str());
}

void RemoveAbandonedFolders(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::wstring name = entry.path().filename().wstring();
        if (!name.starts_with(kStorePrefix) && !name.starts_with(kMemberPrefix)) continue;
        // Held until the folder is empty, so that a new claim waits, and gone with the last handle.
        KernelHandle lock(OpenLock(entry.path(), OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE));
        if (!lock) continue;
        ClearFolder(entry.path());
        lock = {};
        RemoveDirectoryW(entry.path().c_str());
    }
}

MemberFolders::MemberFolders(uint16_t port)
    : m_store(StoreOf(port)),
      m_temp(fs::temp_directory_path() / (kMemberPrefix + std::to_wstring(GetCurrentProcessId()))) {
    RemoveAbandonedFolders(m_temp.GetFolder().parent_path());
    SetEnvironmentVariableW(L"TMP", m_temp.GetFolder().c_str());
    SetEnvironmentVariableW(L"TEMP", m_temp.GetFolder().c_str());
}
