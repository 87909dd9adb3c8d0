#include "board/tools/wb_edit.h"

#include <olectl.h>

#include "board/tools/clipboard.h"
#include "foundation/lan_text.h"

namespace {

constexpr DWORD kStyle = WS_BORDER | ES_MULTILINE | ES_WANTRETURN;
// What the control keeps free above and below its lines, together.
constexpr int kVerticalInsets = 4;
constexpr wchar_t kCtrlV = 0x16;
// Posted to ourselves, to test for growth again once a paste is in.
constexpr wchar_t kNoCharacter = 0;
// More than the control ever holds, and few enough for their width to fit in 32 bits.
constexpr size_t kMaxMeasuredCharacters = 0x8000;

SIZE TextExtent(HDC dc, std::wstring_view text) {
    text = text.substr(0, kMaxMeasuredCharacters);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    return extent;
}

}  // namespace

bool CWBEdit::Create(POINT point, HWND parent, UINT id) {
    if (!CEdit::Create(WS_VISIBLE | kStyle, RectAt(point, {1, 1}), parent, id)) return false;
    ApplyFont();
    return true;
}

void CWBEdit::SetTextColor(COLORREF color) {
    m_textColor = color;
    Invalidate();
}

void CWBEdit::SetBkColor(COLORREF color) {
    m_bkColor = color;
    m_brush = CBrush(color);
    Invalidate();
}

void CWBEdit::SetFont(const LOGFONTW& font) {
    m_font = CFont(font);
    ApplyFont();
}

LRESULT CWBEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case OCM_CTLCOLOREDIT: return OnCtlColor(reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND: FillSolidRect(reinterpret_cast<HDC>(wParam), GetClientRect(), m_bkColor); return TRUE;
    case WM_GETDLGCODE: return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_CONTEXTMENU: OnContextMenu(PointFromLParam(lParam)); return 0;
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wParam));
        if (wParam == kNoCharacter) return 0;
        break;
    case WM_PASTE: GrowForLines(GetClipboardText()); break;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam))) return 0;
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

LRESULT CWBEdit::OnCtlColor(HDC dc) const {
    ::SetTextColor(dc, m_textColor);
    ::SetBkColor(dc, m_bkColor);
    return reinterpret_cast<LRESULT>(m_brush.Get());
}

void CWBEdit::OnChar(wchar_t character) {
    if (character == kCtrlV && GetKeyState(VK_CONTROL) < 0) PasteAndNotify();
    GrowForTyping(character);
    if (character == L'\r' || character == L'\n') {
        GrowForLines(L"\r\n");
    } else if (character >= L' ' || character == L'\t') {
        GrowForLines({&character, 1});
    }
    Invalidate();
}

// An entry's command is the message that carries it out.
void CWBEdit::OnContextMenu(POINT screenPoint) {
    SetFocus(m_hWnd);
    const MenuHandle menu(CreatePopupMenu());
    const auto append = [&](UINT command, uint32_t text, bool enabled) {
        AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, LanText(text).c_str());
    };
    const bool writable = !IsReadOnly();
    append(EM_UNDO, TextId::Undo, writable && CanUndo());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    append(WM_CUT, TextId::Cut, writable && HasSelection());
    append(WM_COPY, TextId::Copy, HasSelection());
    append(WM_PASTE, TextId::Paste, writable && IsClipboardFormatAvailable(CF_TEXT));
    append(WM_CLEAR, TextId::Delete, writable && HasSelection());

    // The keyboard's menu key names no point.
    const RECT box = GetWindowRect();
    if (screenPoint == POINT{-1, -1}) screenPoint = {box.left, box.bottom};
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, m_hWnd, nullptr);
}

bool CWBEdit::OnCommand(UINT command) {
    switch (command) {
    case WM_PASTE: PasteAndNotify(); [[fallthrough]];
    case EM_UNDO:
    case WM_CUT:
    case WM_COPY:
    case WM_CLEAR: Send(command); return true;
    }
    return false;
}

void CWBEdit::ApplyFont() const {
    if (m_font) Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), TRUE);
}

CWBEdit::Overhang CWBEdit::Measure(const std::wstring& appended) const {
    const CClientDC dc(m_hWnd);
    const ScopedSelect font(dc, m_font);
    Overhang overhang{TextExtent(dc, appended), {2 * GetTextCharacterExtra(dc), 0}};
    if (const std::wstring text = GetText(); !text.empty()) {
        const POINT corner = PosFromChar(text.size() - 1);
        const SIZE last = TextExtent(dc, {&text.back(), 1});
        overhang.end.x += corner.x + last.cx;
        overhang.end.y = corner.y + last.cy;
    }
    return overhang;
}

void CWBEdit::GrowForTyping(wchar_t character) const {
    if (!m_resize || GetWindowTextLengthW(m_hWnd) == 0) return;
    // The digits of its code are wider than the character, so the box grows a little ahead of need.
    const auto [typed, end] = Measure(std::to_wstring(static_cast<int>(character)));
    if (end.x + typed.cx >= GetLineWidth() && end.y + typed.cy >= Height(GetClientRect()))
        m_resize(2 * typed.cy);
}

void CWBEdit::GrowForLines(std::wstring_view inserted) const {
    if (!m_resize || inserted.empty()) return;
    const Selection selection = GetSelection();
    std::wstring text = GetText();
    text.replace(std::min<size_t>(selection.start, text.size()), selection.length,
                 inserted.substr(0, kMaxMeasuredCharacters));

    const int64_t needed = int64_t{CountLines(text)} * Measure(L" ").appended.cy;
    const int height = Height(GetClientRect());
    if (needed > std::min<int>(height, Height(GetFormatRect())) && needed <= SHRT_MAX)
        m_resize(std::max(0, static_cast<int>(needed) + kVerticalInsets - height));
}

// Only an edit control knows where it wraps, so a hidden twin that takes any number of lines is asked.
int CWBEdit::CountLines(const std::wstring& text) const {
    CEdit twin;
    if (!twin.Create(kStyle | ES_AUTOVSCROLL, RectAt({}, SizeOf(GetWindowRect())), m_hWnd, 0)) return 0;
    twin.Send(WM_SETFONT, Send(WM_GETFONT));
    SetWindowTextW(twin.GetSafeHwnd(), text.c_str());
    return twin.GetLineCount();
}

std::wstring CWBEdit::GetClipboardText() const {
    return CClipboard(m_hWnd).GetText().value_or(L"");
}

void CWBEdit::Paste() const {
    const std::wstring text = GetClipboardText();
    const RECT client = GetClientRect();
    const int width = Width(client);
    if (!m_resize || text.empty() || width <= 0) return;

    const auto [pasted, end] = Measure(text);
    if (end.x + pasted.cx < GetLineWidth()) return;
    const int lines = pasted.cx / width + (pasted.cx % width > width - end.x ? 2 : 1);
    const int64_t height = int64_t{pasted.cy} * lines;
    // No window is higher than a short.
    if (end.y + height >= client.bottom && height <= SHRT_MAX) m_resize(static_cast<int>(height));
}

void CWBEdit::PasteAndNotify() const {
    Paste();
    if (m_hWnd) PostMessageW(m_hWnd, WM_CHAR, kNoCharacter, 0);
}
