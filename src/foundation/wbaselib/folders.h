// Making and removing whole folder trees.
#pragma once

#include <string>

namespace WBASELIB {

// True when something is at the path afterwards.
bool CreateDirectoryTree(const std::wstring& path);
// Spares hidden and system folders, and files with neither the archive nor the normal attribute.
bool DeleteDirectoryTree(const std::wstring& path);

}  // namespace WBASELIB
