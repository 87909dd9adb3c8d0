// The real keyboard: keys go through the input queue to whichever control has the focus. Each key is
// handled before it returns.
#pragma once

#include <windows.h>

#include <string_view>

// Brings the window's top-level window to the front, and gives the window the focus.
void FocusWindow(HWND window);
// Each character as a key of its own, whatever the keyboard's layout.
void TypeKeys(std::wstring_view text);
void PressVirtualKey(WORD key);
// With a key such as VK_CONTROL, VK_MENU or VK_SHIFT held.
void PressVirtualKeyWith(WORD modifier, WORD key);
