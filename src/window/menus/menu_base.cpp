#include "window/menus/menu_base.h"

#include <algorithm>
#include <array>

namespace {

constexpr WindowClass kWindowClass{L"MENUEX", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, true};

constexpr int kMinTextWidth = 100;
constexpr int kArrowColumnWidth = 10;
constexpr int kIconColumnWidth = 22;
constexpr int kSeparatorHeight = 1;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kIconColumnColor = RGB(237, 237, 237);
constexpr COLORREF kIconKeyColor = RGB(255, 0, 255);

// Controls of the host that may take the focus without closing a menu.
constexpr int kFirstCompanionId = 2348;
constexpr int kLastCompanionId = 2350;

bool IsCompanion(HWND window) {
    const int id = window ? GetDlgCtrlID(window) : 0;
    return id >= kFirstCompanionId && id <= kLastCompanionId;
}

void PostFocusLost(HWND target) {
    if (target) PostMessageW(target, WM_MENUEX_NOTIFY, MAKEWPARAM(MenuNotice::FocusLost, 0), 0);
}

RECT ScreenAround(POINT point) {
    MONITORINFO monitor{sizeof(monitor)};
    if (GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor))
        return monitor.rcMonitor;
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

CRgn OutlineOf(const RECT& client, int cornerSize) {
    return CRgn(CreateRoundRectRgn(0, 0, client.right, client.bottom, cornerSize, cornerSize));
}

void DrawTick(HDC dc, POINT corner, COLORREF color) {
    constexpr SIZE kStroke{1, 3};
    for (const int top : {2, 3, 4, 3, 2, 1, 0}) {
        FillSolidRect(dc, RectAt({corner.x++, corner.y + top}, kStroke), color);
    }
}

}  // namespace

POINT PlaceMenu(POINT wanted, SIZE menu, const RECT& screen) {
    const bool fitsRight = wanted.x + menu.cx <= screen.right;
    const bool fitsBelow = wanted.y + menu.cy < screen.bottom;
    if (fitsRight) return {wanted.x, fitsBelow ? wanted.y : screen.bottom - menu.cy};
    return {wanted.x - menu.cx, fitsBelow ? wanted.y : wanted.y - menu.cy};
}

bool CMenuBase::SetCheck(UINT id, bool checked) {
    const auto item = std::ranges::find(m_items, id, &CMenuItem::id);
    if (item == m_items.end()) return false;
    item->checked = checked;
    return true;
}

CMenuBase* CMenuBase::CreateSubMenu(UINT id) {
    const auto item = std::ranges::find(m_items, id, &CMenuItem::id);
    if (item == m_items.end() || item->type != MenuItemType::SubMenu) return nullptr;
    item->subMenu = m_subMenus.emplace_back(MakeSubMenu()).get();
    item->subMenu->m_isSubMenu = true;
    return item->subMenu;
}

bool CMenuBase::Create(HWND commandTarget, HWND notifyTarget) {
    m_commandTarget = commandTarget;
    m_notifyTarget = notifyTarget ? notifyTarget : commandTarget;
    // No title: the window outlives its popup, hidden, and a word of one language would show in any session.
    return CreateEx(kWindowClass, {.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW, .style = WS_POPUP});
}

void CMenuBase::TrackPopup(POINT corner) {
    if (!m_hWnd) return;
    if (m_width <= 0) m_width = GetMenuWidth();
    const SIZE size{m_width, GetMenuHeight()};
    const POINT place = PlaceMenu(corner, size, ScreenAround(corner));
    SetWindowPos(m_hWnd, HWND_TOPMOST, place.x, place.y, size.cx, size.cy, SWP_SHOWWINDOW);
    TakeFocus();
}

