#include "board/capture/wnd_cap.h"

#include "classlib/gdi.h"
#include "resources/resource_ids.h"

namespace {

// A window that is wholly transparent would let the mouse through.
constexpr int kOpacityPercent = 1;

}  // namespace

bool SetLayeredTransparency(HWND window, COLORREF colorKey, int percent, bool useColorKey) {
    const auto setAttributes = FindExport<decltype(&SetLayeredWindowAttributes)>(
        GetModuleHandleW(L"User32.DLL"), "SetLayeredWindowAttributes");
    if (!setAttributes) return false;
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    return setAttributes(window, colorKey, static_cast<BYTE>(percent * 255 / 100),
                         useColorKey ? LWA_COLORKEY : LWA_ALPHA);
}

CWndCap::CWndCap() : CDialog(IDD_FULL_SCREEN) {}

bool CWndCap::OnInitDialog() {
    SetLayeredTransparency(m_hWnd, 0, kOpacityPercent, false);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_SHOWWINDOW);
    // Once shown, or a press that comes at once may go to the window that had the focus.
    SetForegroundWindow(m_hWnd);
    SetFocus(m_hWnd);
    SetCapture(m_hWnd);
    SetWindowTextW(m_hWnd, L"Cap Wnd");
    m_escape.emplace(m_hWnd, L"WndCap HotKeyID", VK_ESCAPE);
    return true;
}

LRESULT CWndCap::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: OnCapLButtonDown(ToScreen(lParam)); break;
    case WM_LBUTTONUP: OnCapLButtonUp(ToScreen(lParam)); break;
    case WM_LBUTTONDBLCLK: OnCapLButtonDblClk(ToScreen(lParam)); break;
    case WM_RBUTTONDOWN: OnCapRButtonDown(ToScreen(lParam)); break;
    case WM_RBUTTONUP: OnCapRButtonUp(ToScreen(lParam)); break;
    case WM_MOUSEMOVE: OnCapMouseMove(ToScreen(lParam)); break;
    case WM_KEYDOWN: OnCapKeyDown(static_cast<UINT>(wParam)); break;
    case WM_GETDLGCODE: return CDialog::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_HOTKEY: OnHotKey(wParam); return 0;
    case WM_DESTROY: m_escape.reset(); break;
    case WM_ERASEBKGND: OnEraseBkgnd(reinterpret_cast<HDC>(wParam)); return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

POINT CWndCap::ToScreen(LPARAM clientPoint) const {
    POINT point = PointFromLParam(clientPoint);
    ClientToScreen(m_hWnd, &point);
    return point;
}

void CWndCap::OnHotKey(WPARAM id) {
    if (m_escape && id == m_escape->GetId())
        OnCancel();
    else
        OnOtherHotKey(id);
}

void CWndCap::OnEraseBkgnd(HDC dc) {
    if (m_screen)
        m_screen.Paint(dc, GetClientRect());
    else
        FillSolidRect(dc, GetClientRect(), kColor);
    OnCapPaint(dc);
}
