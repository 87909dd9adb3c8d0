// What a new object is drawn with.
#pragma once

#include <windows.h>

#include <cstdint>

struct ToolAttributes {
    uint32_t lineStyle = 0;  // 0 to 4
    uint32_t lineWidth = 8;
    COLORREF lineColor = RGB(0, 255, 0);
    LOGFONTW font = {
        .lfHeight = -24, .lfWeight = FW_NORMAL, .lfPitchAndFamily = FF_MODERN, .lfFaceName = {L'宋', L'体'}};
    COLORREF textColor = RGB(0, 0, 0);
    uint32_t fillMode = 0;    // 0 to 2
    uint32_t brushStyle = 0;  // 0 to 6
    COLORREF brushColor = RGB(0, 255, 0);
};
