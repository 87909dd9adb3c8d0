// The colours that a board's background can have. Peers and the toolbar name them by index.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>

inline constexpr std::array<COLORREF, 6> BkColorPreset = {0xFFFFFF, 0xEBFAE6, 0xEBFAFA,
                                                          0xFAF3E1, 0xFAEBFA, 0x000000};

constexpr std::optional<COLORREF> BkColorFromIndex(int index) {
    if (index < 0 || index >= std::ssize(BkColorPreset)) return std::nullopt;
    return BkColorPreset[index];
}

constexpr std::optional<int> BkColorToIndex(COLORREF color) {
    const auto found = std::ranges::find(BkColorPreset, color);
    if (found == BkColorPreset.end()) return std::nullopt;
    return static_cast<int>(found - BkColorPreset.begin());
}
