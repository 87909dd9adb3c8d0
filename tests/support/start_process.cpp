#include "support/start_process.h"

namespace {

constexpr int kMostTries = 5;
constexpr DWORD kPauseMs = 200;  // Before a try, for each that failed.

}  // namespace

bool StartProcess(const wchar_t* program, const std::wstring& commandLine, bool inheritHandles, DWORD flags,
                  STARTUPINFOW& startup, PROCESS_INFORMATION& started) {
    for (int tries = 1;; ++tries) {
        std::wstring line = commandLine;  // Which the call may write to.
        if (CreateProcessW(program, line.data(), nullptr, nullptr, inheritHandles, flags, nullptr, nullptr,
                           &startup, &started)) {
            return true;
        }
        if (GetLastError() != ERROR_INTERNAL_ERROR || tries == kMostTries) return false;
        Sleep(kPauseMs * tries);
    }
}
