// What a burst of a peer's view changes has done to a board that its view has yet to show. The view is
// brought up to date once, when the burst ends, instead of once for every message.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>

struct PendingView {
    bool deferring = false;  // A burst is arriving.
    bool layout = false;     // Zoom or rotation: the scale and the document's size.
    bool zoomChanged = false;
    std::optional<POINT> scroll;   // In percent.
    std::optional<int> pageShown;  // The page that the view showed before the first turn.
    bool toolbar = false;          // Page and zoom boxes.
    // Each zoom asked for, by when it was last asked for. A zoom box that has no row for a zoom keeps the
    // row that it had, so what it shows depends on them all.
    std::map<int, uint32_t> zooms;
    uint32_t toolChanges = 0;
    bool bkColor = false;
    bool update = false;  // The whole board.
    bool indicatorMoved = false;
};
