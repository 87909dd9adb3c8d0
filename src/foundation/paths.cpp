#include "foundation/paths.h"

#include <algorithm>

#include "classlib/win_app.h"
#include "foundation/text.h"

namespace {

constexpr DWORD kLongestPath = 32768;

// Windows opens the device whatever extension or blanks follow its name.
bool IsDeviceName(std::wstring_view name) {
    name = name.substr(0, name.find(L'.'));
    const std::wstring stem = ToLower(std::wstring(name.substr(0, name.find_last_not_of(L' ') + 1)));
    if (stem.size() == 4 && (stem.starts_with(L"com") || stem.starts_with(L"lpt"))) {
        return std::wstring_view(L"0123456789¹²³").find(stem.back()) != std::wstring_view::npos;
    }
    constexpr std::wstring_view kDevices[] = {L"con",    L"prn",     L"aux",   L"nul",
                                              L"conin$", L"conout$", L"clock$"};
    return std::ranges::find(kDevices, stem) != std::end(kDevices);
}

}  // namespace

std::wstring GetModulePath() {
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
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    return full;
}

std::wstring FolderOf(std::wstring_view path) {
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
    size_t stemLength = maxLength - ending.size();
    if (stemLength > 0 && IS_HIGH_SURROGATE(name[stemLength - 1])) --stemLength;
    return std::wstring(name.substr(0, stemLength)) + std::wstring(ending);
}

bool IsPlainFileName(std::wstring_view name) {
    // Windows drops trailing dots and blanks, so a name of nothing else means a folder.
    if (name.size() > kMaxFileNameLength || name.find_first_not_of(L". ") == std::wstring_view::npos)
        return false;
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring_view::npos) return false;
    return std::ranges::none_of(name, [](wchar_t c) { return c < L' '; }) && !IsDeviceName(name);
}
