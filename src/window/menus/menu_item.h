// One row of a self-drawn menu.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class CMenuBase;

enum class MenuItemType { Command = 0, Separator = 1, SubMenu = 2 };

struct HotKeyModifier {
    static constexpr uint16_t Shift = 1;
    static constexpr uint16_t Ctrl = 2;
    static constexpr uint16_t Alt = 4;
};

struct PenSample {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
};

struct CMenuItem {
    UINT id = 0;  // The command's low 16 bits. 0 posts none.
    MenuItemType type = MenuItemType::Command;
    std::wstring text;
    std::wstring tooltip;
    bool disabled = false;
    bool checked = false;
    bool bold = false;
    int iconIndex = -1;   // A cell of the menu's icon strip, shown in place of the tick.
    int imageIndex = -1;  // A cell of its image strip.
    // Shown after the text, never acted on.
    uint16_t modifiers = 0;
    uint16_t key = 0;
    LPARAM data = 0;  // The command's lParam.

    // For the menus that draw samples.
    uint32_t group = 0;
    PenSample pen;
    LOGBRUSH brush{};

    // Kept by the menu.
    bool hot = false;
    RECT rect{};
    CMenuBase* subMenu = nullptr;

    RECT GetIconRect() const;
    // With the hot key, as in "Copy(Ctrl+C)".
    std::wstring GetDisplayText() const;
};
