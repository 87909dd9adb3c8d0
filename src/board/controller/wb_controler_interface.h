// The operations of one board.
#pragma once

#include <string>
#include <string_view>

#include "window/base/board_types.h"

class IWBControler {
public:
    virtual ~IWBControler() = default;

    // A null path makes a blank board. A board whose file needs converting is ready only later.
    virtual bool Open(const std::wstring& title, const wchar_t* path, BoardKind kind) = 0;
    virtual void Close() = 0;

    // A one-shot tool runs inside this call, and may pump messages.
    virtual void SetTool(WBToolId tool) = 0;
    virtual WBToolId GetTool() const = 0;

    virtual uint32_t GetLineStyle() const = 0;
    virtual void SetLineStyle(uint32_t style) = 0;
    virtual uint32_t GetLineWidth() const = 0;
    virtual void SetLineWidth(uint32_t width) = 0;
    virtual COLORREF GetLineColor() const = 0;
    virtual void SetLineColor(COLORREF color) = 0;
    virtual uint32_t GetFillMode() const = 0;
    virtual void SetFillMode(uint32_t mode) = 0;
    virtual uint32_t GetBrushStyle() const = 0;
    virtual void SetBrushStyle(uint32_t style) = 0;
    virtual COLORREF GetBrushColor() const = 0;
    virtual void SetBrushColor(COLORREF color) = 0;
    virtual LOGFONTW GetFont() const = 0;
    virtual void SetFont(const LOGFONTW& font) = 0;
    virtual COLORREF GetTextColor() const = 0;
    virtual void SetTextColor(COLORREF color) = 0;

    virtual int GetPageCount() const = 0;
    virtual int GetCurPage() const = 0;
    virtual void GotoPage(int page) = 0;
    virtual GUID GetDocGuid() const = 0;
    // Of the page's background. Empty when there is no such page or file.
    virtual std::wstring GetPageFileName(int page) const = 0;
    virtual bool IsDrawable() const = 0;
    virtual void NextAnimation() = 0;
    // A peer's action.
    virtual void OnAction(std::string_view name) = 0;

    virtual int GetZoom() const = 0;
    virtual void SetZoom(int zoom) = 0;
    // In percent of the document's size.
    virtual POINT GetScroll() const = 0;
    virtual void SetScroll(POINT percent) = 0;
    virtual int GetRotation() const = 0;

    // The context's logical origin is the document's corner, and so is the clip's.
    virtual void Draw(HDC dc, const RECT& clip) = 0;
    virtual void OnKeyDown(const KeyPress& press) = 0;
    // Points are in the client coordinates of the board's view.
    virtual void OnLButtonDown(POINT point) = 0;
    virtual void OnLButtonUp(POINT point) = 0;
    virtual void OnRButtonDown(POINT point) = 0;
    virtual void OnRButtonUp(POINT point) = 0;
    virtual void OnMouseMove(POINT point) = 0;
    virtual void OnViewResized() = 0;
};
