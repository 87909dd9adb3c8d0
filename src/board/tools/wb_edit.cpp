/*
 * Lets the Windows edit control keep the text, the selection and the undo state, while a
 * TextLayout decides what is painted and which index lies at which point. WindowProc offers each
 * message to OnMessage first; what that leaves unanswered goes to the control, and after a message
 * that may change something the selection is read back and the box repainted. Typed characters and
 * pastes go through Admit, which puts the text as it would become to the m_fit callback. The
 * anchor and caret kept here must agree with the control's selection, since painting and key
 * movement start from them.
 */
#include "board/tools/wb_edit.h"

#include <olectl.h>

#include <cmath>

#include "board/tools/clipboard.h"
#include "foundation/lan_text.h"

namespace {

// No wrapping and no refusing: the layout decides where lines break, and the tool makes room first.
constexpr DWORD kStyle = WS_BORDER | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL;
// Ctrl+Backspace arrives as this character; OnChar leaves it to the control without asking for
// room.
constexpr wchar_t kDelete = 0x7F;

// What may change the text, the selection or the scrolled part, after which the box is shown anew.
constexpr UINT kChangingMessages[] = {WM_CHAR,      WM_KEYDOWN, WM_SETTEXT,        WM_CUT,        WM_CLEAR,
                                      WM_UNDO,      EM_UNDO,    EM_SETSEL,         EM_REPLACESEL, WM_SETFOCUS,
                                      WM_KILLFOCUS, WM_SIZE,    WM_IME_COMPOSITION};

bool IsChanging(UINT message) {
    return std::ranges::find(kChangingMessages, message) != std::end(kChangingMessages);
}

// The control breaks lines at CR LF only.
std::wstring WithControlLineBreaks(std::wstring_view text) {
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone CR, a lone LF and a CR LF pair each become one CR LF. Stepping over the LF of a
        // pair keeps "a\r\nb" from gaining an empty line.
        if (text[i] == L'\r' || text[i] == L'\n') {
            result += L"\r\n";
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// 3 over 2 gives 1.5 pixels to a unit. A denominator of zero or less gives 1 instead of a division
// by zero.
double PixelsPerUnit(Scale scale) {
    return scale.denominator > 0 ? static_cast<double>(scale.numerator) / scale.denominator : 1;
}

}  // namespace

bool CWBEdit::Create(POINT point, HWND parent, UINT id) {
    if (!CEdit::Create(WS_VISIBLE | kStyle, RectAt(point, {1, 1}), parent, id)) return false;
    // A new box starts empty, whatever the last one refused.
    m_textLayout.reset();
    m_laidOut.clear();
    m_anchor = m_caret = 0;
    m_full = false;
    Send(EM_SETLIMITTEXT, kMaxCharacters);
    // CTextTool calls SetFont before Create, when there is no window to take the font, so it is
    // sent again here.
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

// This font is the control's own; the painted text is laid out with the one in m_layout.
void CWBEdit::SetFont(const LOGFONTW& font) {
    m_font = CFont(font);
    ApplyFont();
}

void CWBEdit::SetLayout(const Layout& layout) {
    m_layout = layout;
    // GetTextLayout compares only the text, so it would not notice a new font or width by itself.
    m_textLayout.reset();
    Invalidate();
}

LRESULT CWBEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> answer = OnMessage(message, wParam, lParam)) return *answer;
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    // Handling the message may have ended the window, hence the test of m_hWnd.
    if (m_hWnd && IsChanging(message)) {
        const Selection selection = GetSelection();
        const size_t start = selection.start;
        const size_t end = start + selection.length;
        // The control does not say at which end its caret is.
        if (start != std::min(m_anchor, m_caret) || end != std::max(m_anchor, m_caret)) {
            // With anchor and caret at 5, Shift+Left makes the control report 4 to 5: the end is
            // still the anchor, so the caret becomes 4. Shift+Right reports 5 to 6, which makes
            // the caret 6. If both ends match the stored pair it is left alone, so a backward
            // selection keeps its caret in front.
            const bool extendedBackwards = end == m_anchor && start != end;
            m_anchor = extendedBackwards ? end : start;
            m_caret = extendedBackwards ? start : end;
        }
        ShowCaretAt();
        Invalidate(false);
    }
    return result;
}

// An answer keeps the message from the control and skips the update in WindowProc. The handlers
// that change something therefore send the control a message of their own, such as EM_SETSEL,
// which does pass through that update.
std::optional<LRESULT> CWBEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case OCM_CTLCOLOREDIT:
        ::SetTextColor(reinterpret_cast<HDC>(wParam), m_textColor);
        ::SetBkColor(reinterpret_cast<HDC>(wParam), m_bkColor);
        // The control paints with this brush after the call, so it has to be a member and not a
        // local.
        return reinterpret_cast<LRESULT>(m_brush.Get());
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return TRUE;  // OnPaint covers every pixel.
    case WM_GETDLGCODE: return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_CONTEXTMENU: OnContextMenu(PointFromLParam(lParam)); return 0;
    case WM_CHAR:
        if (OnChar(static_cast<wchar_t>(wParam))) return 0;
        break;
    case WM_KEYDOWN:
        if (OnKeyDown(static_cast<UINT>(wParam))) return 0;
        break;
    case WM_PASTE: OnPaste(); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: OnMouse(message, PointFromLParam(lParam)); return 0;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam))) return 0;
        break;
    }
    return std::nullopt;
}

