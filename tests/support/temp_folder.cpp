/*
 * Gives a test an empty folder and points TMP at it, so that code asking Windows for the temporary
 * folder lands there. The destructor puts the earlier path back and deletes the folder. Objects
 * whose lives overlap must end in reverse order, since each restores the path it found.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "classlib/file.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    static int count = 0;
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    m_previous = folder;
    // The process id keeps test programs that run side by side apart, the count the folders within
    // one: the second in process 1234 is test1234-2.
    m_path = m_previous + L"test" + std::to_wstring(GetCurrentProcessId()) + L'-' + std::to_wstring(++count) +
             L'\\';
    // An earlier process with the same id may have left files here.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
    SetEnvironmentVariableW(L"TMP", m_path.c_str());
}

TempFolder::~TempFolder() {
    SetEnvironmentVariableW(L"TMP", m_previous.c_str());
    std::error_code ignored;
    // With an error code the removal does not throw over, say, a file still open, which in a
    // destructor would end the program.
    fs::remove_all(m_path, ignored);
}

std::wstring TempFolder::Write(std::wstring_view relative, std::string_view bytes) const {
    std::wstring path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(CFile::CreateAlways(path).Write(bytes.data(), bytes.size()));
    return path;
}

std::vector<std::wstring> TempFolder::AllFiles() const {
    std::vector<std::wstring> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_path)) {
        if (!entry.is_directory()) files.push_back(entry.path().wstring().substr(m_path.size()));
    }
    std::ranges::sort(files);
    return files;
}

std::string ReadBytes(const std::wstring& path) {
    CFile file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    std::string bytes(file.GetLength().value_or(0), '\0');
    return file.Read(bytes.data(), bytes.size()) ? bytes : std::string();
}

bool Exists(const std::wstring& path) {
    // True for folders as well as files.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
