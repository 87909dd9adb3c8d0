// The real mouse. Each step is handled, paints included, before it returns. A press or release happens
// where the last move put the pointer.
#pragma once

#include <windows.h>

// The point is in the window's client coordinates, or on the screen for null.
void MoveMouse(HWND window, POINT point);
void PressMouse();
void ReleaseMouse();
void ClickMouse(HWND window, POINT point);
// Towards the user, which scrolls down, for a negative count.
void TurnWheel(int notches);

// A visible top-level window of this thread, or null.
HWND FindShownWindow(const wchar_t* className);
