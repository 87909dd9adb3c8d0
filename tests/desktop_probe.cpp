// Makes one window and ends: 0 when the desktop lets this process make windows. A desktop whose process died
// as it started gives every program after it none, so the test runner looks before it starts a test.
#include <windows.h>

int main() {
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (!window) return 1;
    DestroyWindow(window);
    return 0;
}
