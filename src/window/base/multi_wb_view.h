// What a window that hosts boards offers the controllers and the tools.
#pragma once

#include <string>

#include "window/base/board_types.h"

// For a board without a view nothing happens and a getter answers zero. Operations marked "notifies"
// call the host, which may close any board, or the whole whiteboard, before they return. A caller that
// goes on afterwards makes them through CallOut.
class IWMultiWBView {
public:
    // The follow button shows unless these are all rights.
    virtual void SetRights(uint32_t rights) = 0;
    virtual void SetRightFlags(bool draw, bool control, bool save) = 0;
    // Notifies, and returns the host's answer.
    virtual LRESULT SetFollowFlag(int flag) = 0;

    // Toolbars and status bar. These count only for the board that is shown.
    virtual void RefreshBoard(BoardId board) = 0;
    virtual void SetZoom(BoardId board, int zoom) = 0;
    virtual void SetPageCount(BoardId board, int count) = 0;
    virtual void SetCurPage(BoardId board, int page) = 0;
    virtual void SetStatusText(BoardId board, const std::wstring& text) = 0;
    virtual void SetProgress(BoardId board, int percent) = 0;
    virtual void OnToolChanged(BoardId board, WBToolId tool) = 0;

    // One board's view, in its client coordinates.
    virtual HWND GetBoardWindow(BoardId board) const = 0;
    virtual SIZE GetClientSize(BoardId board) const = 0;
    virtual void InvalidateRect(BoardId board, const RECT& rect, bool erase) = 0;
    virtual void SetDocSize(BoardId board, SIZE size) = 0;
    virtual SIZE GetDocSize(BoardId board) const = 0;
    // The document position of the view's corner: negative when the page is centred.
    virtual POINT GetScrollOrigin(BoardId board) const = 0;
    virtual void UpdateBoard(BoardId board) = 0;
    virtual void NextAnimation(BoardId board) = 0;

    // -1 when absent.
    virtual int IndexOfBoard(BoardId board) const = 0;
    virtual BoardId BoardIdAt(int index) const = 0;
    virtual int GetBoardCount() const = 0;
    virtual void RemoveAllBoards() = 0;
    // Notifies when asked to.
    virtual void ActivateBoard(BoardId board, bool notifyHost) = 0;
    // These three notify. A new view is hidden until it is activated.
    virtual void RemoveBoard(BoardId board) = 0;
    virtual void NotifyBoardRemoved(BoardId board) = 0;
    virtual bool AddBoard(BoardId board, const std::wstring& title, BoardKind kind) = 0;

    virtual void ScrollToPercent(BoardId board, POINT percent) = 0;
    // The last step of a drag also reports the position to the controller.
    virtual void ScrollTo(BoardId board, POINT position, bool isFinal) = 0;
    virtual POINT GetScrollPosition(BoardId board) const = 0;

    // Notifies, and returns the host's answer: -1 when none came, 0 when no box can be shown.
    virtual int ShowMessageBox(const std::wstring& text, UINT type) = 0;
    virtual void SetBkColorIndex(int presetIndex) = 0;

protected:
    ~IWMultiWBView() = default;
};
