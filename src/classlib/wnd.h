// A window bound to an object. The object owns the window, never the other way round.
#pragma once

#include <windows.h>

#include <string>

#include "classlib/call_scope.h"
#include "classlib/rect.h"

// A window class of our own. It is registered when a window first needs it.
struct WindowClass {
    const wchar_t* name;
    UINT style = 0;
    bool arrowCursor = false;
    int backgroundColor = -1;  // A COLOR_ index, or -1 for no brush.
};

struct WindowParams {
    DWORD exStyle = 0;
    const wchar_t* title = nullptr;
    DWORD style = 0;
    RECT rect{};
    HWND parent = nullptr;
    UINT id = 0;  // Of a child window.
};

// For a trace, right after a window was not made: the last error, as "error 1412", and when CWnd::CreateEx
// failed with it, whether it was tried again after a wait for the desktop.
std::wstring DescribeWindowFailure();

// An object that may be dropped from inside one of its own messages is owned by a DeferredPtr.
class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys the window, too late for a derived class to hear of it. One that handles WM_DESTROY
    // calls DestroyWindow in its own destructor.
    virtual ~CWnd();

    // A window that the system refuses before any procedure of ours has run, with no reason or with no
    // desktop, is asked for once more when the desktop is there. The last error says why it failed.
    bool CreateEx(const WindowClass& windowClass, const WindowParams& params);
    // Makes a window of a system class and subclasses it, so its creation messages are not seen.
    bool CreateControl(const wchar_t* className, const WindowParams& params);
    // Hooks a window that is someone else's to destroy.
    bool SubclassWindow(HWND window);
    void UnsubclassWindow();
    void DestroyWindow();

    HWND GetSafeHwnd() const { return m_hWnd; }
    // What CallOut asks after a call that may destroy this window.
    auto StillOpen() const {
        return [this] { return m_hWnd != nullptr; };
    }
    static CWnd* FromHandle(HWND window);
    // So that no class points into a DLL that may be unloaded. Classes with windows left stay.
    static void UnregisterClasses() noexcept;

    // Without a window these do nothing, and the rectangles are empty.
    RECT GetClientRect() const;
    RECT GetWindowRect() const;
    RECT ToScreen(RECT clientRect) const;
    std::wstring GetText() const;
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Invalidate(bool erase = true) const;
    void Invalidate(const RECT& rect, bool erase = true) const;
    void MoveWindow(const RECT& rect) const;
    void ShowWindow(int command) const;
    // Asks for one WM_MOUSELEAVE.
    bool TrackMouseLeave() const;
    void ModifyStyle(DWORD remove, DWORD add) const;

protected:
    // First offers a control's message to the control itself, as OCM_COMMAND, OCM_DRAWITEM,
    // OCM_CTLCOLOREDIT and so on (olectl.h); an answer other than 0 ends it. Then the default handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Binds a window that was made elsewhere but is ours to destroy.
    bool AdoptWindow(HWND window);

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) noexcept;
    static bool RegisterOnce(const WindowClass& windowClass);
    void Bind(HWND window, WNDPROC defaultProc);
    void Unbind();

    WNDPROC m_defaultProc = DefWindowProcW;
    bool m_ownsWindow = false;
};
