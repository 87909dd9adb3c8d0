#include "foundation/lan_manager.h"

#include <memory>
#include <vector>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/wbaselib/file_encrypt.h"
#include "foundation/wbaselib/folders.h"
#include "foundation/wbaselib/utilities.h"
#include "foundation/xml.h"

using namespace WBASELIB;

namespace {

constexpr DWORD kFileSizeLimit = 1 << 30;
constexpr size_t kNameCapacity = 256;
constexpr size_t kMaxStringLength = 510;

struct LanguageItem {
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    int32_t codePage = 0;
    wchar_t name[kNameCapacity]{};
    wchar_t font[kNameCapacity]{};
};

std::vector<std::unique_ptr<LanguageItem>> g_languages;
const LanguageItem* g_current = nullptr;

// The container has no checksum. But a damaged block deciphers to noise, which is hardly ever UTF-8.
bool IsIntact(const std::string& xml) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, xml.data(), static_cast<int>(xml.size()),
                               nullptr, 0) > 0;
}

std::unique_ptr<LanguageItem> ReadLanguage(const std::wstring& path) {
    const std::optional<std::string> xml = CFileEncrypt().LoadFile(path);
    auto item = std::make_unique<LanguageItem>();
    if (!xml || !IsIntact(*xml) || !ParseXmlDocument(xml->c_str(), item->document)) return nullptr;

    item->root = item->document.FirstChildElement("root");
    const TiXmlElement* info = item->root ? item->root->FirstChildElement("Info") : nullptr;
    const char* codePage = info ? GetChildText(*info, "Codepage") : nullptr;
    if (!codePage || !Utf8ToWide(GetChildText(*info, "Language"), item->name) ||
        !Utf8ToWide(GetChildText(*info, "Font"), item->font)) {
        return nullptr;
    }
    item->codePage = ParseInteger(codePage);
    return item;
}

std::optional<size_t> IndexOfCodePage(int32_t codePage) {
    for (size_t i = 0; i < g_languages.size(); ++i) {
        if (g_languages[i]->codePage == codePage) return i;
    }
    return std::nullopt;
}

}  // namespace

bool MayBeLanguageFile(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) && entry.nFileSizeHigh == 0 &&
           entry.nFileSizeLow < kFileSizeLimit;
}

bool CLanManager::LoadLanguages(const std::wstring& folder) {
    for (const WIN32_FIND_DATAW& entry : ListFolder(folder)) {
        if (!MayBeLanguageFile(entry)) continue;
        try {
            if (auto item = ReadLanguage(WithTrailingBackslash(folder) + entry.cFileName)) {
                g_languages.push_back(std::move(item));
            }
        } catch (const std::bad_alloc&) {
            // One huge file must not cost the other languages.
        }
    }
    return SelectDefaultLanguage();
}

void CLanManager::FreeLanguages() {
    g_current = nullptr;
    g_languages.clear();
}

bool CLanManager::SelectLanguage(int32_t codePage) {
    const std::optional<size_t> index = IndexOfCodePage(codePage);
    if (index) g_current = g_languages[*index].get();
    return index.has_value();
}

bool CLanManager::SelectDefaultLanguage() {
    if (g_languages.empty()) return false;
    g_current = g_languages[FindLanguage()].get();
    return true;
}

size_t CLanManager::FindLanguage() {
    return IndexOfCodePage(kCodePageChinese).value_or(0);
}

std::optional<std::wstring> CLanManager::GetText(std::wstring_view section, std::wstring_view key,
                                                 size_t maxLength) {
    const bool isNumber = !key.empty() && key[0] >= L'0' && key[0] <= L'9';
    char sectionName[kNameCapacity];
    char elementName[kNameCapacity];
    if (!g_current || !WideToUtf8(std::wstring(section).c_str(), sectionName) ||
        !WideToUtf8(((isNumber ? L"ID" : L"") + std::wstring(key)).c_str(), elementName)) {
        return std::nullopt;
    }
    const TiXmlElement* texts = g_current->root->FirstChildElement(sectionName);
    const char* text = texts ? GetChildText(*texts, elementName) : nullptr;
    if (!text) return std::nullopt;
    return FromUtf8(text, maxLength);
}

std::optional<std::wstring> CLanManager::GetTextById(std::wstring_view section, uint32_t id,
                                                     size_t maxLength) {
    return GetText(section, std::to_wstring(id), maxLength);
}

std::optional<std::wstring> CLanManager::GetTextString(std::wstring_view section, uint32_t id) {
    return GetTextById(section, id, kMaxStringLength);
}
