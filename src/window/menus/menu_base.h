// What all self-drawn popup menus share: the window, its placement and frame, hovering, submenus, and the way
// from a click to a command. Derived classes lay the items out and draw them.
#pragma once

#include <vector>

#include "classlib/wnd.h"
#include "window/controls/bitmap_ex.h"
#include "window/controls/tool_tip_wnd.h"
#include "window/menus/menu_item.h"

// The high word of wParam is an item's id, the low word a MenuNotice, and lParam the item's data.
inline constexpr UINT WM_MENUEX_NOTIFY = WM_USER + 0x400;
enum class MenuNotice : WORD { FocusLost = 0, Clicked = 16 };

// A menu is filled, created and shown once. A click hides and empties it, and posts WM_COMMAND to the command
// target; losing the focus hides it, and posts WM_MENUEX_NOTIFY to the notify target.
// Showing or hiding it moves the activation, which the host hears of, so it is owned by a DeferredPtr.
class CMenuBase : public CWnd {
public:
    void AddItem(CMenuItem item) { m_items.push_back(std::move(item)); }
    // False when no item has the id.
    bool SetCheck(UINT id, bool checked);
    // An empty menu of this kind, owned by this one. Null when no submenu item has the id.
    CMenuBase* CreateSubMenu(UINT id);
    const std::vector<CMenuItem>& GetItems() const { return m_items; }

    // Without a width of its own, the menu measures its texts.
    void SetMenuWidth(int width) { m_width = width; }
    void SetIconColumn(bool shown) { m_iconColumn = shown; }
    void SetBorderColor(COLORREF color) { m_borderColor = color; }
    void SetHighlightColor(COLORREF color) { m_highlightColor = color; }
    void SetSeparatorColor(COLORREF color) { m_separatorColor = color; }
    // Cells of 16 pixels, with magenta transparent.
    CBitmapEx& GetIconStrip() { return m_iconStrip; }
    // Cells of 20 pixels, with white transparent.
    CBitmapEx& GetImageStrip() { return m_imageStrip; }

    // Hidden. Without a notify target, the command target is told.
    bool Create(HWND commandTarget, HWND notifyTarget = nullptr);
    // Shows the menu with its top left corner at this screen point, or as near as there is room.
    void TrackPopup(POINT corner);

protected:
    static constexpr int kItemHeight = 26;
    static constexpr int kPadding = 3;  // Above the first item and below the last.
    static constexpr int kCornerSize = 2;

    // `clickMessage` is the mouse message that picks an item. With `checkGuard`, a checked one is not picked.
    CMenuBase(UINT clickMessage, bool checkGuard) : m_clickMessage(clickMessage), m_checkGuard(checkGuard) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual DeferredPtr<CMenuBase> MakeSubMenu() const = 0;
    virtual int GetMenuHeight() const = 0;
    virtual void LayoutItems() = 0;
    // What lies on the white ground, under the frame and the items.
    virtual void DrawBackground(HDC dc) const;
    // For an item that has a text, over its highlight.
    virtual void DrawItem(HDC dc, const CMenuItem& item) const = 0;
    virtual int GetFrameCornerSize() const { return kCornerSize; }
    virtual bool ShowsToolTips() const { return true; }

    static int HeightOf(const CMenuItem& item);
    // Puts the item at the top of `space`, and takes its height off that.
    static void PlaceItem(CMenuItem& item, RECT& space);
    void DrawIconColumn(HDC dc, int left) const;
    void DrawIconOrTick(HDC dc, const CMenuItem& item) const;
    void DrawSubMenuArrow(HDC dc, const CMenuItem& item) const;

    std::vector<CMenuItem> m_items;
    CBitmapEx m_imageStrip;
    bool m_iconColumn = true;

private:
    int GetMenuWidth() const;
    CMenuItem* ItemAt(POINT point);

    void OnSize();
    void OnPaint() const;
    void DrawHighlight(HDC dc, const CMenuItem& item) const;

    void OnMouseMove(POINT point);
    void OnMouseLeave();
    void SetHotItem(const CMenuItem* hot);
    void ShowToolTip(const CMenuItem* item);

    void OnClick(POINT point);
    void OnKillFocus(HWND gainer);
    void OnNotify(WPARAM wParam, LPARAM data);
    void OnSubMenuLostFocus();
    void TakeFocus() const;
    bool IsFocusInside() const;
    void OpenSubMenu(CMenuBase& subMenu, POINT corner);
    void CloseSubMenu();
    void Close();
    void DeleteItems();

    UINT m_clickMessage;
    bool m_checkGuard;
    HWND m_commandTarget = nullptr;
    HWND m_notifyTarget = nullptr;
    int m_width = 0;
    COLORREF m_borderColor = RGB(70, 244, 255);
    COLORREF m_highlightColor = RGB(3, 128, 194);
    COLORREF m_separatorColor = RGB(237, 237, 237);
    CBitmapEx m_iconStrip;
    CToolTipWnd m_toolTip;
    bool m_trackingMouse = false;

    bool m_isSubMenu = false;  // Then both targets are the parent menu.
    std::vector<DeferredPtr<CMenuBase>> m_subMenus;
    CMenuBase* m_openSubMenu = nullptr;
};

// The top left corner of a menu that was asked to open at `wanted`.
POINT PlaceMenu(POINT wanted, SIZE menu, const RECT& screen);
