/*
 * Wraps the Win32 and filesystem calls the host needs for output, files and window messages. The
 * functions share no state, so their order is free. Failures surface differently: ReadWholeFile
 * throws HostFailure, PostToTarget answers false, and RemoveFolder drops the error.
 */
#include "host/system.h"

#include <shlwapi.h>

#include <algorithm>

#include "classlib/file.h"

namespace fs = std::filesystem;

namespace {

void Write(DWORD stream, std::wstring_view text) {
    // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair four for its two units,
    // so 2 units get room for 6.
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

fs::path ProgramPath() {
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::vector<fs::path> FilesIn(const fs::path& folder, size_t most) {
    std::error_code error;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        // Tested before the push, so exactly `most` files still pass: with 2, a third regular file
        // empties the result, while subfolders do not count.
        if (files.size() == most) return {};
        files.push_back(entry.path());
    }
    std::ranges::sort(
        files, [](const fs::path& a, const fs::path& b) { return StrCmpLogicalW(a.c_str(), b.c_str()) < 0; });
    return files;
}

std::string ReadWholeFile(const fs::path& path, size_t maxBytes) {
    CFile file = CFile::OpenForReading(path);
    const uint64_t size = file.GetLength().value_or(0);
    // Comparing before the cast and the allocation means an oversized length is neither truncated
    // nor given memory.
    if (size > maxBytes) throw HostFailure{L"It is too large.", L"它太大了。"};
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!file || !file.Read(bytes.data(), bytes.size()))
        throw HostFailure{L"It cannot be read.", L"无法读取它。"};
    return bytes;
}

void RemoveFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

bool PostToTarget(const StatusNotifyTarget& target, WPARAM wParam, LPARAM lParam) {
    return target.kind == StatusNotifyTarget::Kind::Window &&
           PostMessageW(target.window, target.message, wParam, lParam);
}

int RunMessageLoop() {
    MSG message{};
    // GetMessageW answers 0 for WM_QUIT but -1 for an error, so a plain truth test would keep
    // looping on failure.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
