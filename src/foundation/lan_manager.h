// The language files: loading them, choosing one, and looking texts up in it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::wstring_view kWhiteboardSection = L"P-WB";

// A language is known by its Windows code page.
inline constexpr int32_t kCodePageChinese = 936;
inline constexpr int32_t kCodePageWestern = 1252;

// Whether a folder's entry is worth reading as a language: one with the archive bit, of less than 1 GiB. So
// "." and "..", folders and files whose archive bit was cleared are passed over.
bool MayBeLanguageFile(const WIN32_FIND_DATAW& entry);

class CLanManager {
public:
    CLanManager() = delete;

    // Adds the folder's languages and selects the default. Any other file is skipped without a report.
    // True when at least one language is loaded in all.
    static bool LoadLanguages(const std::wstring& folder);
    static void FreeLanguages();

    // False, and no change, when no loaded language has the code page.
    static bool SelectLanguage(int32_t codePage);
    static bool SelectDefaultLanguage();
    // The default's place in load order: the first Chinese language, or else 0.
    static size_t FindLanguage();

    // Nothing for a missing or empty text, or one of more than `maxLength` characters: it is never cut.
    // A key that starts with a digit names the element "ID" + key.
    static std::optional<std::wstring> GetText(std::wstring_view section, std::wstring_view key,
                                               size_t maxLength);
    static std::optional<std::wstring> GetTextById(std::wstring_view section, uint32_t id, size_t maxLength);
    // Up to 510 characters.
    static std::optional<std::wstring> GetTextString(std::wstring_view section, uint32_t id);
};
