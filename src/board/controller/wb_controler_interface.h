// The operations of one board.
#pragma once

#include <string>
#include <string_view>

#include "board/ports/tool_attributes.h"
#include "window/base/board_types.h"

class IWBControler {
public:
    virtual ~IWBControler() = default;

    // A null path makes a blank board. A board whose file needs converting is ready only later.
    virtual bool Open(const std::wstring& title, const wchar_t* path, BoardKind kind) = 0;
    virtual void Close() = 0;

    // A one-shot tool runs inside this call, and may pump messages. False when the board keeps its tool
    // and runs none: it cannot take one yet, or the tool that it holds keeps work open.
    virtual bool SetTool(WBToolId tool) = 0;
    virtual WBToolId GetTool() const = 0;

    // What new objects are drawn with. No range is checked, and nothing is sent or redrawn.
    virtual const ToolAttributes& GetToolAttributes() const = 0;
    virtual void SetToolAttributes(const ToolAttributes& attributes) = 0;

    uint32_t GetLineStyle() const { return GetToolAttributes().lineStyle; }
    void SetLineStyle(uint32_t style) { SetToolAttribute(&ToolAttributes::lineStyle, style); }
    uint32_t GetLineWidth() const { return GetToolAttributes().lineWidth; }
    void SetLineWidth(uint32_t width) { SetToolAttribute(&ToolAttributes::lineWidth, width); }
    COLORREF GetLineColor() const { return GetToolAttributes().lineColor; }
    void SetLineColor(COLORREF color) { SetToolAttribute(&ToolAttributes::lineColor, color); }
    uint32_t GetFillMode() const { return GetToolAttributes().fillMode; }
    void SetFillMode(uint32_t mode) { SetToolAttribute(&ToolAttributes::fillMode, mode); }
    uint32_t GetBrushStyle() const { return GetToolAttributes().brushStyle; }
    void SetBrushStyle(uint32_t style) { SetToolAttribute(&ToolAttributes::brushStyle, style); }
    COLORREF GetBrushColor() const { return GetToolAttributes().brushColor; }
    void SetBrushColor(COLORREF color) { SetToolAttribute(&ToolAttributes::brushColor, color); }
    LOGFONTW GetFont() const { return GetToolAttributes().font; }
    void SetFont(const LOGFONTW& font) { SetToolAttribute(&ToolAttributes::font, font); }
    COLORREF GetTextColor() const { return GetToolAttributes().textColor; }
    void SetTextColor(COLORREF color) { SetToolAttribute(&ToolAttributes::textColor, color); }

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

private:
    template <class Value>
    void SetToolAttribute(Value ToolAttributes::*field, const Value& value) {
        ToolAttributes changed = GetToolAttributes();
        changed.*field = value;
        SetToolAttributes(changed);
    }
};
