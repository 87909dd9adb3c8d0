#include "host/system.h"

namespace {

void Write(DWORD stream, std::wstring_view text) {
    std::string bytes(text.size() * 3, '\0');
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, nullptr);
    const HANDLE handle = GetStdHandle(stream);
    DWORD written = 0;
    // A console takes characters; a file or a pipe takes bytes.
    if (!WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        WriteFile(handle, bytes.data(), size, &written, nullptr);
    }
}

}  // namespace

void Print(std::wstring_view text) {
    Write(STD_OUTPUT_HANDLE, text);
}

void PrintError(std::wstring_view text) {
    Write(STD_ERROR_HANDLE, text);
}

std::filesystem::path ProgramPath() {
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

void PostToTarget(const StatusNotifyTarget& target, WPARAM wParam, LPARAM lParam) {
    if (target.kind == StatusNotifyTarget::Kind::Window)
        PostMessageW(target.window, target.message, wParam, lParam);
}

int RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
