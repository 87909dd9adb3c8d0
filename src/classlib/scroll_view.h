// A view onto content that may be larger than the window, with scroll bars whenever it is.
#pragma once

#include <cstdint>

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

    // Updates the bars. It is not called for the resize that a bar causes by coming or going.
    virtual void OnSize();
    // `bar` is SB_HORZ or SB_VERT, and `request` the first parameter of its scroll message.
    virtual void OnScroll(int bar, WPARAM request);
    // False when there is nothing to scroll.
    virtual bool OnMouseWheel(int delta, UINT keys);

    void MoveChildren(POINT by) const;

private:
    void OnPaint();
    void UpdateBars();
    SIZE GetSizeWithoutBars() const;
    int GetThumbPosition(int bar, WPARAM request) const;
    void ScrollAlong(int bar, int64_t position);

    SIZE m_total{};
    POINT m_position{};
    bool m_updatingBars = false;
};
