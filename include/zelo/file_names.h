// Which file names from outside can only mean a file inside its folder. Every member tests a picture's
// name with this before it looks for the bytes, and the relay keeps no picture that members would skip.
#pragma once

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

// The longest file name that boards store and accept, in characters.
inline constexpr size_t kMaxFileNameLength = 258;

// Windows opens the device whatever extension or blanks follow its name.
inline bool IsDeviceName(std::wstring_view name) {
    name = name.substr(0, name.find(L'.'));
    std::wstring stem(name.substr(0, name.find_last_not_of(L' ') + 1));
    std::ranges::transform(stem, stem.begin(), [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    });
    if (stem.size() == 4 && (stem.starts_with(L"com") || stem.starts_with(L"lpt"))) {
        return std::wstring_view(L"0123456789\u00B9\u00B2\u00B3").find(stem.back()) !=
               std::wstring_view::npos;
    }
    constexpr std::wstring_view kDevices[] = {L"con",    L"prn",     L"aux",   L"nul",
                                              L"conin$", L"conout$", L"clock$"};
    return std::ranges::find(kDevices, stem) != std::end(kDevices);
}

// Whether a name from outside can only mean a file directly inside a folder: no separator, drive, stream
// or wildcard, not "." or "..", and no device such as "NUL".
inline bool IsPlainFileName(std::wstring_view name) {
    // Windows drops trailing dots and blanks, so a name of nothing else means a folder.
    if (name.size() > kMaxFileNameLength || name.find_first_not_of(L". ") == std::wstring_view::npos)
        return false;
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring_view::npos) return false;
    return std::ranges::none_of(name, [](wchar_t c) { return c < L' '; }) && !IsDeviceName(name);
}

// A name as a document gives it, in UTF-8. Nothing for one that is not plain.
inline std::optional<std::wstring> PlainFileNameFromUtf8(std::string_view text) {
    const auto convert = [&](wchar_t* out, int capacity) {
        return MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out, capacity);
    };
    std::wstring name(convert(nullptr, 0), L'\0');
    convert(name.data(), static_cast<int>(name.size()));
    if (!IsPlainFileName(name)) return std::nullopt;
    return name;
}
