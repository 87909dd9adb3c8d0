// The menu bar of the host's window, in both languages.
#pragma once

#include <cstdint>

#include "classlib/handles.h"

enum class HostCommand : UINT {
    NewBoard = 100,
    Open,
    SharePresentation,
    Save,
    CloseBoard,
    Exit,
    PaintScreen,
    English,
    Chinese,
    ToggleDrawRight,
    ToggleControlRight,
    ToggleSaveRight,
};

// Only a member of a meeting gets the menu of rights.
MenuHandle BuildMainMenu(bool chinese, bool inMeeting);

// Ticks and greys the entries.
void UpdateMainMenu(HMENU menu, bool chinese, uint32_t rights, bool hasBoard);
