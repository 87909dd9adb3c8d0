#include "window/menus/color_menu.h"

void WBColorMenu::AddColorItem(UINT id, std::wstring text, COLORREF color) {
    AddItem({.id = id, .text = std::move(text), .brush = {BS_SOLID, color}});
}

void WBColorMenu::DrawItem(HDC dc, const CMenuItem& item) const {
    RECT swatch = item.GetIconRect();
    InflateRect(&swatch, -2, -2);
    FillSolidRect(dc, swatch, item.brush.lbColor);
    DrawItemText(dc, item, DT_LEFT);
}
