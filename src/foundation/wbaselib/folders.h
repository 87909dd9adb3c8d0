// Listing folders, and making and removing whole folder trees.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace WBASELIB {

// In the system's order, without "." and "..". Empty for a missing folder or an empty path.
std::vector<WIN32_FIND_DATAW> ListFolder(const std::wstring& folder);

// True when something is at the path afterwards.
bool CreateDirectoryTree(const std::wstring& path);
// Spares hidden and system folders, and files with neither the archive nor the normal attribute. A link
// to a folder is removed, never followed.
bool DeleteDirectoryTree(const std::wstring& path);

// The bytes that the user may still write on the disk that holds the path, which need not exist yet.
std::optional<uint64_t> GetFreeSpaceFor(const std::wstring& path);

// Created in an earlier year or month, or more than `days` days earlier in the month of `today`.
bool IsOldEntry(const SYSTEMTIME& created, const SYSTEMTIME& today, int days);
// Removes an old folder, or leaves it where something still uses it.
using FolderRemoval = std::function<void(const std::wstring& path)>;
// Deletes the folder's old entries, sparing what DeleteDirectoryTree spares and what is in use. Each old
// folder goes through `removeFolder`, which DeleteDirectoryTree stands for when there is none.
void DeleteOldEntries(const std::wstring& folder, int days, const FolderRemoval& removeFolder = {});
void DeleteOldEntries(const std::wstring& folder, int days, const SYSTEMTIME& today,
                      const FolderRemoval& removeFolder = {});

}  // namespace WBASELIB
