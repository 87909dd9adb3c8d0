// What a board's controller and its tools share.
#pragma once

#include <string>

#include "board/ports/tool_attributes.h"
#include "window/base/board_types.h"

struct BoardState {
    WBToolId tool = WBToolId::Highlighter;
    ToolAttributes attributes;
    int page = kNoPage;
    int zoom = 100;  // A percentage, ZoomFitWidth or ZoomFitPage.
    // A page length v is shown as v * numerator / denominator. Neither is ever below 1.
    int scaleDenominator = 100;
    int scaleNumerator = 100;
    POINT scroll{};       // In percent of the scaled document's size.
    std::wstring folder;  // That the picture dialog keeps to; empty for anywhere.
    int rotation = 0;     // In degrees, negative after counter-clockwise turns.
};
