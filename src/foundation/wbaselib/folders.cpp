#include "foundation/wbaselib/folders.h"

#include <shlwapi.h>

#include <string_view>

#include "classlib/handles.h"
#include "foundation/paths.h"

namespace WBASELIB {
namespace {

bool MakeFolder(const std::wstring& path) {
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

void DeleteEntry(const std::wstring& folder, const WIN32_FIND_DATAW& entry,
                 const FolderRemoval& removeFolder) {
    const std::wstring path = WithTrailingBackslash(folder) + entry.cFileName;
    const DWORD attributes = entry.dwFileAttributes;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)) DeleteFileW(path.c_str());
        return;
    }
    if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirectoryW(path.c_str());
    } else if (removeFolder) {
        removeFolder(path);
    } else {
        DeleteDirectoryTree(path);
    }
}

}  // namespace

std::vector<WIN32_FIND_DATAW> ListFolder(const std::wstring& folder) {
    std::vector<WIN32_FIND_DATAW> entries;
    if (folder.empty()) return entries;
    WIN32_FIND_DATAW entry{};
    const FindHandle search(FindFirstFileW((WithTrailingBackslash(folder) + L'*').c_str(), &entry));
    for (bool found = search.Get() != nullptr; found; found = FindNextFileW(search, &entry)) {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") entries.push_back(entry);
    }
    return entries;
}

bool CreateDirectoryTree(const std::wstring& path) {
    if (PathFileExistsW(path.c_str()) || MakeFolder(path)) return true;
    const size_t parentEnd = path.rfind(L'\\');
    return parentEnd != std::wstring::npos && CreateDirectoryTree(path.substr(0, parentEnd)) &&
           MakeFolder(path);
}

bool DeleteDirectoryTree(const std::wstring& path) {
    if (path.empty()) return true;
    for (const WIN32_FIND_DATAW& entry : ListFolder(path)) DeleteEntry(path, entry, {});
    return RemoveDirectoryW(path.c_str());
}

std::optional<uint64_t> GetFreeSpaceFor(const std::wstring& path) {
    std::wstring folder = FullPathOf(path);
    // The disk answers only for a folder that exists.
    while (!folder.empty()) {
        ULARGE_INTEGER room{};
        if (GetDiskFreeSpaceExW(WithTrailingBackslash(folder).c_str(), &room, nullptr, nullptr)) {
            return room.QuadPart;
        }
        const size_t cut = folder.find_last_of(L"\\/");
        folder.resize(cut == std::wstring::npos ? 0 : cut);
    }
    return std::nullopt;
}

bool IsOldEntry(const SYSTEMTIME& created, const SYSTEMTIME& today, int days) {
    if (created.wYear != today.wYear) return created.wYear < today.wYear;
    if (created.wMonth != today.wMonth) return created.wMonth < today.wMonth;
    return today.wDay - created.wDay > days;
}

void DeleteOldEntries(const std::wstring& folder, int days, const FolderRemoval& removeFolder) {
    SYSTEMTIME today{};
    GetLocalTime(&today);
    DeleteOldEntries(folder, days, today, removeFolder);
}

void DeleteOldEntries(const std::wstring& folder, int days, const SYSTEMTIME& today,
                      const FolderRemoval& removeFolder) {
    for (const WIN32_FIND_DATAW& entry : ListFolder(folder)) {
        SYSTEMTIME created{};
        if (FileTimeToSystemTime(&entry.ftCreationTime, &created) && IsOldEntry(created, today, days)) {
            DeleteEntry(folder, entry, removeFolder);
        }
    }
}

}  // namespace WBASELIB
