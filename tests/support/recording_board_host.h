// The frame's part for a single board: it passes view work on, and keeps what its bars would show.
#pragma once

#include <functional>

#include <vector>

#include "board/view/wb_view_interface.h"
#include "window/base/multi_wb_view.h"

// Stands in for a frame with one board, so the methods ignore which board they are asked about.
// State for the bars is only stored, while calls about drawing, size and scrolling go to the view
// if there is one.
class RecordingBoardHost : public IWMultiWBView {
public:
    void SetRights(uint32_t) override {}
    void SetRightFlags(bool, bool, bool) override {}
    LRESULT SetFollowFlag(int) override { return 0; }

    void RefreshBoard(BoardId) override {}
    void SetZoom(BoardId, int shown) override { zoom = shown; }
    void SetPageCount(BoardId, int count) override { pageCount = count; }
    void SetCurPage(BoardId, int shown) override { page = shown; }
    void SetStatusText(BoardId, const std::wstring& text) override { statusText = text; }
    void SetProgress(BoardId, int percent) override { progress = percent; }
    void OnToolChanged(BoardId, WBToolId tool) override { toolChanges.push_back(tool); }
    void SetBkColorIndex(int presetIndex) override { bkColorIndex = presetIndex; }

    // Without a view, this and the four below answer null or zeros, so a board can ask before its
    // view is attached.
    HWND GetBoardWindow(BoardId) const override { return view ? view->GetWnd().GetSafeHwnd() : nullptr; }
    SIZE GetClientSize(BoardId) const override { return view ? view->GetClientSize() : SIZE{}; }
    SIZE GetDocSize(BoardId) const override { return view ? view->GetDocSize() : SIZE{}; }
    POINT GetScrollOrigin(BoardId) const override { return view ? view->GetScrollOrigin() : POINT{}; }
    POINT GetScrollPosition(BoardId) const override { return view ? view->GetScrollPosition() : POINT{}; }

    void InvalidateRect(BoardId, const RECT& rect, bool erase) override {
        // Noted before it is passed on, and also when there is no view to take it.
        invalidated.push_back(rect);
        if (view) view->InvalidateRect(rect, erase);
    }
    void SetDocSize(BoardId, SIZE size) override {
        if (view) view->SetDocSize(size);
    }
    void UpdateBoard(BoardId) override {
        // Counts requests, not paints: it rises even without a view.
        ++updates;
        if (view) view->Update();
    }
    void NextAnimation(BoardId) override {
        ++animationSteps;
        if (view) view->NextAnimation();
    }
    void ScrollToPercent(BoardId, POINT percent) override {
        if (view) view->ScrollToPercent(percent);
    }
    void ScrollTo(BoardId, POINT position, bool isFinal) override {
        if (view) view->ScrollTo(position);
        // Only the last step of a scroll is reported, and after the move, so that the view reports
        // from its new position.
        if (view && isFinal) view->ReportScroll();
    }

    // Any id is at index 0, and any index gives id 0, in line with the count of 1. The calls that
    // would add, remove or activate boards change nothing.
    int IndexOfBoard(BoardId) const override { return 0; }
    BoardId BoardIdAt(int) const override { return 0; }
    int GetBoardCount() const override { return 1; }
    void RemoveAllBoards() override {}
    void ActivateBoard(BoardId, bool) override {}
    void RemoveBoard(BoardId) override {}
    void NotifyBoardRemoved(BoardId) override {}
    bool AddBoard(BoardId, const std::wstring&, BoardKind) override { return false; }
    int ShowMessageBox(const std::wstring& text, UINT) override {
        // The text is stored first, so the callback already finds it as the last entry. The answer
        // is IDOK whatever buttons were asked for.
        messageBoxes.push_back(text);
        // A real message box pumps messages, under which anything may happen.
        if (onMessageBox) onMessageBox();
        return IDOK;
    }

    // Not owned. It must be cleared or replaced before the view goes, since every forwarded call
    // uses it.
    IWBView* view = nullptr;

    // The bar fields keep just the latest value, whereas the vectors below grow by one for each
    // call and are not emptied here.
    int zoom = 0;
    int pageCount = 0;
    int page = 0;
    std::wstring statusText;
    int progress = 0;
    // No preset has been chosen yet, which differs from a choice of index 0.
    int bkColorIndex = -1;
    int updates = 0;
    int animationSteps = 0;
    std::vector<WBToolId> toolChanges;
    std::vector<RECT> invalidated;
    std::vector<std::wstring> messageBoxes;
    std::function<void()> onMessageBox;
};
