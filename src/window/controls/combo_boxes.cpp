/*
 * Draws drop-down lists entirely by hand, so the closed box and its rows share one look. A paint
 * message leads to OnPaint, which lays down frame, button and arrow and then hands the selected
 * row to DrawItem; the rows of the open list reach DrawItem straight from the system's draw
 * request. DrawItem prepares ground and text colour, and the virtual DrawRow adds the content:
 * text in one class, a colour bar in the other. The colour list is collected first and turned into
 * rows when the window is created, with each colour travelling as the row's item data.
 */
#include "window/controls/combo_boxes.h"

#include <olectl.h>

#include <algorithm>

#include "classlib/gdi.h"
#include "window/skin_images.h"

namespace {

constexpr COLORREF kDisabledColor = 0xEFEBEF;
constexpr COLORREF kInnerFrameColor = 0xEFEBEF;
constexpr COLORREF kTextBoxFrameColor = 0xC4C4C4;
constexpr COLORREF kColourBoxFrameColor = 0xAAC6CB;
constexpr COLORREF kArrowColor = 0x2D2D2D;
constexpr COLORREF kDisabledArrowColor = 0xC0C0C0;

constexpr int kRowHeight = 16;
constexpr int kButtonWidth = 20;
constexpr SIZE kArrowSize = {7, 4};

RECT Deflated(RECT rect, int by) {
    InflateRect(&rect, -by, -by);
    return rect;
}

}  // namespace

bool CFlatComboBox::Create(const RECT& rect, HWND parent, UINT id) {
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST |
                             CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    if (!CreateControl(L"COMBOBOX", {.style = kStyle, .rect = rect, .parent = parent, .id = id}))
        return false;
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(GetSharedToolbarFont()));
    // Index -1 addresses the closed face and 0 the list. With fixed owner drawing, one height
    // serves all the rows.
    constexpr auto kFace = static_cast<WPARAM>(-1);
    Send(CB_SETITEMHEIGHT, kFace, kRowHeight);
    Send(CB_SETITEMHEIGHT, 0, kRowHeight);
    return true;
}

void CFlatComboBox::SetArrowImage(HBITMAP image) {
    // Whether an image exists is all that is kept. The handle is not stored, so its lifetime stays
    // the caller's concern.
    m_hasArrowImage = image != nullptr;
    Invalidate(false);
}

void CFlatComboBox::Enable(bool enabled) const {
    // The list is closed while the box is still enabled; once disabled, the box takes no more
    // mouse or keyboard input that could close it.
    if (!enabled && GetDroppedState()) ShowDropDown(false);
    if (m_hWnd) EnableWindow(m_hWnd, enabled);
}

LRESULT CFlatComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return TRUE;  // OnPaint covers every pixel.
    case OCM_DRAWITEM: {
        // The system draws the face outside WM_PAINT too, in its own shape.
        const auto& row = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (row.itemState & ODS_COMBOBOXEDIT) {
            // Drawing here would put the system's rectangle over the frame. A full repaint goes
            // through OnPaint instead, which calls DrawItem directly and so does not come back to
            // this branch.
            Invalidate(false);
        } else {
            DrawItem(row);
        }
        return TRUE;
    }
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

