// What a burst of a peer's view changes has done to a board that its view has yet to show. The view is
// brought up to date once, when the burst ends, instead of once for every message.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct PendingView {
    // What decides the scale and the document's size. The zoom is one that gives a scale: a zoom that gives
    // none keeps the scale before it, which this then holds as a percentage.
    struct Layout {
        int zoom;
        int rotation;
    };

    bool deferring = false;        // A burst is arriving.
    std::optional<Layout> layout;  // Asked for last. None for the one shown.
    bool zoomChanged = false;
    std::optional<POINT> scroll;  // In percent, of the size that the layout below gives.
    std::optional<Layout> scrolledIn;
    // A layout that the view passes through after the scroll keeps it within its smaller size. One of each
    // that can do so differently: each fitting, and the smallest percentage, for each shape of the page.
    std::vector<Layout> laterLayouts;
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
