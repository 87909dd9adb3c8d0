// All boards of one whiteboard, as the frame, the toolbars and the board views reach them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "board/ports/tool_attributes.h"
#include "window/base/board_types.h"
#include "zelo/file_service.h"

class IWMultiFileManager;

// For an unknown board nothing happens and a getter answers zero, but a line width of 1 and a zoom of 100.
class IWMultiWBControler {
public:
    virtual ~IWMultiWBControler() = default;

    // False when the board keeps its tool and runs none.
    virtual bool SetTool(BoardId board, WBToolId tool) = 0;
    virtual WBToolId GetTool(BoardId board) const = 0;

    // Attributes are read from one board and set on all of them, and on the record kept for new boards.
    // An unknown board's are all zero, but a line width of 1.
    virtual ToolAttributes GetBoardAttributes(BoardId board) const = 0;
    // Boards keep the fields that `change` leaves alone, so a peer's board keeps its own until they change.
    virtual void ChangeAttributes(const std::function<void(ToolAttributes&)>& change) = 0;

    uint32_t GetLineStyle(BoardId board) const { return GetBoardAttributes(board).lineStyle; }
    void SetLineStyle(uint32_t style) { SetOnAllBoards(&ToolAttributes::lineStyle, style); }
    uint32_t GetLineWidth(BoardId board) const { return GetBoardAttributes(board).lineWidth; }
    void SetLineWidth(uint32_t width) { SetOnAllBoards(&ToolAttributes::lineWidth, width); }
    COLORREF GetLineColor(BoardId board) const { return GetBoardAttributes(board).lineColor; }
    void SetLineColor(COLORREF color) { SetOnAllBoards(&ToolAttributes::lineColor, color); }
    uint32_t GetFillMode(BoardId board) const { return GetBoardAttributes(board).fillMode; }
    void SetFillMode(uint32_t mode) { SetOnAllBoards(&ToolAttributes::fillMode, mode); }
    uint32_t GetBrushStyle(BoardId board) const { return GetBoardAttributes(board).brushStyle; }
    void SetBrushStyle(uint32_t style) { SetOnAllBoards(&ToolAttributes::brushStyle, style); }
    COLORREF GetBrushColor(BoardId board) const { return GetBoardAttributes(board).brushColor; }
    void SetBrushColor(COLORREF color) { SetOnAllBoards(&ToolAttributes::brushColor, color); }
    LOGFONTW GetFont(BoardId board) const { return GetBoardAttributes(board).font; }
    void SetFont(const LOGFONTW& font) { SetOnAllBoards(&ToolAttributes::font, font); }
    COLORREF GetTextColor(BoardId board) const { return GetBoardAttributes(board).textColor; }
    void SetTextColor(COLORREF color) { SetOnAllBoards(&ToolAttributes::textColor, color); }

    virtual int GetPageCount(BoardId board) const = 0;
    virtual int GetCurPage(BoardId board) const = 0;
    virtual void GotoPage(BoardId board, int page) = 0;
    virtual GUID GetDocGuid(BoardId board) const = 0;
    // Of the page's background. Empty when there is no such page or file.
    virtual std::wstring GetPageFileName(BoardId board, int page) const = 0;
    virtual int GetZoom(BoardId board) const = 0;
    virtual void SetZoom(BoardId board, int zoom) = 0;
    virtual bool IsDrawable(BoardId board) const = 0;
    virtual void NextAnimation(BoardId board) = 0;
    virtual void Rotate90(BoardId board, RotateDirection direction) = 0;
    virtual void SetBkColor(BoardId board, int presetIndex) = 0;
    // In percent of the document's size.
    virtual POINT GetScroll(BoardId board) const = 0;
    virtual void SetScroll(BoardId board, POINT percent) = 0;

    // The context's logical origin is the document's corner, and so is the clip's.
    virtual void Draw(BoardId board, HDC dc, const RECT& clip) = 0;
    virtual void OnKeyDown(BoardId board, const KeyPress& press) = 0;
    // Points are in the client coordinates of the board's view.
    virtual void OnLButtonDown(BoardId board, POINT point) = 0;
    virtual void OnLButtonUp(BoardId board, POINT point) = 0;
    virtual void OnRButtonDown(BoardId board, POINT point) = 0;
    virtual void OnRButtonUp(BoardId board, POINT point) = 0;
    virtual void OnMouseMove(BoardId board, POINT point) = 0;
    // The view lost the mouse, as to another window or a dialog.
    virtual void OnCaptureLost(BoardId board) = 0;
    virtual void OnViewResized(BoardId board) = 0;

    virtual BoardId GetActiveBoard() const = 0;
    virtual int GetMaxBoardCount() const = 0;
    virtual int GetBoardCount() const = 0;
    // All bits set for an index out of range. The order is not the window's.
    virtual BoardId GetBoardIdAt(int index) const = 0;
    virtual void SetActiveBoard(BoardId board, bool notifyHost) = 0;
    virtual void CloseBoard(BoardId board) = 0;
    virtual void CloseAllBoards() = 0;
    // Both answer 0 on failure. A null path makes a blank board.
    virtual BoardId OpenSharedDoc(const SharedFileInfo& info) = 0;
    virtual BoardId NewBoard(const wchar_t* path, BoardKind kind) = 0;
    virtual SaveResult SaveBoard(BoardId board, BoardSaveFormat format, const std::wstring& path) = 0;

    // 0 is off. The host is told the number as it is, and its answer is returned.
    virtual LRESULT SetFollow(int flag) = 0;
    virtual int GetFollow() const = 0;
    virtual const ConversionSetting& GetConversionSetting() const = 0;
    virtual IWMultiFileManager& GetFileManager() = 0;
    virtual void SetFolder(const std::wstring& folder) = 0;
    virtual const std::wstring& GetFolder() const = 0;
    virtual const ToolAttributes& GetToolAttributes() const = 0;

private:
    template <class Value>
    void SetOnAllBoards(Value ToolAttributes::*field, const Value& value) {
        ChangeAttributes([&](ToolAttributes& attributes) { attributes.*field = value; });
    }
};