void CFlatComboBox::OnPaint() const {
    const CPaintDC target(m_hWnd);
    const RECT client = GetClientRect();
    const CMemDC dc(target, client, IsWindowEnabled(m_hWnd) ? kBackgroundColor : kDisabledColor);
    if (!dc) return;

    if (m_hasArrowImage) {
        Draw3dRect(dc, client, m_flatFrame, m_flatFrame);
    } else {
        Draw3dRect(dc, client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        Draw3dRect(dc, Deflated(client, 1), kInnerFrameColor, kInnerFrameColor);
    }
    // In a box 80 wide the inside runs from 1 to 79, so the button takes 59 to 79 and the row on
    // the face ends at 59.
    RECT button = Deflated(client, 1);
    button.left = button.right - kButtonWidth;
    DrawButton(dc, button);

    const int selected = GetCurSel();
    if (selected < 0) return;
    // Outside a draw request nobody fills this structure, so the item data is fetched here for
    // DrawRow to find as usual. ODS_DEFAULT carries none of the selected, focus or disabled bits
    // tested further on, so the face shows the row in its plain colours.
    DrawItem({.itemID = static_cast<UINT>(selected),
              .itemState = ODS_DEFAULT,
              .hDC = dc,
              .rcItem = {client.left + 3, client.top + 2, button.left, client.bottom - 2},
              .itemData = static_cast<ULONG_PTR>(GetItemData(selected))});
}

void CFlatComboBox::DrawButton(HDC dc, const RECT& button) const {
    // This column lies just right of the button, on the frame's own right edge, so it has to be
    // painted after the frame.
    FillSolidRect(dc, {button.right, button.top, button.right + 1, button.bottom},
                  GetSysColor(COLOR_BTNSHADOW));

    const COLORREF color = IsWindowEnabled(m_hWnd) ? kArrowColor : kDisabledArrowColor;
    // For a button 20 wide the arrow starts (20 - 7) / 2 = 6 pixels in. Its four lines are 7, 5, 3
    // and 1 pixels wide, each starting one pixel further right, which makes a triangle pointing
    // down.
    const int left = button.left + (Width(button) - kArrowSize.cx) / 2;
    const int top = button.top + (Height(button) - kArrowSize.cy) / 2 + 1;
    for (int row = 0; row < kArrowSize.cy; ++row) {
        FillSolidRect(dc, RectAt({left + row, top + row}, {kArrowSize.cx - 2 * row, 1}), color);
    }
}

void CFlatComboBox::DrawItem(const DRAWITEMSTRUCT& row) const {
    const ScopedDCState state(row.hDC);
    const bool selected = row.itemState & ODS_SELECTED;
    const COLORREF ground = selected ? GetSysColor(COLOR_HIGHLIGHT) : m_rowGround;
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // Inverting the bits keeps the text readable on the highlight: black, 0x000000, becomes white,
    // 0xFFFFFF.
    SetTextColor(row.hDC, selected ? text ^ 0xFFFFFF : text);
    SetBkColor(row.hDC, ground);
    FillSolidRect(row.hDC, row.rcItem, ground);
    // The focus rectangle is combined with the pixels below it by XOR, so the ground has to be
    // there first.
    if (row.itemState & ODS_FOCUS) DrawFocusRect(row.hDC, &row.rcItem);
    // An empty box asks for item -1, which arrives as a huge unsigned number. It gets ground and
    // focus but no content, as DrawRow may count on a real row.
    if (static_cast<int>(row.itemID) >= 0) DrawRow(row);
}

CComboBoxBase::CComboBoxBase() : CFlatComboBox(kTextBoxFrameColor, kBackgroundColor) {}

void CComboBoxBase::DrawRow(const DRAWITEMSTRUCT& row) const {
    const ScopedSelect font(row.hDC, GetSharedToolbarFont());
    // Replaces the colour that DrawItem chose, so it must come before the text is put out.
    if (row.itemState & ODS_DISABLED) SetTextColor(row.hDC, GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    SetBkMode(row.hDC, TRANSPARENT);
    const std::wstring text = GetLBText(static_cast<int>(row.itemID));
    ExtTextOutW(row.hDC, row.rcItem.left + 4, row.rcItem.top + 2, ETO_CLIPPED, &row.rcItem, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
}

CColorComboxEx::CColorComboxEx() : CFlatComboBox(kColourBoxFrameColor, GetSysColor(COLOR_WINDOW)) {}

int CColorComboxEx::AddColour(COLORREF colour) {
    // With six colours held, a seventh takes the place of the sixth, and the answer is 5 again.
    if (std::ssize(m_colours) == kMaxColours) m_colours.pop_back();
    m_colours.push_back(colour);
    return static_cast<int>(m_colours.size()) - 1;
}

bool CColorComboxEx::Create(const RECT& rect, HWND parent, UINT id) {
    if (!CFlatComboBox::Create(rect, parent, id)) return false;
    for (const COLORREF colour : m_colours) {
        // The blank text merely makes a row; DrawRow reads the colour from the item data. If a row
        // cannot be added the rest are left out, but the box still counts as created.
        if (!AddString(L" ", static_cast<LPARAM>(colour))) break;
    }
    SetCurSel(0);
    return true;
}

COLORREF CColorComboxEx::GetCurColour() const {
    const int selected = GetCurSel();
    return selected < 0 ? 0 : static_cast<COLORREF>(GetItemData(selected));
}

void CColorComboxEx::SelectIndex(int index) const {
    if (index >= kMaxColours) return;
    // Any negative index becomes -1, the value that clears a combo box's selection.
    SetCurSel(std::max(index, -1));
    Invalidate();
}

void CColorComboxEx::DrawRow(const DRAWITEMSTRUCT& row) const {
    RECT bar = Deflated(row.rcItem, 2);
    bar.right = Width(row.rcItem) - 3;
    FillSolidRect(row.hDC, bar,
                  row.itemState & ODS_DISABLED ? GetSysColor(COLOR_INACTIVECAPTIONTEXT)
                                               : static_cast<COLORREF>(row.itemData));
    // The frame is drawn over the bar's outermost pixels, so it follows the fill. A stock brush
    // needs no deletion.
    FrameRect(row.hDC, &bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}
