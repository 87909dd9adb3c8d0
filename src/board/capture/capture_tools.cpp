#include "board/capture/capture_tools.h"

#include <iterator>
#include <utility>
#include <vector>

#include "board/capture/screen_capture.h"
#include "board/objects/geometry.h"
#include "classlib/gdi.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kHighlightWidth = 3;
constexpr DWORD kRaisedWindowRepaintMs = 500;
// Enough for a busy program to paint again, and short enough that a grey picture is not long waited for.
constexpr DWORD kUncoveredRepaintLimitMs = 3000;
constexpr DWORD kRepaintStepMs = 20;

// Minimises the top-level window above a board's view for as long as it lives.
class HiddenHost {
public:
    explicit HiddenHost(HWND view) : m_host(view) {
        while (m_host && GetParent(m_host) && GetParent(m_host) != GetDesktopWindow())
            m_host = GetParent(m_host);
        if (m_host) ShowWindow(m_host, SW_SHOWMINNOACTIVE);
    }
    HiddenHost(const HiddenHost&) = delete;
    HiddenHost& operator=(const HiddenHost&) = delete;
    ~HiddenHost() {
        if (!IsWindow(m_host)) return;
        ShowWindow(m_host, SW_RESTORE);
        BringWindowToTop(m_host);
    }

private:
    HWND m_host;
};

// Lets this thread's windows paint meanwhile, but takes no input and no posted message. It counts steps
// instead of reading the clock, so that a busy machine gets longer.
void WaitForRepaint(DWORD milliseconds) {
    constexpr int kMaxPaintsPerStep = 64;
    for (DWORD slept = 0; slept < milliseconds; slept += kRepaintStepMs) {
        MSG message;
        for (int paints = 0; paints < kMaxPaintsPerStep; ++paints) {
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_PAINT) ||
                message.message != WM_PAINT)
                break;
            DispatchMessageW(&message);
        }
        Sleep(kRepaintStepMs);
    }
}

// Where the desktop is not composed, what the overlay hid keeps its grey until the windows under it have
// painted again, each program in its own time. So the area is read until it holds still, with the grey
// left only where the screen showed it before the overlay came.
void WaitUntilUncovered(const RECT& area, const ScreenPixels& before) {
    const uint32_t grey =
        (GetRValue(CWndCap::kColor) << 16) | (GetGValue(CWndCap::kColor) << 8) | GetBValue(CWndCap::kColor);
    const auto showsOverlay = [&](const ScreenPixels& now) {
        for (POINT point{0, now.area.top}; point.y < now.area.bottom; ++point.y) {
            for (point.x = now.area.left; point.x < now.area.right; ++point.x) {
                if (now.At(point) == grey && !(Contains(before.area, point) && before.At(point) == grey))
                    return true;
            }
        }
        return false;
    };
    ScreenPixels last;
    for (DWORD waited = 0; waited < kUncoveredRepaintLimitMs; waited += kRepaintStepMs) {
        WaitForRepaint(kRepaintStepMs);
        ScreenPixels now = ReadScreen(area);
        if (now.pixels.empty() || (now.pixels == last.pixels && !showsOverlay(now))) return;
        last = std::move(now);
    }
}

