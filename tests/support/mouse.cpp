#include "support/mouse.h"

#include "support/pump.h"

namespace {

void SendMouse(DWORD flags) {
    INPUT input{.type = INPUT_MOUSE, .mi = {.dwFlags = flags}};
    SendInput(1, &input, sizeof(input));
    PumpMessages();
}

}  // namespace

void MoveMouse(HWND window, POINT point) {
    MapWindowPoints(window, nullptr, &point, 1);
    SetCursorPos(point.x, point.y);
    SendMouse(MOUSEEVENTF_MOVE);
}

void PressMouse() {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
}

void ReleaseMouse() {
    SendMouse(MOUSEEVENTF_LEFTUP);
}

void ClickMouse(HWND window, POINT point) {
    MoveMouse(window, point);
    PressMouse();
    ReleaseMouse();
}

HWND FindShownWindow(const wchar_t* className) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, className, nullptr))) {
        if (IsWindowVisible(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            break;
    }
    return window;
}
