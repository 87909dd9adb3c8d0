// The window of screen paint: it covers the screen with a picture of it, on which one board draws.
#pragma once

#include <optional>

#include "board/controller/wb_controler.h"
#include "classlib/dialog.h"
#include "classlib/hot_key.h"

class IScreenPaintView {
public:
    virtual bool IsPainting() const = 0;
    // Ending notifies the owner, who may start, end or destroy screen paint before this returns.
    virtual void SetPainting(bool on) = 0;

protected:
    ~IScreenPaintView() = default;
};

class CDlgPaintView final : public CDialog, public IWMultiWBView, public IScreenPaintView {
public:
    CDlgPaintView();
    ~CDlgPaintView() override;

    void SetController(CWBControler* board) { m_board = board; }
    void SetNotify(HWND window, UINT message);

    bool IsPainting() const override { return m_painting; }
    void SetPainting(bool on) override;

    void SetTool(WBToolId tool);
    void SetLineWidth(uint32_t width);
    uint32_t GetLineWidth() const;
    void SetLineColor(COLORREF color);
    COLORREF GetLineColor() const;

    // The board's view is this window itself, which never scrolls.
    HWND GetBoardWindow(BoardId) const override { return m_hWnd; }
    SIZE GetClientSize(BoardId) const override { return SizeOf(GetClientRect()); }
    void InvalidateRect(BoardId, const RECT& rect, bool erase) override { Invalidate(rect, erase); }
    void UpdateBoard(BoardId) override { Invalidate(false); }
    void SetDocSize(BoardId, SIZE) override {}
    SIZE GetDocSize(BoardId) const override { return {}; }
    POINT GetScrollOrigin(BoardId) const override { return {}; }
    POINT GetScrollPosition(BoardId) const override { return {}; }
    void ScrollToPercent(BoardId, POINT) override {}
    void ScrollTo(BoardId, POINT, bool) override {}
    void NextAnimation(BoardId) override {}

    // There is one board, for good.
    int IndexOfBoard(BoardId) const override { return 1; }
    BoardId BoardIdAt(int) const override { return 1; }
    int GetBoardCount() const override { return 1; }
    bool AddBoard(BoardId, const std::wstring&, BoardKind) override { return false; }
    void ActivateBoard(BoardId, bool) override {}
    void RemoveBoard(BoardId) override {}
    void RemoveAllBoards() override {}
    void NotifyBoardRemoved(BoardId) override {}

    // There are no toolbars, no status bar and no message boxes.
    void SetRights(uint32_t) override {}
    void SetRightFlags(bool, bool, bool) override {}
    LRESULT SetFollowFlag(int) override { return 0; }
    void RefreshBoard(BoardId) override {}
    void SetZoom(BoardId, int) override {}
    void SetPageCount(BoardId, int) override {}
    void SetCurPage(BoardId, int) override {}
    void SetStatusText(BoardId, const std::wstring&) override {}
    void SetProgress(BoardId, int) override {}
    void OnToolChanged(BoardId, WBToolId) override {}
    void SetBkColorIndex(int) override {}
    int ShowMessageBox(const std::wstring&, UINT) override { return 0; }

protected:
    bool OnInitDialog() override;
    // Closing the window, as Alt+F4 does, must not just hide it and leave the capture behind.
    void OnOK() override {}
    void OnCancel() override { EndIfPainting(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void StartPainting();
    void OpenBoardOnCapture(const RECT& screen);
    void StopPainting();
    void EndIfPainting();
    void NotifyOwner(bool wasPainting);
    void OnPaint();
    void PassInput(UINT message, WPARAM wParam, LPARAM lParam);

    CWBControler* m_board = nullptr;
    std::wstring m_capturePath;
    bool m_painting = false;
    std::optional<CHotKey> m_escape;
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    bool m_notifying = false;
};
