#include "classlib/win_app.h"

#include "classlib/wnd.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE GetModuleInstance() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

bool CWinApp::Start() noexcept {
    try {
        return InitInstance();
    } catch (...) {
        // The loader calls this, and a module that cannot start is simply not loaded.
        return false;
    }
}

void CWinApp::Stop() noexcept {
    try {
        ExitInstance();
    } catch (...) {
        // The module is going away, and nobody is left to tell.
    }
    CWnd::UnregisterClasses();
}
