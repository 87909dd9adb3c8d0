// The box on the board that a text is typed into. It asks for more room as the text needs it.
#pragma once

#include <functional>

#include "classlib/edit.h"
#include "classlib/gdi.h"

class CWBEdit : public CEdit {
public:
    // Is given the number of pixels that the box should grow downward.
    using ResizeCallback = std::function<void(int)>;

    // The control must not outlive its font and brush.
    ~CWBEdit() override { DestroyWindow(); }

    // One pixel in size.
    bool Create(POINT point, HWND parent, UINT id);
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetFont(const LOGFONTW& font);
    void SetResizeCallback(ResizeCallback callback) { m_resize = std::move(callback); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Where the text would end if something were appended to its last line.
    struct Overhang {
        SIZE appended;
        POINT end;  // The bottom-right corner of the last character, with the spacing that follows.
    };

    LRESULT OnCtlColor(HDC dc) const;
    void OnChar(wchar_t character);
    void OnContextMenu(POINT screenPoint);
    bool OnCommand(UINT command);

    void ApplyFont() const;
    Overhang Measure(const std::wstring& appended) const;
    void GrowForTyping(wchar_t character) const;
    // The control refuses whatever would put a line below its bottom, so this comes before it.
    void GrowForLines(std::wstring_view inserted) const;
    int CountLines(const std::wstring& text) const;
    std::wstring GetClipboardText() const;
    // Only makes room; the control itself inserts the text.
    void Paste() const;
    void PasteAndNotify() const;

    ResizeCallback m_resize;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    CBrush m_brush{m_bkColor};
    CFont m_font;
};
