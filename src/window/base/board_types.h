// The small vocabulary that boards, their windows and the meeting share.
#pragma once

#include "zelo/types.h"

// Files and peers may name any number; everything but Presentation is an ordinary board.
enum class BoardKind : int32_t { Ordinary = 1, Presentation = 2 };

// A zoom is a percentage of at least 1, or one of these.
inline constexpr int ZoomFitWidth = -1;
inline constexpr int ZoomFitPage = -2;

// Pages count from 1.
inline constexpr int kNoPage = -1;

// What a board shows, which a meeting sends as one.
struct PageAndZoom {
    int page;
    int zoom;
};

// What became of saving a board. One refused before it began wrote nothing: its files would not fit on the
// disk (too large), or its pages are larger or more than an export may draw and write (too costly).
struct SaveResult {
    enum Outcome { Saved, Failed, TooLarge, TooCostly };
    Outcome outcome;

    // Implicit, so that an outcome can be returned as it is.
    SaveResult(Outcome value) : outcome(value) {}
    explicit operator bool() const { return outcome == Saved; }
};

enum class RotateDirection { Clockwise = 0, CounterClockwise = 1 };

// The parameters of a WM_KEYDOWN.
struct KeyPress {
    UINT key;
    UINT repeatCount = 1;
    UINT flags = 0;

    static KeyPress FromMessage(WPARAM wParam, LPARAM lParam) {
        return {static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)};
    }
};
