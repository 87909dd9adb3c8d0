// Reads and writes one section of a configuration file.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct IniKeyValue {
    std::wstring key;
    std::optional<std::wstring> value;
};

// Keys are read and written in this order.
struct IniSection {
    std::wstring name;
    std::vector<IniKeyValue> keys;
};

// A value that the file's code page cannot hold is written empty, so that its reader keeps the default.
class CIniFile {
public:
    // A key that is missing or empty in the file keeps its value. False without a file, a name or keys.
    static bool ReadSection(const std::wstring& path, IniSection& section);
    // Updates an existing file, or creates one.
    static bool WriteSection(const std::wstring& path, const IniSection& section);

    // Keeps the rest of the file, unless the system refuses a key: then it falls back to WriteSectionRaw.
    static bool WriteSectionProfile(const std::wstring& path, const IniSection& section);
    // Makes the file anew, with this section alone.
    static bool WriteSectionRaw(const std::wstring& path, const IniSection& section);
};
