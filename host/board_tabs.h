// A tab for each board, and nothing while there is none.
#pragma once

#include <vector>

#include "classlib/gdi.h"
#include "classlib/wnd.h"
#include "zelo/types.h"

class BoardTabs : public CWnd {
public:
    static constexpr int kHeight = 29;

    bool Create(HWND parent);

    void Add(BoardId board, std::wstring title);
    void Remove(BoardId board);
    void Select(BoardId board);
    // 0 when there is none.
    BoardId GetSelected() const;

private:
    // -1 when absent.
    int IndexOf(BoardId board) const;

    CFont m_font;
    std::vector<BoardId> m_boards;
};