void CWBEdit::OnPaint() {
    const CPaintDC paint(m_hWnd);
    const RECT client = GetClientRect();
    // Only the part that shows is buffered: a tall font makes a box far larger than the board it lies on.
    const CMemDC buffer(paint, {});
    // Without a buffer the text is painted straight to the window.
    const HDC dc = buffer ? static_cast<HDC>(buffer) : static_cast<HDC>(paint);
    FillSolidRect(dc, client, m_bkColor);
    const TextLayout& layout = GetTextLayout();
    const ScopedDCState state(dc);
    ::SetTextColor(dc, m_textColor);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    layout.Draw(dc, m_layout.origin, m_layout.scale, client);
    // The control draws its one-pixel border itself, in the client area.
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (GetFocus() != m_hWnd || m_anchor == m_caret) return;

    const size_t start = std::min(m_anchor, m_caret);
    const size_t end = std::max(m_anchor, m_caret);
    // Rounded up, so that no strip is left between the selected lines at a fractional scale.
    const LONG lineHeight = Truncated(std::ceil(layout.GetLineHeight() * PixelsPerUnit(m_layout.scale)));
    for (size_t number = layout.GetLineOf(start); number < layout.GetLines().size(); ++number) {
        const TextLayout::Line& line = layout.GetLines()[number];
        if (line.begin >= end && number > layout.GetLineOf(start)) break;
        const POINT from = PointOf(std::max(start, line.begin));
        const POINT to = PointOf(std::min(end, line.end));
        // On an empty line both points coincide, and the one-pixel width still shows that its
        // break is selected.
        const RECT selected{from.x, from.y, std::max(to.x, from.x + 1), from.y + lineHeight};
        InvertRect(dc, &selected);
    }
}

// True means the character was refused and must not reach the control. Enter is weighed as the two
// characters the control will insert. Backspace and the other control codes pass unasked.
bool CWBEdit::OnChar(wchar_t character) {
    if (character == L'\r' || character == L'\n') return !Admit(L"\r\n", false);
    if (character == L'\t' || (character >= L' ' && character != kDelete)) return !Admit({character}, false);
    return false;
}

bool CWBEdit::OnKeyDown(UINT key) {
    // Esc ends the text, which is the tool's to do; the board's view hands it over.
    if (key == VK_ESCAPE) {
        // The parent may destroy this box while it handles the key, so nothing after this touches
        // the window.
        SendMessageW(GetParent(m_hWnd), WM_KEYDOWN, key, 1);
        return true;
    }
    // Combinations with Ctrl keep the control's own meaning.
    if (GetKeyState(VK_CONTROL) < 0) return false;
    const TextLayout& layout = GetTextLayout();
    const size_t line = layout.GetLineOf(m_caret);
    // Up and Down aim for this horizontal offset in the neighbouring line, so the caret stays in
    // its column as nearly as the characters there allow.
    const double offset = layout.GetOffset(m_caret);
    std::optional<size_t> target;
    switch (key) {
    case VK_HOME: target = layout.GetLines()[line].begin; break;
    case VK_END: target = layout.GetLines()[line].end; break;
    case VK_UP:
        if (line > 0) target = layout.GetIndexInLine(line - 1, offset);
        break;
    case VK_DOWN:
        if (line + 1 < layout.GetLines().size()) target = layout.GetIndexInLine(line + 1, offset);
        break;
    default: return false;
    }
    if (target) Select(GetKeyState(VK_SHIFT) < 0 ? m_anchor : *target, *target);
    // Handled even without a target, as with Up on the first line; the control would otherwise
    // move the caret by its own unwrapped lines.
    return true;
}

