#include "host/board_tabs.h"

#include <commctrl.h>

#include <algorithm>

bool BoardTabs::Create(HWND parent) {
    const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    if (!CreateControl(WC_TABCONTROLW,
                       {.style = WS_CHILD | WS_CLIPSIBLINGS | TCS_FOCUSNEVER, .parent = parent}))
        return false;

    NONCLIENTMETRICSW metrics{.cbSize = sizeof(metrics)};
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    m_font = CFont(metrics.lfMessageFont);
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()));
    Send(TCM_SETPADDING, 0, MAKELPARAM(14, 0));
    Send(TCM_SETITEMSIZE, 0, MAKELPARAM(0, kHeight - 4));
    return true;
}

// A board that is there already takes the new title.
void BoardTabs::Add(BoardId board, std::wstring title) {
    // A single ampersand would underline the next letter.
    for (size_t at = 0; (at = title.find(L'&', at)) != std::wstring::npos; at += 2) title.insert(at, 1, L'&');
    const TCITEMW item{.mask = TCIF_TEXT, .pszText = title.data()};
    if (const int index = IndexOf(board); index >= 0) {
        Send(TCM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
        // The control repaints the tab's new width only: a shorter title would leave the longer one's end.
        Invalidate();
        return;
    }
    Send(TCM_INSERTITEMW, m_boards.size(), reinterpret_cast<LPARAM>(&item));
    m_boards.push_back(board);
    ShowWindow(SW_SHOWNA);
}

void BoardTabs::Remove(BoardId board) {
    const int index = IndexOf(board);
    if (index < 0) return;
    Send(TCM_DELETEITEM, index);
    m_boards.erase(m_boards.begin() + index);
    // Without tabs the control still draws its frame, and leaves the last tab's place unpainted.
    if (m_boards.empty()) ShowWindow(SW_HIDE);
}

void BoardTabs::Select(BoardId board) {
    Send(TCM_SETCURSEL, IndexOf(board));
}

BoardId BoardTabs::GetSelected() const {
    const auto index = static_cast<size_t>(Send(TCM_GETCURSEL));
    return index < m_boards.size() ? m_boards[index] : 0;
}

int BoardTabs::IndexOf(BoardId board) const {
    const auto found = std::ranges::find(m_boards, board);
    return found == m_boards.end() ? -1 : static_cast<int>(found - m_boards.begin());
}
