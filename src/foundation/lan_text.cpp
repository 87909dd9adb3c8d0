/*
 * Looks up whiteboard texts and fills one value into them; the integer overload formats its number
 * and leaves the scan to the other.
 */
#include "foundation/lan_text.h"

#include "foundation/lan_manager.h"

std::wstring LanText(uint32_t id) {
    return CLanManager::GetTextString(kWhiteboardSection, id).value_or(std::wstring());
}

std::wstring FillPlaceholder(std::wstring_view text, std::wstring_view value) {
    std::wstring result;
    bool filled = false;
    while (!text.empty()) {
        const bool isPlaceholder = !filled && (text.starts_with(L"%d") || text.starts_with(L"%s"));
        result += isPlaceholder ? value : text.substr(0, 1);
        // Taking both characters of "%%" keeps the second from starting a placeholder: "%%d" gives
        // "%d", with nothing filled in.
        text.remove_prefix(isPlaceholder || text.starts_with(L"%%") ? 2 : 1);
        filled = filled || isPlaceholder;
    }
    return result;
}

std::wstring FillPlaceholder(std::wstring_view text, int value) {
    return FillPlaceholder(text, std::to_wstring(value));
}
