#include "classlib/wnd.h"

#include <olectl.h>

#include <set>
#include <unordered_map>

#include "classlib/desktop.h"
#include "classlib/win_app.h"

namespace {

struct Registry {
    std::unordered_map<HWND, CWnd*> windows;
    std::set<std::wstring> classes;
    // Counts every window that one of ours heard of, so that CreateEx can tell whether anything of ours ran.
    unsigned bound = 0;
};

Registry g_registry;

// Why the last window that CreateEx could not make is not there.
struct WindowFailure {
    DWORD error = ERROR_SUCCESS;
    bool triedAgain = false;
    bool desktop = true;
};

WindowFailure g_lastFailure;

// Keeps the reason, and leaves its error as the last one too.
bool Failed(const WindowFailure& failure) {
    g_lastFailure = failure;
    SetLastError(failure.error);
    return false;
}

// A refusal that gives no reason then says so, rather than repeating an older error.
HWND MakeWindow(const wchar_t* className, const WindowParams& params, void* creator) {
    SetLastError(ERROR_SUCCESS);
    return CreateWindowExW(params.exStyle, className, params.title, params.style, params.rect.left,
                           params.rect.top, Width(params.rect), Height(params.rect), params.parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(params.id)), GetModuleInstance(),
                           creator);
}

HWND ControlThatSent(UINT message, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<HWND>(lParam);
    case WM_DRAWITEM: return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    }
    return nullptr;
}

// A copy of the module that was loaded at the same address before may have left its class behind, with a
// procedure that is gone. One whose windows are gone too is registered afresh. Called after RegisterClassW
// refused the description.
bool TakeOverClass(const WNDCLASSW& description) {
    if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    WNDCLASSW found{};
    if (!GetClassInfoW(description.hInstance, description.lpszClassName, &found)) return false;
    if (found.lpfnWndProc == description.lpfnWndProc) return true;
    return UnregisterClassW(description.lpszClassName, description.hInstance) && RegisterClassW(&description);
}

}  // namespace

CWnd::~CWnd() {
    if (m_ownsWindow) DestroyWindow();
    UnsubclassWindow();
}

bool CWnd::CreateEx(const WindowClass& windowClass, const WindowParams& params) {
    if (m_hWnd) return false;
    if (!RegisterOnce(windowClass)) return Failed({.error = GetLastError()});
    m_ownsWindow = true;
    const unsigned boundBefore = g_registry.bound;
    HWND made = MakeWindow(windowClass.name, params, this);
    WindowFailure failure{.error = GetLastError()};
    // Refused before any procedure of ours ran, so asking again repeats nothing. A refusal without a reason,
    // or without a desktop, is what a platform gives that is still coming up on a busy machine.
    if (!made && g_registry.bound == boundBefore && (failure.error == ERROR_SUCCESS || !HasDesktopWindow())) {
        failure.desktop = AwaitDesktopWindow();
        failure.triedAgain = true;
        made = MakeWindow(windowClass.name, params, this);
        failure.error = GetLastError();
    }
    if (made && made != m_hWnd) {
        // A procedure other than ours made it, so nothing of ours would ever hear of it.
        ::DestroyWindow(made);
        failure.error = ERROR_INVALID_WINDOW_HANDLE;
        made = nullptr;
    }
    if (made) {
        g_lastFailure = {};
        return true;
    }
    if (!failure.triedAgain) failure.desktop = HasDesktopWindow();
    return Failed(failure);
}

std::wstring DescribeWindowFailure() {
    const DWORD error = GetLastError();
    std::wstring text = L"error " + std::to_wstring(error);
    // What CreateEx found holds only while its error is the last one: a control or a bar may fail otherwise.
    if (error != g_lastFailure.error) return text;
    if (g_lastFailure.triedAgain) text += L", also when tried again";
    if (!g_lastFailure.desktop) text += L", and the system has no desktop window";
    return text;
}

bool CWnd::CreateControl(const wchar_t* className, const WindowParams& params) {
    return !m_hWnd && AdoptWindow(MakeWindow(className, params, nullptr));
}

bool CWnd::AdoptWindow(HWND window) {
    if (!SubclassWindow(window)) return false;
    m_ownsWindow = true;
    return true;
}

bool CWnd::SubclassWindow(HWND window) {
    if (m_hWnd || !window || FromHandle(window)) return false;
    Bind(window, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SharedWindowProc));
    m_ownsWindow = false;
    return true;
}

void CWnd::UnsubclassWindow() {
    if (!m_hWnd) return;
    SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_defaultProc));
    Unbind();
}

