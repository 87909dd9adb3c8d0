// A menu whose items show a colour in front of their text.
#pragma once

#include "window/menus/menu_ex.h"

class WBColorMenu : public CMenuEx {
public:
    using CMenuEx::CMenuEx;

    void AddColorItem(UINT id, std::wstring text, COLORREF color);

private:
    void DrawItem(HDC dc, const CMenuItem& item) const override;
};
