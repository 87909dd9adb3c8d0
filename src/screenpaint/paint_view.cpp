#include "screenpaint/paint_view.h"

#include <algorithm>

#include "board/capture/screen_capture.h"
#include "classlib/gdi.h"
#include "resources/resource_ids.h"
#include "zelo/screen_paint.h"

namespace {

constexpr WBToolId kTools[] = {WBToolId::Select, WBToolId::Delete, WBToolId::Line, WBToolId::Pen,
                               WBToolId::Highlighter};
constexpr uint32_t kMaxLineWidth = 8;
constexpr uint32_t kLineWidthWithoutBoard = 6;
constexpr int kActualSize = 100;
constexpr WPARAM kPaintingEnded = 1;

}  // namespace

CDlgPaintView::CDlgPaintView() : CDialog(IDD_FULL_SCREEN) {}

CDlgPaintView::~CDlgPaintView() {
    DestroyWindow();
}

void CDlgPaintView::SetNotify(HWND window, UINT message) {
    m_notifyWindow = window;
    m_notifyMessage = message;
}

void CDlgPaintView::SetPainting(bool on) {
    if (on) {
        StopPainting();
        StartPainting();
        return;
    }
    // The owner hears of it while the drawing is still on the screen, and may start afresh in answer.
    NotifyOwner(std::exchange(m_painting, false));
    if (!m_painting) StopPainting();
}

void CDlgPaintView::SetTool(WBToolId tool) {
    if (m_board && std::ranges::count(kTools, tool) != 0) m_board->SetTool(tool);
}

void CDlgPaintView::SetLineWidth(uint32_t width) {
    if (m_board && width >= 1 && width <= kMaxLineWidth) m_board->SetLineWidth(width);
}

uint32_t CDlgPaintView::GetLineWidth() const {
    return m_board ? m_board->GetLineWidth() : kLineWidthWithoutBoard;
}

void CDlgPaintView::SetLineColor(COLORREF color) {
    if (m_board) m_board->SetLineColor(color);
}

COLORREF CDlgPaintView::GetLineColor() const {
    return m_board ? m_board->GetLineColor() : 0;
}

bool CDlgPaintView::OnInitDialog() {
    SetPainting(false);
    // A hidden window must not take the focus from the host.
    return false;
}

LRESULT CDlgPaintView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND:
        FillSolidRect(reinterpret_cast<HDC>(wParam), GetClientRect(), RGB(255, 255, 255));
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN: PassInput(message, wParam, lParam); break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != m_hWnd && m_board) m_board->OnCaptureLost();
        break;
    case WM_CANCELMODE:
        if (m_board) m_board->OnCaptureLost();
        break;
    case WM_GETDLGCODE: return CDialog::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KILLFOCUS:
        // No window is named when the focus goes to another program.
        if (!wParam) EndIfPainting();
        break;
    case WM_HOTKEY:
        if (m_escape && wParam == m_escape->GetId()) EndIfPainting();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) != kTogglePaintingCommand) break;
        SetPainting(!m_painting);
        return 0;
    case WM_DESTROY: StopPainting(); break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlgPaintView::StartPainting() {
    if (!m_hWnd) return;
    const RECT screen = RectAt({}, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    // Sized first, so that the board is laid out once, for the window that it will be shown in.
    MoveWindow(screen);
    if (m_board) OpenBoardOnCapture(screen);

    m_painting = true;
    m_escape.emplace(m_hWnd, L"ScreenPaintView HotKeyID", VK_ESCAPE);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, screen.right, screen.bottom, SWP_SHOWWINDOW);
    // Only a window that has the focus can notice losing it.
    SetForegroundWindow(m_hWnd);
    SetFocus(m_hWnd);
}

void CDlgPaintView::OpenBoardOnCapture(const RECT& screen) {
    std::wstring path = NewTempPicturePath();
    if (!SaveScreenRectToBmp(screen, path)) return;
    m_capturePath = std::move(path);
    m_board->Open({}, m_capturePath.c_str(), BoardKind::Ordinary);
    m_board->SetZoom(kActualSize);
}

// Tells nobody. The flag goes first, because hiding the window takes the focus from it.
void CDlgPaintView::StopPainting() {
    m_painting = false;
    m_escape.reset();
    ShowWindow(SW_HIDE);
    if (m_board) m_board->Close();
    if (!m_capturePath.empty()) DeleteFileW(std::exchange(m_capturePath, {}).c_str());
}

void CDlgPaintView::EndIfPainting() {
    if (m_painting) SetPainting(false);
}

void CDlgPaintView::NotifyOwner(bool wasPainting) {
    // An owner that answers every notice by ending once more would otherwise never get out of it.
    if (!m_notifyWindow || !m_notifyMessage || (m_notifying && !wasPainting)) return;
    const bool nested = std::exchange(m_notifying, true);
    SendMessageW(m_notifyWindow, m_notifyMessage, kPaintingEnded, 0);
    m_notifying = nested;
}

void CDlgPaintView::OnPaint() {
    const CPaintDC window(m_hWnd);
    const RECT& area = window.GetPaintRect();
    if (!m_board || IsRectEmpty(&area)) return;
    const CMemDC memory(window, area);
    m_board->Draw(memory ? HDC{memory} : HDC{window}, area);
}

void CDlgPaintView::PassInput(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_board) return;
    switch (message) {
    // The class asks for double clicks, so the second press of one comes as its own message.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: m_board->OnLButtonDown(PointFromLParam(lParam)); break;
    case WM_LBUTTONUP: m_board->OnLButtonUp(PointFromLParam(lParam)); break;
    case WM_MOUSEMOVE: m_board->OnMouseMove(PointFromLParam(lParam)); break;
    case WM_KEYDOWN: m_board->OnKeyDown(KeyPress::FromMessage(wParam, lParam)); break;
    }
}
