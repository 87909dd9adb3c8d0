// The whiteboard's one window: two toolbars and a status bar around the board that is shown.
// Its side as the boards' host is in multi_wb_frame_boards.cpp.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classlib/common_dialogs.h"
#include "classlib/frame_wnd.h"
#include "classlib/gdi.h"
#include "window/base/multi_wb_view.h"
#include "zelo/whiteboard.h"

class CMultiWBContainerView;
class CWBDrawToolBarEx;
class CWBMainToolBarEx;
class IWBView;
class IWMultiWBControler;
class WBStatusToolBar;

// Owned by a DeferredPtr. Before its window is made and after it is gone, every operation is harmless.
class CMultiWBFrame : public CFrameWnd, public IWMultiWBView {
public:
    static constexpr const wchar_t* kOpenFilter =
        L"Supported Files|*.txt;*.doc;*.docx;*.ppt;*.pptx;*.xls;*.xlsx;*.qrb;*.bmp;*.emf;*.jpg;*.jpeg;*.png;"
        L"*.tiff;*.gif;*.ico;*.wmf;*.cur;*.pdf;*.htm;*.html||";

    CMultiWBFrame();
    ~CMultiWBFrame() override;

    // `parent`, which may be null, gets the notifications as `hostMessage`. The controller must outlive
    // the window. The caller sizes the window afterwards.
    bool Create(HWND parent, IWMultiWBControler& controler, UINT hostMessage);

    void LayoutChildren();
    void UpdateToolBars();
    void ReloadTexts();
    // As 0x00RRGGBB.
    void SetHighlightColor(uint32_t color);
    // The main toolbar's first. Some repeat.
    std::vector<std::wstring> GetToolBarImageNames() const;
    void SetToolBarImages(const std::map<std::wstring, HBITMAP>& images);
    // Null when no board is shown.
    CBitmap GetActiveBoardImage();
    int GetFollowFlag() const { return m_followFlag; }
    void OnNewBoard();

    void SetRights(uint32_t rights) override;
    void SetRightFlags(bool draw, bool control, bool save) override;
    LRESULT SetFollowFlag(int flag) override;
    void RefreshBoard(BoardId board) override;
    void SetZoom(BoardId board, int zoom) override;
    void SetPageCount(BoardId board, int count) override;
    void SetCurPage(BoardId board, int page) override;
    void SetStatusText(BoardId board, const std::wstring& text) override;
    void SetProgress(BoardId board, int percent) override;
    void OnToolChanged(BoardId board, WBToolId tool) override;
    HWND GetBoardWindow(BoardId board) const override;
    SIZE GetClientSize(BoardId board) const override;
    void InvalidateRect(BoardId board, const RECT& rect, bool erase) override;
    void SetDocSize(BoardId board, SIZE size) override;
    SIZE GetDocSize(BoardId board) const override;
    POINT GetScrollOrigin(BoardId board) const override;
    void UpdateBoard(BoardId board) override;
    void NextAnimation(BoardId board) override;
    int IndexOfBoard(BoardId board) const override;
    BoardId BoardIdAt(int index) const override;
    int GetBoardCount() const override;
    void RemoveAllBoards() override;
    void ActivateBoard(BoardId board, bool notifyHost) override;
    void RemoveBoard(BoardId board) override;
    void NotifyBoardRemoved(BoardId board) override;
    bool AddBoard(BoardId board, const std::wstring& title, BoardKind kind) override;
    void ScrollToPercent(BoardId board, POINT percent) override;
    void ScrollTo(BoardId board, POINT position, bool isFinal) override;
    POINT GetScrollPosition(BoardId board) const override;
    int ShowMessageBox(const std::wstring& text, UINT type) override;
    void SetBkColorIndex(int presetIndex) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnCreate();
    void OnDestroy();
    void OnPaint() const;
    void OnSetFocus() const;
    void OnMouseActivate() const;
    bool OnCommand(UINT command);
    void OpenBoard(const wchar_t* filter, BoardKind kind);
    void OnSaveBoard();
    void RetitleBoard(BoardId board, const std::wstring& title);
    void AnnounceBoard(BoardId board, const std::wstring& title);
    void OnSelectTool(WBToolId tool);
    // Nothing when the user cancels, or when the whiteboard was destroyed meanwhile.
    std::optional<std::wstring> AskForFile(const FileDialogOptions& options);

    IWBView* FindView(BoardId board) const;
    bool IsShown(BoardId board) const;
    void ShowNoBoard();
    LRESULT NotifyHost(HostNotification code, LPARAM datum) const;

    bool m_mayDraw = true;
    bool m_mayControl = true;
    bool m_maySave = true;
    int m_followFlag = 1;
    IWMultiWBControler* m_controler = nullptr;  // Null once the window is gone.
    HWND m_hostWindow = nullptr;
    UINT m_hostMessage = 0;

    // These outlive their windows, since a call of theirs may be what destroys the whiteboard.
    std::unique_ptr<CMultiWBContainerView> m_container;
    std::unique_ptr<WBStatusToolBar> m_statusBar;
    std::unique_ptr<CWBMainToolBarEx> m_mainToolBar;
    std::unique_ptr<CWBDrawToolBarEx> m_drawToolBar;
};