// The text is checked whole before it comes in, and goes in as it was checked.
void CWBEdit::OnPaste() {
    if (IsReadOnly()) return;
    const std::wstring text = WithControlLineBreaks(GetClipboardText());
    if (text.empty() || !Admit(text, true)) return;
    // TRUE lets the paste be undone. WindowProc then picks up the new caret position and repaints.
    Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// The control sees none of these messages, because it would look for the character in its own
// lines and not in those painted.
void CWBEdit::OnMouse(UINT message, POINT point) {
    switch (message) {
    case WM_LBUTTONDOWN:
        SetFocus(m_hWnd);
        SetCapture(m_hWnd);
        Select(GetKeyState(VK_SHIFT) < 0 ? m_anchor : IndexAt(point), IndexAt(point));
        return;
    case WM_LBUTTONDBLCLK: {
        const std::wstring text = GetText();
        size_t begin = IndexAt(point);
        size_t end = begin;
        // Anything above a space belongs to a word, punctuation included. In "ab cd" a double
        // click at index 4 selects 3 to 5; at index 2, on the space, it selects the word before, 0
        // to 2.
        const auto inWord = [&](size_t index) { return text[index] > L' '; };
        while (begin > 0 && inWord(begin - 1)) --begin;
        while (end < text.size() && inWord(end)) ++end;
        Select(begin, end);
        return;
    }
    case WM_MOUSEMOVE:
        // Holding the capture is what marks a drag, so losing it to another window ends the
        // selecting with no flag to reset.
        if (GetCapture() == m_hWnd) Select(m_anchor, IndexAt(point));
        return;
    case WM_LBUTTONUP:
        if (GetCapture() == m_hWnd) ReleaseCapture();
        return;
    }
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
    // Windows offers CF_TEXT for Unicode text too, so this one test covers both.
    append(WM_PASTE, TextId::Paste, writable && IsClipboardFormatAvailable(CF_TEXT));
    append(WM_CLEAR, TextId::Delete, writable && HasSelection());

    // The keyboard's menu key names no point.
    const RECT box = GetWindowRect();
    if (screenPoint == POINT{-1, -1}) screenPoint = {box.left, box.bottom};
    // The choice comes back to this window as WM_COMMAND, which OnCommand turns into the message
    // itself.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, m_hWnd, nullptr);
}

bool CWBEdit::OnCommand(UINT command) {
    switch (command) {
    case WM_PASTE:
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

// Builds the whole text as it would be: "abcd" with "bc" selected and "X" typed is weighed as
// "aXd". Nothing is inserted here; the caller does that, or lets the control do it.
bool CWBEdit::Admit(const std::wstring& inserted, bool pasted) {
    // Once a key has been refused, further ones are turned away without another layout, until
    // GetTextLayout sees the text shrink.
    if (m_full && !pasted) {
        Refuse(pasted);
        return false;
    }
    const Selection selection = GetSelection();
    std::wstring text = GetText();
    text.replace(std::min<size_t>(selection.start, text.size()), selection.length, inserted);
    if (text.size() > kMaxCharacters) {
        Refuse(pasted);
        return false;
    }
    // CTextTool::Fit may enlarge and move the box before it agrees, so the layout can change
    // during this call. When it declines it has already told the user, so Refuse is not called.
    if (!m_fit || m_fit(text, pasted)) return true;
    m_full = !pasted;
    return false;
}

// A refused paste leaves the box as it was, so the keys after it are weighed afresh.
void CWBEdit::Refuse(bool pasted) {
    MessageBeep(MB_OK);
    m_full = m_full || !pasted;
}

// Rebuilt only when the text differs or SetLayout dropped the last one. The reference is good
// until the next rebuild, so don't hold it across a change of text.
const TextLayout& CWBEdit::GetTextLayout() {
    std::wstring text = GetText();
    if (!m_textLayout || text != m_laidOut) {
        // A shorter text may leave room again. SetLayout keeps m_laidOut for the sake of this
        // comparison.
        if (text.size() < m_laidOut.size()) m_full = false;
        m_textLayout.emplace(text, m_layout.font, m_layout.width);
        m_laidOut = std::move(text);
    }
    return *m_textLayout;
}

size_t CWBEdit::IndexAt(POINT client) {
    const double pixels = PixelsPerUnit(m_layout.scale);
    return GetTextLayout().GetIndexAt((client.x - m_layout.origin.x) / pixels,
                                      (client.y - m_layout.origin.y) / pixels);
}

// The reverse of IndexAt. At scale 3/2, with a line height of 16 and an origin at y 3, an index in
// the third line gets y = 3 + 2 * 16 * 1.5 = 51.
POINT CWBEdit::PointOf(size_t index) {
    const TextLayout& layout = GetTextLayout();
    const double pixels = PixelsPerUnit(m_layout.scale);
    const double line = static_cast<double>(layout.GetLineOf(index));
    return Sum(m_layout.origin, {Truncated(std::round(layout.GetOffset(index) * pixels)),
                                 Truncated(std::round(line * layout.GetLineHeight() * pixels))});
}

void CWBEdit::Select(size_t anchor, size_t caret) {
    // Stored before EM_SETSEL goes out, because WindowProc compares the pair and places the caret
    // while that message is handled.
    m_anchor = anchor;
    m_caret = caret;
    Send(EM_SETSEL, anchor, caret);
}

// The control puts the caret where its own lines have it; this moves it to the painted position.
// Without the focus the caret may belong to another window.
void CWBEdit::ShowCaretAt() {
    if (GetFocus() != m_hWnd) return;
    const POINT caret = PointOf(m_caret);
    SetCaretPos(caret.x, caret.y);
}

std::wstring CWBEdit::GetClipboardText() const {
    // A clipboard that yields no text gives an empty string, on which OnPaste does nothing.
    return CClipboard(m_hWnd).GetText().value_or(L"");
}
