/*
 * Turns keys into SendInput events and pumps messages after each batch; call FocusWindow first,
 * since the input goes to whatever has the focus.
 */
#include "support/keyboard.h"

#include <vector>

#include "support/pump.h"

namespace {

INPUT KeyInput(WORD key, WORD character, DWORD flags) {
    return {.type = INPUT_KEYBOARD, .ki = {.wVk = key, .wScan = character, .dwFlags = flags}};
}

void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages();
}

}  // namespace

void FocusWindow(HWND window) {
    SetForegroundWindow(GetAncestor(window, GA_ROOT));
    SetFocus(window);
    PumpMessages();
}

void TypeKeys(std::wstring_view text) {
    for (const wchar_t character : text) {
        // Return goes out as a virtual key, so "\r\n" presses it twice.
        if (character == L'\r' || character == L'\n') {
            PressVirtualKey(VK_RETURN);
            continue;
        }
        // The virtual key is 0 and the scan code carries the UTF-16 unit, so a surrogate pair
        // takes two presses.
        Send({KeyInput(0, character, KEYEVENTF_UNICODE),
              KeyInput(0, character, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)});
    }
}

void PressVirtualKey(WORD key) {
    Send({KeyInput(key, 0, 0), KeyInput(key, 0, KEYEVENTF_KEYUP)});
}

void PressVirtualKeyWith(WORD modifier, WORD key) {
    Send({KeyInput(modifier, 0, 0), KeyInput(key, 0, 0), KeyInput(key, 0, KEYEVENTF_KEYUP),
          KeyInput(modifier, 0, KEYEVENTF_KEYUP)});
}