void CWnd::DestroyWindow() {
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND window) {
    const auto found = g_registry.windows.find(window);
    return found == g_registry.windows.end() ? nullptr : found->second;
}

void CWnd::UnregisterClasses() noexcept {
    std::erase_if(g_registry.classes, [](const std::wstring& name) {
        return UnregisterClassW(name.c_str(), GetModuleInstance());
    });
}

RECT CWnd::GetClientRect() const {
    RECT rect{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::GetWindowRect() const {
    RECT rect{};
    if (m_hWnd) ::GetWindowRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::ToScreen(RECT clientRect) const {
    if (!m_hWnd) return {};
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&clientRect), 2);
    return clientRect;
}

std::wstring CWnd::GetText() const {
    if (!m_hWnd) return {};
    std::wstring text(GetWindowTextLengthW(m_hWnd) + 1, L'\0');
    text.resize(GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size())));
    return text;
}

LRESULT CWnd::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return m_hWnd ? SendMessageW(m_hWnd, message, wParam, lParam) : 0;
}

// A null window would repaint the whole desktop.
void CWnd::Invalidate(bool erase) const {
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::Invalidate(const RECT& rect, bool erase) const {
    if (m_hWnd) ::InvalidateRect(m_hWnd, &rect, erase);
}

void CWnd::MoveWindow(const RECT& rect) const {
    if (m_hWnd) ::MoveWindow(m_hWnd, rect.left, rect.top, Width(rect), Height(rect), TRUE);
}

void CWnd::ShowWindow(int command) const {
    if (m_hWnd) ::ShowWindow(m_hWnd, command);
}

bool CWnd::TrackMouseLeave() const {
    TRACKMOUSEEVENT request{sizeof(request), TME_LEAVE, m_hWnd};
    return m_hWnd && TrackMouseEvent(&request);
}

void CWnd::ModifyStyle(DWORD remove, DWORD add) const {
    if (!m_hWnd) return;
    const auto before = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE));
    const DWORD after = (before & ~remove) | add;
    if (after == before) return;
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(after));
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND sender = ControlThatSent(message, lParam);
    if (CWnd* control = sender && sender != m_hWnd ? FromHandle(sender) : nullptr) {
        if (const LRESULT answer = control->WindowProc(OCM__BASE + message, wParam, lParam)) return answer;
    }
    // The handler that passed the message on may have destroyed the window first.
    return m_hWnd ? CallWindowProcW(m_defaultProc, m_hWnd, message, wParam, lParam) : 0;
}

LRESULT CALLBACK CWnd::SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const CallScope scope;
    LRESULT result = 0;
    try {
        if (message == WM_NCCREATE && !FromHandle(window)) {
            void* creator = reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams;
            if (!creator) return FALSE;
            static_cast<CWnd*>(creator)->Bind(window, DefWindowProcW);
        }
        CWnd* self = FromHandle(window);
        result = self ? self->WindowProc(message, wParam, lParam)
                      : DefWindowProcW(window, message, wParam, lParam);
    } catch (...) {
        // Left invalid, a window that cannot paint would be asked again for ever.
        if (message == WM_PAINT) ValidateRect(window, nullptr);
        // So that whoever made the window can tell why it is not there.
        if (message == WM_NCCREATE || message == WM_CREATE) SetLastError(ERROR_INTERNAL_ERROR);
        result = message == WM_CREATE ? -1 : 0;
    }
    if (CWnd* self = message == WM_NCDESTROY ? FromHandle(window) : nullptr) self->Unbind();
    return result;
}

bool CWnd::RegisterOnce(const WindowClass& windowClass) {
    if (g_registry.classes.contains(windowClass.name)) return true;
    const WNDCLASSW description{
        .style = windowClass.style,
        .lpfnWndProc = SharedWindowProc,
        .hInstance = GetModuleInstance(),
        .hCursor = windowClass.arrowCursor ? LoadCursorW(nullptr, IDC_ARROW) : nullptr,
        .hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(windowClass.backgroundColor) + 1),
        .lpszClassName = windowClass.name,
    };
    if (!RegisterClassW(&description) && !TakeOverClass(description)) return false;
    g_registry.classes.insert(windowClass.name);
    return true;
}

void CWnd::Bind(HWND window, WNDPROC defaultProc) {
    ++g_registry.bound;
    g_registry.windows[window] = this;
    m_hWnd = window;
    m_defaultProc = defaultProc;
}

void CWnd::Unbind() {
    g_registry.windows.erase(m_hWnd);
    m_hWnd = nullptr;
}
