// The real mouse. Each step is handled, paints included, before it returns. A press or release happens
// where the last move put the pointer.
#pragma once

#include <windows.h>

#include <vector>

constexpr POINT MiddleOf(const RECT& rect) {
    return {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
}

// The point is in the window's client coordinates, or on the screen for null.
void MoveMouse(HWND window, POINT point);
void PressMouse();
void ReleaseMouse();
void ClickMouse(HWND window, POINT point);
// In the middle of its client area, as a button is clicked.
void ClickWindow(HWND window);
// Presses at the first point, moves through the others and releases at the last, all queued before any of
// it is handled. A control that follows the mouse in a loop of its own from the press on, as a scroll bar
// does, would otherwise wait in that loop for a release that never comes.
void DragMouseInOneGo(HWND window, const std::vector<POINT>& path);
// Towards the user, which scrolls down, for a negative count.
void TurnWheel(int notches);

// A visible top-level window of this thread, or null.
HWND FindShownWindow(const wchar_t* className);
