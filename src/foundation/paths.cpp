/*
 * Finds the module's path and its temporary folders, and takes paths apart at backslashes and
 * dots. Failure travels as an empty string: a folder built on a parent without a name is empty
 * too, never a relative piece such as "~zelo.tmp\".
 */
#include "foundation/paths.h"

#include <algorithm>

#include "classlib/win_app.h"
#include "foundation/text.h"

namespace {

constexpr DWORD kLongestPath = 32768;

}  // namespace

std::wstring GetModulePath() {
    // A path that does not fit is cut and reported with the full capacity, so only a shorter
    // result is whole. The capacity doubles from 260 up to 33280, the last value below 65536. A
    // failed call reports 0 and gives an empty path.
    for (DWORD capacity = MAX_PATH; capacity < 2 * kLongestPath; capacity *= 2) {
        std::wstring path(capacity, L'\0');
        path.resize(GetModuleFileNameW(GetModuleInstance(), path.data(), capacity));
        if (path.size() < capacity) return path;
    }
    return {};
}

std::wstring GetModuleFolder() {
    return FolderOf(GetModulePath());
}

std::wstring GetUserTempFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(std::size(folder), folder);
    // When the buffer is too small, the call returns the size it needs, which fails this test.
    return length < std::size(folder) ? std::wstring(folder, length) : std::wstring();
}

std::wstring GetModuleTempFolder() {
    const std::wstring parent = GetUserTempFolder();
    return parent.empty() ? parent : parent + L"~zelo.tmp\\";
}

std::wstring GetFileGroupFolder(const GUID& group) {
    const std::wstring parent = GetModuleTempFolder();
    return parent.empty() ? parent : parent + GuidToText(group) + L'\\';
}

std::wstring FullPathOf(const std::wstring& path) {
    // The first call counts the terminator and the second does not, so the resize drops it.
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    return full;
}

std::wstring FolderOf(std::wstring_view path) {
    // Without a backslash, npos + 1 wraps to 0: the folder is empty, and FileNameOf returns the
    // whole text.
    return std::wstring(path.substr(0, path.rfind(L'\\') + 1));
}

std::wstring FileNameOf(std::wstring_view path) {
    return std::wstring(path.substr(path.rfind(L'\\') + 1));
}

std::wstring StemOf(std::wstring_view path) {
    const std::wstring name = FileNameOf(path);
    return name.substr(0, name.rfind(L'.'));
}

std::wstring ExtensionOf(std::wstring_view path) {
    const std::wstring name = FileNameOf(path);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring WithTrailingBackslash(std::wstring folder) {
    // An empty folder stays empty: a lone backslash would mean the root of the drive.
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

std::wstring ShortenedFileName(std::wstring_view name, size_t maxLength) {
    if (name.size() <= maxLength) return std::wstring(name);
    const size_t dot = name.rfind(L'.');
    const std::wstring_view extension = dot == std::wstring_view::npos ? L"" : name.substr(dot);
    // An "extension" that leaves no room for a stem is no extension.
    const bool keepsExtension = extension.size() < maxLength;
    const std::wstring_view ending = keepsExtension ? extension : L"";
    // "picture.png" cut to 8 leaves 8 - 4 = 4 characters of stem: "pict.png".
    size_t stemLength = maxLength - ending.size();
    // A cut after a high surrogate would strand it, so it goes too and the name ends up one
    // shorter.
    if (stemLength > 0 && IS_HIGH_SURROGATE(name[stemLength - 1])) --stemLength;
    return std::wstring(name.substr(0, stemLength)) + std::wstring(ending);
}