void RaiseWindow(HWND window) {
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

bool IsOfThisProcess(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

// Inverts a frame along the window's outline, so a second call removes it.
void HighlightWindowFrame(HWND window) {
    RECT rect;
    if (!window || !GetWindowRect(window, &rect)) return;
    const CRgn outline(CreateRectRgn(0, 0, 0, 0));
    if (const int kind = GetWindowRgn(window, outline); kind == ERROR || kind == NULLREGION)
        SetRectRgn(outline, 0, 0, Width(rect), Height(rect));
    const CWindowDC dc(window);
    const CBrush black(RGB(0, 0, 0));
    const ScopedDCState state(dc);
    SetROP2(dc, R2_MERGEPENNOT);
    FrameRgn(dc, outline, black, kHighlightWidth, kHighlightWidth);
}

// The dotted pen's gaps invert what is under them, so a second call with the same corners removes it.
void XorFrame(HDC dc, POINT start, POINT corner) {
    const ScopedDCState state(dc);
    const CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    const ScopedSelect selected(dc, pen);
    SetROP2(dc, R2_XORPEN);
    const POINT outline[] = {start, {corner.x, start.y}, corner, {start.x, corner.y}, start};
    Polyline(dc, outline, std::size(outline));
}

}  // namespace

bool CCaptureTool::Begin(bool active) {
    if (!active) return false;
    SetCursor(m_cursor);
    const HiddenHost hidden(GetBoardWindow());
    WaitForRepaint(kRepaintStepMs);  // So that our own windows that the host covered show again.
    m_screen = ScreenShot::Take();
    const std::optional<RECT> chosen = ChooseScreenRect();
    const std::wstring path = NewTempPicturePath();
    if (chosen && SaveChosen(*chosen, path)) InsertPicture(path, true, {0, 0});
    return false;
}

bool CCaptureTool::SaveChosen(const RECT& rect, const std::wstring& path) const {
    return SaveScreenRectToBmp(rect, path);
}

CCapWndTool::CCapWndTool() : CCaptureTool(WBToolId::CaptureWindow, IDC_PICK_WINDOW) {}

std::optional<RECT> CCapWndTool::ChooseScreenRect() {
    m_beforeOverlay = ReadScreen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    const bool chosen = DoModal(nullptr) == IDOK;
    StopPicking();  // The overlay may have gone with its owner.
    if (!chosen || !m_picked) return std::nullopt;
    RaiseWindow(m_picked);
    WaitForRepaint(kRaisedWindowRepaintMs);
    RECT rect;
    if (!::GetWindowRect(m_picked, &rect)) return std::nullopt;
    WaitUntilUncovered(rect, m_beforeOverlay);
    return rect;
}

void CCapWndTool::OnCapMouseMove(POINT point) {
    if (!m_picking) return;
    SetCursor(m_cursor);
    HWND window = FindWindowAt(point);
    if (IsOfThisProcess(window)) window = nullptr;
    if (window == m_picked) return;
    HighlightWindowFrame(std::exchange(m_picked, window));
    HighlightWindowFrame(m_picked);
}

void CCapWndTool::OnCapLButtonUp(POINT /*point*/) {
    if (!m_picking) return;
    StopPicking();
    if (m_picked) RaiseWindow(m_picked);
    EndDialog(IDOK);
}

void CCapWndTool::OnCancel() {
    StopPicking();
    CWndCap::OnCancel();
}

// Looks through the overlay.
HWND CCapWndTool::FindWindowAt(POINT point) const {
    if (const HWND top = WindowFromPoint(point); top != m_hWnd) return top;
    for (HWND below = GetWindow(m_hWnd, GW_HWNDNEXT); below && below != m_hWnd;
         below = GetWindow(below, GW_HWNDNEXT)) {
        RECT rect;
        if (IsWindowVisible(below) && !IsIconic(below) && ::GetWindowRect(below, &rect) &&
            Contains(rect, point))
            return below;
    }
    return nullptr;
}

void CCapWndTool::StopPicking() {
    if (!std::exchange(m_picking, false)) return;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    HighlightWindowFrame(m_picked);
}

CCapRectTool::CCapRectTool() : CCaptureTool(WBToolId::CaptureArea, IDC_THIN_CROSS) {}

std::optional<RECT> CCapRectTool::ChooseScreenRect() {
    const bool chosen = DoModal(nullptr) == IDOK;
    const RECT band = RectBetween(m_start, m_corner);
    if (!chosen || IsEmpty(band)) return std::nullopt;
    if (!m_screen) WaitUntilUncovered(band, {});
    return band;
}

bool CCapRectTool::SaveChosen(const RECT& rect, const std::wstring& path) const {
    return m_screen ? m_screen.SaveRectToBmp(rect, path) : CCaptureTool::SaveChosen(rect, path);
}

void CCapRectTool::OnCapLButtonDown(POINT point) {
    if (std::exchange(m_dragging, true)) return;
    m_start = point;
    m_corner = point;
    XorBand();
}

void CCapRectTool::OnCapMouseMove(POINT point) {
    SetCursor(m_cursor);
    if (!m_dragging || point == m_corner) return;
    XorBand();
    m_corner = point;
    XorBand();
}

void CCapRectTool::OnCapLButtonUp(POINT point) {
    if (!m_dragging) return;
    StopDragging();
    m_corner = point;
    EndDialog(IDOK);
}

void CCapRectTool::OnCancel() {
    StopDragging();
    CWndCap::OnCancel();
}

void CCapRectTool::OnCapPaint(HDC dc) {
    if (m_dragging) XorFrame(dc, m_start, m_corner);
}

// The overlay covers the screen from its origin, so screen points are its own.
void CCapRectTool::XorBand() const {
    XorFrame(CClientDC(m_hWnd), m_start, m_corner);
}

void CCapRectTool::StopDragging() {
    if (std::exchange(m_dragging, false)) XorBand();
}
