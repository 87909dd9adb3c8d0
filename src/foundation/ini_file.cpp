#include "foundation/ini_file.h"

#include <shlwapi.h>

#include "classlib/file.h"
#include "foundation/text.h"

namespace {

constexpr DWORD kValueCapacity = 255;

bool IsComplete(const IniSection& section) {
    return !section.name.empty() && !section.keys.empty();
}

// The profile functions keep a file in UTF-16 when it starts with a byte-order mark.
bool IsUtf16File(const std::wstring& path) {
    wchar_t first = 0;
    return CFile::OpenForReading(path).Read(&first, sizeof(first)) && first == L'\xFEFF';
}

// Whatever a file was written in, the profile functions read it in the system's code page.
std::wstring StorableValue(const IniKeyValue& entry, UINT codePage) {
    const std::wstring value = entry.value.value_or(std::wstring());
    return FromCodePage(CP_ACP, ToCodePage(codePage, value)) == value ? value : std::wstring();
}

}  // namespace

bool CIniFile::ReadSection(const std::wstring& path, IniSection& section) {
    if (!IsComplete(section) || !PathFileExistsW(path.c_str())) return false;
    for (IniKeyValue& entry : section.keys) {
        wchar_t value[kValueCapacity]{};
        GetPrivateProfileStringW(section.name.c_str(), entry.key.c_str(), L"", value, kValueCapacity,
                                 path.c_str());
        if (*value) entry.value = value;
    }
    return true;
}

bool CIniFile::WriteSection(const std::wstring& path, const IniSection& section) {
    return PathFileExistsW(path.c_str()) ? WriteSectionProfile(path, section)
                                         : WriteSectionRaw(path, section);
}

bool CIniFile::WriteSectionProfile(const std::wstring& path, const IniSection& section) {
    if (path.empty() || !IsComplete(section)) return false;
    const bool holdsAnyText = IsUtf16File(path);
    for (const IniKeyValue& entry : section.keys) {
        const std::wstring value =
            holdsAnyText ? entry.value.value_or(std::wstring()) : StorableValue(entry, CP_ACP);
        if (!WritePrivateProfileStringW(section.name.c_str(), entry.key.c_str(), value.c_str(),
                                        path.c_str())) {
            return WriteSectionRaw(path, section);
        }
    }
    return true;
}

bool CIniFile::WriteSectionRaw(const std::wstring& path, const IniSection& section) {
    std::wstring text = section.name.empty() ? std::wstring() : L'[' + section.name + L"]\r\n";
    for (const IniKeyValue& entry : section.keys) {
        if (!entry.key.empty()) text += entry.key + L'=' + StorableValue(entry, CP_THREAD_ACP) + L"\r\n";
    }
    const std::string bytes = ToCodePage(CP_THREAD_ACP, text);
    CFile file = CFile::CreateAlways(path);
    return file && file.Write(bytes.data(), bytes.size());
}
