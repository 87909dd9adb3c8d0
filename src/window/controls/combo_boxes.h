// The main toolbar's flat drop-down lists: one of colours, and one of texts.
#pragma once

#include <vector>

#include "classlib/combo_box.h"

// Paints the closed face and the ground of each row.
class CFlatComboBox : public CComboBox {
public:
    // The rectangle's height is that of the box with its list open.
    virtual bool Create(const RECT& rect, HWND parent, UINT id);
    // The arrow is always drawn by hand; having an image only makes the frame flat.
    void SetArrowImage(HBITMAP image);
    // A list that is open closes when the box is disabled.
    void Enable(bool enabled) const;

protected:
    static constexpr COLORREF kBackgroundColor = 0xF5F5F5;

    CFlatComboBox(COLORREF flatFrame, COLORREF rowGround) : m_flatFrame(flatFrame), m_rowGround(rowGround) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // For a row that exists. The ground is painted and the text colour set.
    virtual void DrawRow(const DRAWITEMSTRUCT& row) const = 0;

private:
    void OnPaint() const;
    void DrawButton(HDC dc, const RECT& button) const;
    void DrawItem(const DRAWITEMSTRUCT& row) const;

    COLORREF m_flatFrame;
    COLORREF m_rowGround;
    bool m_hasArrowImage = false;
};

class CComboBoxBase : public CFlatComboBox {
public:
    CComboBoxBase();

private:
    void DrawRow(const DRAWITEMSTRUCT& row) const override;
};

class CColorComboxEx : public CFlatComboBox {
public:
    static constexpr int kMaxColours = 6;

    CColorComboxEx();

    // Before Create. Answers the colour's row; a full box has its last colour replaced.
    int AddColour(COLORREF colour);
    bool Create(const RECT& rect, HWND parent, UINT id) override;
    // 0 when no row is selected.
    COLORREF GetCurColour() const;
    // A negative index selects no row, and one past the last possible row is ignored.
    void SelectIndex(int index) const;

private:
    void DrawRow(const DRAWITEMSTRUCT& row) const override;

    std::vector<COLORREF> m_colours;
};
