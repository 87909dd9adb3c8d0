// The middle of the frame. It holds a view for every board, and shows one of them over its whole area.
#pragma once

#include <string>
#include <vector>

#include "board/view/wb_view_interface.h"
#include "classlib/view.h"
#include "window/base/board_types.h"

class CMultiWBContainerView : public CView {
public:
    ~CMultiWBContainerView() override { DestroyWindow(); }

    // Hidden, and of no size.
    bool Create(HWND parent, UINT id);
    void SetControler(IWMultiWBControler* controler) { m_controler = controler; }

    // The view stays hidden until it is activated. False when the board has one already.
    bool AddBoardView(BoardId board, const std::wstring& title, BoardKind kind);
    void ActivateBoardView(BoardId board);
    // No other view is shown in the place of one that goes.
    void RemoveBoardView(BoardId board);
    void RemoveAllBoardViews();

    // Null, 0, empty or -1 when there is no such board.
    IWBView* GetBoardView(BoardId board) const;
    IWBView* GetActiveBoardView() const { return m_activeView; }
    BoardId GetActiveBoardId() const { return m_activeBoard; }
    std::wstring GetBoardTitle(BoardId board) const;
    void SetBoardTitle(BoardId board, std::wstring title);
    BoardId BoardIdAt(int index) const;
    int IndexOfBoard(BoardId board) const;
    int GetBoardCount() const { return static_cast<int>(m_items.size()); }

    // Whether the keyboard is with the container or with anything in it.
    bool HasFocus() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct BoardViewItem {
        std::wstring title;
        BoardId board;
        DeferredPtr<IWBView> view;
    };

    const BoardViewItem* FindItem(BoardId board) const;
    void LayoutActiveView() const;
    void FocusActiveView() const;

    IWMultiWBControler* m_controler = nullptr;
    IWBView* m_activeView = nullptr;
    BoardId m_activeBoard = 0;
    std::vector<BoardViewItem> m_items;  // In the order in which they were added.
};
