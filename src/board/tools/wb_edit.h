// The box on the board that a text is typed into. The system's control keeps the text, the selection and
// the keys, but never wraps a line: the box shows the text's own layout, the one that the board draws
// at every zoom and in an export, and asks for room before any text comes in.
#pragma once

#include <functional>
#include <optional>

#include "board/objects/text_layout.h"
#include "classlib/edit.h"
#include "classlib/gdi.h"

class CWBEdit : public CEdit {
public:
    // Is given the text that the box would hold, and answers whether it may, after making room for it.
    // `pasted` tells a paste from a key.
    using FitCallback = std::function<bool(const std::wstring& text, bool pasted)>;

    // How the text is laid out: the font and the line's room in page units, shown at a scale with its
    // top-left corner at a point of the client area.
    struct Layout {
        LOGFONTW font{};
        LONG width = 1;
        Scale scale;
        POINT origin{};
    };

    // More than anyone types, and few enough to lay out at every key.
    static constexpr int kMaxCharacters = 1 << 18;

    // The control must not outlive its font and brush.
    ~CWBEdit() override { DestroyWindow(); }

    // One pixel in size.
    bool Create(POINT point, HWND parent, UINT id);
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetFont(const LOGFONTW& font);
    void SetLayout(const Layout& layout);
    void SetFitCallback(FitCallback callback) { m_fit = std::move(callback); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Whether the message was taken here, and what it answers.
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    bool OnChar(wchar_t character);
    bool OnKeyDown(UINT key);
    void OnPaste();
    void OnMouse(UINT message, POINT point);
    void OnContextMenu(POINT screenPoint);
    bool OnCommand(UINT command);

    void ApplyFont() const;
    // Refuses with a beep what the box cannot hold. Once it has refused a key, it takes none until
    // something is removed, so that no word loses a letter in its middle.
    bool Admit(const std::wstring& inserted, bool pasted);
    void Refuse(bool pasted);
    const TextLayout& GetTextLayout();
    size_t IndexAt(POINT client);
    POINT PointOf(size_t index);
    void Select(size_t anchor, size_t caret);
    void ShowCaretAt();
    std::wstring GetClipboardText() const;

    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    CBrush m_brush{m_bkColor};
    CFont m_font;
    FitCallback m_fit;
    Layout m_layout;
    // Of the text as it was last laid out.
    std::optional<TextLayout> m_textLayout;
    std::wstring m_laidOut;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    bool m_full = false;
};
