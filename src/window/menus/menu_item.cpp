/*
 * Works out where a row's icon goes and builds its label with the hot key in brackets.
 */
#include "window/menus/menu_item.h"

#include "classlib/rect.h"

namespace {

constexpr int kIconIndent = 5;
constexpr int kIconSize = 16;

std::wstring KeyName(uint16_t key) {
    // The virtual key codes of digits and letters equal their character codes, so the code itself
    // is the name.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return {static_cast<wchar_t>(key)};
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return L"NUM" + std::to_wstring(key - VK_NUMPAD0);
    if (key >= VK_F1 && key <= VK_F12) return L"F" + std::to_wstring(key - VK_F1 + 1);
    return {};
}

}  // namespace

RECT CMenuItem::GetIconRect() const {
    return RectAt({rect.left + kIconIndent, rect.top + (Height(rect) - kIconSize) / 2},
                  {kIconSize, kIconSize});
}

std::wstring CMenuItem::GetDisplayText() const {
    std::wstring hotKey;
    if (modifiers & HotKeyModifier::Ctrl) hotKey += L"Ctrl+";
    if (modifiers & HotKeyModifier::Alt) hotKey += L"Alt+";
    if (modifiers & HotKeyModifier::Shift) hotKey += L"Shift+";
    hotKey += KeyName(key);
    // Without modifiers or a key that KeyName can name, the text stands without brackets.
    return hotKey.empty() ? text : text + L"(" + hotKey + L")";
}
