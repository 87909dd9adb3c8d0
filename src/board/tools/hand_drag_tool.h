// Scrolls the view by dragging the page.
#pragma once

#include "board/tools/wb_tool.h"

class CHandDragTool : public CWBTool {
public:
    CHandDragTool();

    void End() override;
    void OnLButtonDown(POINT point) override;
    void OnLButtonUp(POINT point) override;
    void OnMouseMove(POINT point) override;
    // The view has scrolled already. Only a release tells the peers.
    void OnCaptureLost(POINT /*last*/) override { StopDragging(); }

private:
    // Only the final step is reported to the peers.
    void ScrollByDrag(POINT point, bool isFinal);
    void StopDragging();

    HCURSOR m_closedHand;
    bool m_dragging = false;
    POINT m_last{};
};
