// A menu of pen and brush samples in titled groups, two side by side, picked when the button is pressed.
#pragma once

#include "window/menus/menu_base.h"

// Items of the first two groups show their pen, of the last two their brush, and of any other nothing.
struct DrawSetGroup {
    static constexpr uint32_t LineWidth = 1;
    static constexpr uint32_t LineStyle = 2;
    static constexpr uint32_t FillMode = 3;
    static constexpr uint32_t BrushStyle = 4;
};

// Groups stand in the order of their first items, whose texts are their titles.
class WBDrawSetMenu : public CMenuBase {
public:
    explicit WBDrawSetMenu(int width, bool checkGuard = false);

private:
    struct Group {
        uint32_t id;
        std::wstring title;
        int itemCount = 0;
        RECT rect{};
    };

    DeferredPtr<CMenuBase> MakeSubMenu() const override;
    int GetMenuHeight() const override;
    void LayoutItems() override;
    void DrawBackground(HDC dc) const override;
    void DrawItem(HDC dc, const CMenuItem& item) const override;
    int GetFrameCornerSize() const override { return 1; }
    bool ShowsToolTips() const override { return false; }

    // Worked out from the items each time, so that no group outlives its items.
    std::vector<Group> ArrangeGroups() const;
};
