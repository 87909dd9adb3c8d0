// The least that shows a board: stand-alone, with no skin, no converter and no trace.
#include <windows.h>

#include <ole2.h>

#include <gdiplus.h>

#include "zelo/zelo.h"

namespace {

// WindowProc passes this number to Create, and the board's notifications come back under it, with
// their kind in wParam and their data in lParam.
constexpr UINT WM_WHITEBOARD = WM_APP;

// It outlives the module, so it counts no references.
struct Context : IWHostContext {
    // Only IUnknown is answered. A request for another interface gets E_NOINTERFACE and a null
    // pointer.
    HRESULT __stdcall QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override { return 1; }
    ULONG __stdcall Release() override { return 1; }
    HRESULT __stdcall CreateInstance(const CLSID*, const IID*, IUnknown*, void**) override {
        return E_NOTIMPL;
    }
};

Context g_context;
IWMultiWhiteBoard* g_whiteboard = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const StatusNotifyTarget nowhere{};
        g_whiteboard->SetContext(nullptr, nullptr, &nowhere);
        // Returning -1 from WM_CREATE makes CreateWindowW destroy the window and return null, so
        // RunWindow leaves before its message loop.
        if (FAILED(
                g_whiteboard->Create(window, WBMode::StandAlone, nullptr, 0, 0, 0, nullptr, WM_WHITEBOARD)))
            return -1;
        g_whiteboard->NewBoard();
        return 0;
    }
    case WM_SIZE: {
        const RECT client{0, 0, LOWORD(lParam), HIWORD(lParam)};
        g_whiteboard->SetPosition(&client, FALSE);
        return 0;
    }
    case WM_WHITEBOARD:
        if (static_cast<HostNotification>(wParam) == HostNotification::MessageRequest) {
            auto* request = reinterpret_cast<MessageBoxRequest*>(lParam);
            // The user's choice goes back inside the request, not as the return value, which is 0
            // for every notification.
            request->result = MessageBoxW(window, request->text, request->caption, request->type);
        }
        return 0;
    case WM_DESTROY:
        // WM_DESTROY arrives while the child windows still exist, so the board can take down its
        // own. The reference itself is kept for main to release.
        g_whiteboard->Destroy();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The chain stops at the first failure, so a missing export is never called and the table is used
// only once the module has filled it.
bool CreateWhiteboard(HMODULE module) {
    const auto entry =
        reinterpret_cast<VQDllFunction>(reinterpret_cast<void*>(GetProcAddress(module, "VQDll")));
    ModuleEntryTable table{.size = sizeof(table)};
    return entry && SUCCEEDED(entry(&table)) &&
           SUCCEEDED(table.ModuleCreateInstance(&CLSID_MultiWhiteBoard, &IID_IWMultiWhiteBoard, nullptr,
                                                &g_context, reinterpret_cast<void**>(&g_whiteboard)));
}

void RunWindow() {
    const WNDCLASSW windowClass{.lpfnWndProc = WindowProc, .lpszClassName = L"MinimalHost"};
    RegisterClassW(&windowClass);
    // WM_CREATE runs inside this call, so g_whiteboard must be set before it.
    if (!CreateWindowW(L"MinimalHost", L"Whiteboard", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                       0, 900, 700, nullptr, nullptr, nullptr, nullptr)) {
        return;
    }
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int main() {
    OleInitialize(nullptr);
    const Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiPlus = 0;
    Gdiplus::GdiplusStartup(&gdiPlus, &input, nullptr);

    const HMODULE module = LoadLibraryW(L"ZELO.dll");
    if (!module || !CreateWhiteboard(module)) return 1;
    RunWindow();
    // The code of Release lies in the module, so this must come before FreeLibrary.
    g_whiteboard->Release();

    FreeLibrary(module);
    Gdiplus::GdiplusShutdown(gdiPlus);
    OleUninitialize();
    return 0;
}
