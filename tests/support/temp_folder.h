// Real files for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// An empty folder that is also the process's temporary folder while it lives.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // The folder itself ends with a backslash.
    std::wstring Path(std::wstring_view relative = {}) const { return m_path + std::wstring(relative); }
    // Makes the folders on the way, and returns the full path.
    std::wstring Write(std::wstring_view relative, std::string_view bytes) const;
    // Relative and sorted, from every level.
    std::vector<std::wstring> AllFiles() const;

private:
    std::wstring m_path;
    std::wstring m_previous;
};

// Empty when the file cannot be read.
std::string ReadBytes(const std::wstring& path);
bool Exists(const std::wstring& path);
