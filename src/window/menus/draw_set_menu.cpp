#include "window/menus/draw_set_menu.h"

#include <algorithm>

#include "window/skin_images.h"

namespace {

constexpr int kSubMenuWidth = 100;
constexpr int kTitleHeight = 20;
constexpr int kTitleIndent = 27;
constexpr int kSampleMargin = 8;
constexpr int kBrushSampleHeight = 10;
constexpr COLORREF kGrey = RGB(212, 212, 212);
constexpr COLORREF kTitleColor = RGB(0, 0, 0);

// A band of this height across the middle of the item, right of its icon.
RECT SampleRect(const CMenuItem& item, int height) {
    const int top = item.rect.top + (Height(item.rect) - height) / 2;
    return {item.GetIconRect().right + kSampleMargin, top, item.rect.right - kSampleMargin, top + height};
}

void DrawPenSample(HDC dc, const CMenuItem& item) {
    if (item.pen.style == PS_SOLID) {
        FillSolidRect(dc, SampleRect(item, item.pen.width), item.pen.color);
        return;
    }
    const CPen pen(item.pen.style, item.pen.width, item.pen.color);
    const ScopedSelect selected(dc, pen);
    const RECT middle = SampleRect(item, 0);
    MoveToEx(dc, middle.left, middle.top + 1, nullptr);
    LineTo(dc, middle.right, middle.top + 1);
}

void DrawBrushSample(HDC dc, const CMenuItem& item) {
    const CPen pen(item.pen.style, item.pen.width, item.pen.color);
    const CBrush brush(item.brush);
    const ScopedSelect selectedPen(dc, pen);
    const ScopedSelect selectedBrush(dc, brush);
    const RECT box = SampleRect(item, kBrushSampleHeight);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
}

}  // namespace

WBDrawSetMenu::WBDrawSetMenu(int width, bool checkGuard) : CMenuBase(WM_LBUTTONDOWN, checkGuard) {
    SetMenuWidth(width);
    SetBorderColor(kGrey);
    SetHighlightColor(kGrey);
}

DeferredPtr<CMenuBase> WBDrawSetMenu::MakeSubMenu() const {
    return MakeDeferred<WBDrawSetMenu>(kSubMenuWidth);
}

int WBDrawSetMenu::GetMenuHeight() const {
    const std::vector<Group> groups = ArrangeGroups();
    return (groups.empty() ? kPadding : groups.back().rect.bottom) + kPadding;
}

void WBDrawSetMenu::LayoutItems() {
    for (const Group& group : ArrangeGroups()) {
        RECT space = group.rect;
        space.top += kTitleHeight;
        for (CMenuItem& item : m_items) {
            if (item.group == group.id) PlaceItem(item, space);
        }
    }
}

void WBDrawSetMenu::DrawBackground(HDC dc) const {
    const std::vector<Group> groups = ArrangeGroups();
    DrawIconColumn(dc, 0);
    if (groups.size() > 1) DrawIconColumn(dc, groups[1].rect.left);
    for (const auto& [id, title, itemCount, rect] : groups) {
        DrawTextLine(dc, title, {rect.left + kTitleIndent, rect.top, rect.right, rect.top + kTitleHeight},
                     GetSharedToolbarFont(), kTitleColor, DT_END_ELLIPSIS);
    }
}

void WBDrawSetMenu::DrawItem(HDC dc, const CMenuItem& item) const {
    DrawIconOrTick(dc, item);
    switch (item.group) {
    case DrawSetGroup::LineWidth:
    case DrawSetGroup::LineStyle: DrawPenSample(dc, item); break;
    case DrawSetGroup::FillMode:
    case DrawSetGroup::BrushStyle: DrawBrushSample(dc, item); break;
    }
    DrawSubMenuArrow(dc, item);
}

std::vector<WBDrawSetMenu::Group> WBDrawSetMenu::ArrangeGroups() const {
    std::vector<Group> groups;
    for (const CMenuItem& item : m_items) {
        auto group = std::ranges::find(groups, item.group, &Group::id);
        if (group == groups.end()) group = groups.insert(group, {item.group, item.text});
        ++group->itemCount;
    }

    const int half = Width(GetClientRect()) / 2;
    int top = kPadding;
    for (size_t first = 0; first < groups.size(); first += 2) {
        const std::span row = std::span(groups).subspan(first, std::min<size_t>(2, groups.size() - first));
        const int height = kTitleHeight + kItemHeight * std::max(row.front().itemCount, row.back().itemCount);
        row.back().rect = RectAt({half, top}, {half, height});
        row.front().rect = RectAt({0, top}, {half, height});
        top += height;
    }
    return groups;
}
