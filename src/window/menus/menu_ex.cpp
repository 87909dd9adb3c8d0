/*
 * Lays out and paints a one-column menu, placing the rows one after another below the top padding.
 * Each row is then drawn inside the rectangle stored in its item: icon or tick, image, text and
 * submenu arrow.
 */
#include "window/menus/menu_ex.h"

#include "window/skin_images.h"

namespace {

constexpr int kTextIndent = 5;
constexpr int kTextIndentPastIcons = 32;
constexpr int kImageSize = 20;
constexpr COLORREF kImageKeyColor = RGB(255, 255, 255);

bool HasImage(const CMenuItem& item) {
    return item.type == MenuItemType::Command && item.imageIndex >= 0;
}

COLORREF TextColorOf(const CMenuItem& item) {
    // Tested before the disabled state, so a disabled row that is hot also gets white text.
    if (item.hot) return RGB(255, 255, 255);
    return item.disabled ? RGB(158, 158, 158) : RGB(10, 10, 10);
}

}  // namespace

int CMenuEx::GetMenuHeight() const {
    int height = 2 * kPadding;
    for (const CMenuItem& item : m_items) height += HeightOf(item);
    return height;
}

void CMenuEx::LayoutItems() {
    RECT space = GetClientRect();
    space.top += kPadding;
    for (CMenuItem& item : m_items) PlaceItem(item, space);
}

void CMenuEx::DrawItem(HDC dc, const CMenuItem& item) const {
    DrawIconOrTick(dc, item);
    if (HasImage(item)) DrawImage(dc, item);
    DrawItemText(dc, item, DT_END_ELLIPSIS);
    DrawSubMenuArrow(dc, item);
}

void CMenuEx::DrawItemText(HDC dc, const CMenuItem& item, UINT format) const {
    RECT rect = item.rect;
    // With an icon column and an image the text starts 32 + 20 = 52 pixels in; with neither, 5.
    rect.left += (m_iconColumn ? kTextIndentPastIcons : kTextIndent) + (HasImage(item) ? kImageSize : 0);
    const CFont font(ToolbarLogFont(item.bold ? FW_BOLD : FW_NORMAL));
    DrawTextLine(dc, item.GetDisplayText(), rect, font, TextColorOf(item), format);
}

void CMenuEx::DrawImage(HDC dc, const CMenuItem& item) const {
    // Centred in the row: one 26 pixels high puts the image 3 below its top. Image 3 starts at x =
    // 60 in the strip.
    const POINT corner{item.GetIconRect().right, item.rect.top + (Height(item.rect) - kImageSize) / 2};
    const RECT cell = RectAt({item.imageIndex * kImageSize, 0}, {kImageSize, m_imageStrip.GetHeight()});
    m_imageStrip.DrawTransparent(dc, corner, cell, kImageKeyColor);
}
