#include "support/mouse.h"

#include "support/pump.h"

namespace {

// Where the last move put the pointer, on the screen. The shared cursor is no record of it: a busy process
// that takes in the display's report of an earlier pointer place late, such as where its window came up
// under the pointer, sets the cursor back there, and a press that went to the cursor would land there.
POINT g_pointer{};

// The middle of the pixel, in the units of an absolute move: 65536 across the primary screen.
LONG Absolute(LONG pixel, int screenPixels) {
    return static_cast<LONG>((2LL * pixel + 1) * 65536 / (2LL * screenPixels));
}

void Send(const std::vector<MOUSEINPUT>& steps) {
    std::vector<INPUT> inputs;
    for (const MOUSEINPUT& mouse : steps) inputs.push_back({.type = INPUT_MOUSE, .mi = mouse});
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages();
}

MOUSEINPUT AtPointer(DWORD flags) {
    return {.dx = Absolute(g_pointer.x, GetSystemMetrics(SM_CXSCREEN)),
            .dy = Absolute(g_pointer.y, GetSystemMetrics(SM_CYSCREEN)),
            .dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE};
}

void SendAtPointer(DWORD flags) {
    Send({AtPointer(flags)});
}

void PlacePointer(HWND window, POINT point) {
    MapWindowPoints(window, nullptr, &point, 1);
    g_pointer = point;
}

}  // namespace

void MoveMouse(HWND window, POINT point) {
    PlacePointer(window, point);
    SetCursorPos(g_pointer.x, g_pointer.y);
    SendAtPointer(0);
}

void PressMouse() {
    SendAtPointer(MOUSEEVENTF_LEFTDOWN);
}

void ReleaseMouse() {
    SendAtPointer(MOUSEEVENTF_LEFTUP);
}

void ClickMouse(HWND window, POINT point) {
    MoveMouse(window, point);
    PressMouse();
    ReleaseMouse();
}

void ClickWindow(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    ClickMouse(window, MiddleOf(client));
}

void DragMouseInOneGo(HWND window, const std::vector<POINT>& path) {
    MoveMouse(window, path.front());
    std::vector<MOUSEINPUT> steps = {AtPointer(MOUSEEVENTF_LEFTDOWN)};
    for (size_t i = 1; i < path.size(); ++i) {
        PlacePointer(window, path[i]);
        steps.push_back(AtPointer(0));
    }
    steps.push_back(AtPointer(MOUSEEVENTF_LEFTUP));
    Send(steps);
}

void TurnWheel(int notches) {
    Send({{.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA), .dwFlags = MOUSEEVENTF_WHEEL}});
}

HWND FindShownWindow(const wchar_t* className) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, className, nullptr))) {
        if (IsWindowVisible(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            break;
    }
    return window;
}
