#include "support/mouse.h"

#include "support/pump.h"

namespace {

void SendMouse(DWORD flags, int data = 0) {
    INPUT input{.type = INPUT_MOUSE, .mi = {.mouseData = static_cast<DWORD>(data), .dwFlags = flags}};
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

void TurnWheel(int notches) {
    SendMouse(MOUSEEVENTF_WHEEL, notches * WHEEL_DELTA);
}

HWND FindShownWindow(const wchar_t* className) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, className, nullptr))) {
        if (IsWindowVisible(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            break;
    }
    return window;
}
