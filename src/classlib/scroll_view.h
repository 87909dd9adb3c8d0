// A view onto content that may be larger than the window, with scroll bars whenever it is.
#pragma once

#include "classlib/view.h"

class CScrollView : public CView {
public:
    // A page step is a tenth of the total size, and a line step a tenth of that.
    void SetScrollSizes(SIZE total);
    SIZE GetTotalSize() const { return m_total; }
    POINT GetScrollPosition() const { return m_position; }
    // Stops at the content's edges. Child windows move with the content.
    void ScrollToPosition(POINT position);

protected:
    // OnDraw gets a context whose logical origin is the content's corner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // `bar` is SB_HORZ or SB_VERT, and `code` one of the SB_ requests.
    void OnScroll(int bar, UINT code);
    // A bar that comes or goes resizes the client area, so WM_SIZE arrives meanwhile.
    bool IsUpdatingBars() const { return m_updatingBars; }
    void MoveChildren(POINT by) const;

private:
    void OnPaint();
    bool OnMouseWheel(int delta, UINT keys);
    void UpdateBars();
    void ScrollAlong(int bar, int64_t distance);
    POINT WithinRange(POINT position) const;

    SIZE m_total{};
    POINT m_position{};
    bool m_updatingBars = false;
};
