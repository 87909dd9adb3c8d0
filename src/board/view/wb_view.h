// The window of an ordinary board: it scrolls over the page, or centres it on grey.
#pragma once

#include <optional>

#include "board/view/wb_view_interface.h"
#include "classlib/scroll_view.h"

class CWBView final : public CScrollView, public IWBView {
public:
    static constexpr COLORREF kSurroundColor = RGB(0xE6, 0xE6, 0xE6);

    bool Create(HWND parent, const RECT& rect) override;
    CWnd& GetWnd() override { return *this; }
    CBitmap GetImage() override;
    SIZE GetClientSize() const override { return SizeOf(GetClientRect()); }
    void InvalidateRect(const RECT& rect, bool erase) override { Invalidate(rect, erase); }

    void SetDocSize(SIZE size) override;
    SIZE GetDocSize() const override { return GetTotalSize(); }
    POINT GetScrollOrigin() const override;

    void SetControler(IWMultiWBControler* controler) override { m_controler = controler; }
    void SetBoardId(BoardId board) override { m_board = board; }
    void ReportScroll() override;
    bool IsDrawable() const override { return true; }
    void Update() override { Invalidate(false); }
    void ScrollToPercent(POINT percent) override;
    void ScrollTo(POINT position) override;
    POINT GetScrollPosition() const override { return CScrollView::GetScrollPosition(); }
    void NextAnimation() override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDraw(HDC dc) override;
    void OnSize() override;
    void OnScroll(int bar, WPARAM request) override;
    bool OnMouseWheel(int delta, UINT keys) override;

private:
    void OnEraseBkgnd(HDC dc) const;
    void ForwardInput(UINT message, WPARAM wParam, LPARAM lParam);
    void PlaceDocument();
    void UpdateCentringOffset();

    BoardId m_board = 0;
    IWMultiWBControler* m_controler = nullptr;
    POINT m_centringOffset{};  // Of the document's corner, along an axis where the window is larger.
    // Asked for while hidden. It holds until the first paint, since size and rotation may yet change.
    std::optional<POINT> m_awaitedPercent;
};