LRESULT CMenuBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: OnSize(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_MOUSEMOVE: OnMouseMove(PointFromLParam(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (message == m_clickMessage) OnClick(PointFromLParam(lParam));
        return 0;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_MENUEX_NOTIFY: OnNotify(wParam, lParam); return 0;
    case WM_DESTROY: DeleteItems(); break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

int CMenuBase::HeightOf(const CMenuItem& item) {
    return item.type == MenuItemType::Separator ? kSeparatorHeight : kItemHeight;
}

void CMenuBase::PlaceItem(CMenuItem& item, RECT& space) {
    item.rect = {space.left, space.top, space.right, space.top + HeightOf(item)};
    if (item.type == MenuItemType::Separator) {
        item.rect.left += kIconColumnWidth;
        item.rect.right -= kArrowColumnWidth;
    }
    space.top = item.rect.bottom;
}

// Measured in the system font, which is larger than ours and so leaves a margin.
int CMenuBase::GetMenuWidth() const {
    const CWindowDC dc(m_hWnd);
    int textWidth = kMinTextWidth;
    int arrowWidth = 0;
    for (const CMenuItem& item : m_items) {
        if (item.type == MenuItemType::Separator) continue;
        textWidth = std::max<int>(textWidth, GetTextSize(dc, item.text).cx);
        if (item.type == MenuItemType::SubMenu) arrowWidth = kArrowColumnWidth;
    }
    return kIconColumnWidth + textWidth + arrowWidth;
}

CMenuItem* CMenuBase::ItemAt(POINT point) {
    const auto found =
        std::ranges::find_if(m_items, [&](const CMenuItem& item) { return PtInRect(&item.rect, point); });
    return found == m_items.end() ? nullptr : &*found;
}

void CMenuBase::OnSize() {
    LayoutItems();
    CRgn outline = OutlineOf(GetClientRect(), kCornerSize);
    // The window takes the region over.
    if (SetWindowRgn(m_hWnd, outline, TRUE)) static_cast<void>(outline.Detach());
}

void CMenuBase::OnPaint() const {
    const CPaintDC paint(m_hWnd);
    const RECT client = GetClientRect();
    const CMemDC dc(paint, client, kWhite);
    SetBkMode(dc, TRANSPARENT);
    DrawBackground(dc);
    FrameRgn(dc, OutlineOf(client, GetFrameCornerSize()), CBrush(m_borderColor), 1, 1);
    for (const CMenuItem& item : m_items) {
        if (item.type == MenuItemType::Separator) {
            FillSolidRect(dc, item.rect, m_separatorColor);
            continue;
        }
        if (item.hot) DrawHighlight(dc, item);
        if (!item.text.empty()) DrawItem(dc, item);
    }
}

void CMenuBase::DrawBackground(HDC dc) const {
    if (m_iconColumn) DrawIconColumn(dc, 0);
}

void CMenuBase::DrawIconColumn(HDC dc, int left) const {
    FillSolidRect(dc, {left, 0, left + kIconColumnWidth, GetClientRect().bottom}, kIconColumnColor);
}

void CMenuBase::DrawHighlight(HDC dc, const CMenuItem& item) const {
    const ScopedSolidColor color(dc, m_highlightColor);
    const RECT& rect = item.rect;
    RoundRect(dc, rect.left + 2, rect.top + 1, rect.right - 3, rect.bottom - 1, kCornerSize, kCornerSize);
}

void CMenuBase::DrawIconOrTick(HDC dc, const CMenuItem& item) const {
    const RECT icon = item.GetIconRect();
    if (item.iconIndex >= 0 && !m_iconStrip.IsEmpty()) {
        const RECT cell = RectAt({item.iconIndex * Width(icon), 0}, {Width(icon), m_iconStrip.GetHeight()});
        m_iconStrip.DrawTransparent(dc, {icon.left, icon.top}, cell, kIconKeyColor);
    } else if (item.checked) {
        DrawTick(dc, {icon.left, icon.top + 5}, GetSysColor(COLOR_WINDOWTEXT));
    }
}

void CMenuBase::DrawSubMenuArrow(HDC dc, const CMenuItem& item) const {
    if (!item.subMenu) return;
    constexpr int kIndent = 12;
    constexpr int kReach = 4;
    const POINT base{item.rect.right - kIndent, item.rect.top + Height(item.rect) / 2};
    const std::array<POINT, 3> corners{
        {{base.x, base.y - kReach}, {base.x, base.y + kReach}, {base.x + kReach, base.y}}};
    const ScopedSolidColor color(dc, item.subMenu == m_openSubMenu ? kWhite : kBlack);
    Polygon(dc, corners.data(), corners.size());
}

void CMenuBase::OnMouseMove(POINT point) {
    if (!m_trackingMouse) m_trackingMouse = TrackMouseLeave();
    const CMenuItem* item = ItemAt(point);
    ShowToolTip(item);
    if (!item) return;

    if (item->type == MenuItemType::Command) SetHotItem(item->disabled ? nullptr : item);
    if (item->type == MenuItemType::SubMenu) SetHotItem(item);

    if (item->subMenu == m_openSubMenu) return;
    if (item->subMenu) {
        const RECT beside = ToScreen(item->rect);
        OpenSubMenu(*item->subMenu, {beside.right, beside.top - kPadding});
    } else {
        TakeFocus();
        CloseSubMenu();
    }
}

void CMenuBase::OnMouseLeave() {
    m_trackingMouse = false;
    if (!m_openSubMenu) SetHotItem(nullptr);
    m_toolTip.ShowTip(false);
}

void CMenuBase::SetHotItem(const CMenuItem* hot) {
    for (CMenuItem& item : m_items) {
        if (item.hot == (&item == hot)) continue;
        item.hot = !item.hot;
        Invalidate(item.rect, false);
    }
}

void CMenuBase::ShowToolTip(const CMenuItem* item) {
    if (!item || item->tooltip.empty() || !ShowsToolTips()) {
        m_toolTip.ShowTip(false);
        return;
    }
    if (item->hot && m_toolTip.IsTipVisible() && m_toolTip.GetTipText() == item->tooltip) return;
    RECT anchor = ToScreen(item->rect);
    anchor.bottom = anchor.top;
    m_toolTip.Create(m_hWnd);
    m_toolTip.SetTipText(item->tooltip, anchor);
    m_toolTip.ShowTip(true);
}

void CMenuBase::OnClick(POINT point) {
    const CMenuItem* item = ItemAt(point);
    if (!item || item->type != MenuItemType::Command || item->disabled) return;
    if (m_checkGuard && item->checked) return;
    PostMessageW(m_hWnd, WM_MENUEX_NOTIFY, MAKEWPARAM(MenuNotice::Clicked, item->id), item->data);
}

void CMenuBase::OnKillFocus(HWND gainer) {
    m_toolTip.ShowTip(false);
    m_toolTip.DestroyWindow();
    // With submenus, where the focus comes to rest decides.
    if (m_isSubMenu || m_openSubMenu) {
        PostFocusLost(m_isSubMenu ? m_commandTarget : m_hWnd);
    } else if (!IsCompanion(gainer)) {
        PostFocusLost(m_notifyTarget);
        ShowWindow(SW_HIDE);
    }
}

void CMenuBase::OnNotify(WPARAM wParam, LPARAM data) {
    if (static_cast<MenuNotice>(LOWORD(wParam)) != MenuNotice::Clicked) {
        OnSubMenuLostFocus();
        return;
    }
    // A submenu's click is passed up, and the top menu closes them all.
    if (m_isSubMenu) {
        PostMessageW(m_commandTarget, WM_MENUEX_NOTIFY, wParam, data);
        return;
    }
    if (m_commandTarget && HIWORD(wParam)) PostMessageW(m_commandTarget, WM_COMMAND, HIWORD(wParam), data);
    Close();
}

void CMenuBase::OnSubMenuLostFocus() {
    // The notice is posted, so the focus may by now be with this menu, or with another of its submenus.
    if (IsFocusInside() || !IsWindowVisible(m_hWnd)) return;
    // The notice that the mouse has left may still be on its way.
    POINT cursor{};
    if (GetCursorPos(&cursor) && WindowFromPoint(cursor) == m_hWnd) {
        TakeFocus();
        CloseSubMenu();
    } else if (m_isSubMenu) {
        PostFocusLost(m_commandTarget);
    } else {
        Close();
    }
}

void CMenuBase::TakeFocus() const {
    if (m_hWnd) SetForegroundWindow(m_hWnd);
    if (m_hWnd) SetFocus(m_hWnd);
}

bool CMenuBase::IsFocusInside() const {
    return GetFocus() == m_hWnd || (m_openSubMenu && m_openSubMenu->IsFocusInside());
}

void CMenuBase::OpenSubMenu(CMenuBase& subMenu, POINT corner) {
    if (m_openSubMenu) {
        TakeFocus();
        CloseSubMenu();
    }
    if (!m_hWnd || (!subMenu.m_hWnd && !subMenu.Create(m_hWnd))) return;
    m_openSubMenu = &subMenu;
    Invalidate(false);
    subMenu.TrackPopup(corner);
}

void CMenuBase::CloseSubMenu() {
    CMenuBase* open = std::exchange(m_openSubMenu, nullptr);
    if (!open) return;
    Invalidate(false);
    open->CloseSubMenu();
    open->SetHotItem(nullptr);
    open->ShowWindow(SW_HIDE);
}

void CMenuBase::Close() {
    OnMouseLeave();
    DeleteItems();
    ShowWindow(SW_HIDE);
}

void CMenuBase::DeleteItems() {
    m_items.clear();
    m_openSubMenu = nullptr;
    for (const auto& subMenu : std::exchange(m_subMenus, {})) subMenu->DestroyWindow();
}
