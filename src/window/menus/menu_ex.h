// The ordinary menu: one column of texts, picked when the button is released.
#pragma once

#include "window/menus/menu_base.h"

class CMenuEx : public CMenuBase {
public:
    explicit CMenuEx(bool checkGuard = false) : CMenuBase(WM_LBUTTONUP, checkGuard) {}

protected:
    DeferredPtr<CMenuBase> MakeSubMenu() const override { return MakeDeferred<CMenuEx>(); }
    int GetMenuHeight() const override;
    void LayoutItems() override;
    void DrawItem(HDC dc, const CMenuItem& item) const override;

    // `format` adds DT_ flags.
    void DrawItemText(HDC dc, const CMenuItem& item, UINT format) const;

private:
    void DrawImage(HDC dc, const CMenuItem& item) const;
};
