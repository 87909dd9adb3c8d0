#include "classlib/desktop.h"

#include <windows.h>

namespace {

// Long enough for a platform that starts its desktop under load, short enough for a host's thread to wait.
constexpr DWORD kDesktopWaitMs = 5000;
constexpr DWORD kDesktopPollMs = 50;

}  // namespace

// Wine hands out a desktop handle also when the process that runs the desktop failed to start, and then
// refuses this process every window without a reason; that handle has no thread.
bool HasDesktopWindow() {
    const HWND desktop = GetDesktopWindow();
    return desktop && GetWindowThreadProcessId(desktop, nullptr) != 0;
}

bool AwaitDesktopWindow() {
    for (DWORD waited = 0; !HasDesktopWindow(); waited += kDesktopPollMs) {
        if (waited >= kDesktopWaitMs) return false;
        Sleep(kDesktopPollMs);
    }
    return true;
}
