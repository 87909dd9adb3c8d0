// The module's folders, and the pieces of a path.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "zelo/file_names.h"

// The full path of the file that this code is linked into.
std::wstring GetModulePath();

// Folders end with a backslash, and are empty when the system cannot name them.
std::wstring GetModuleFolder();
std::wstring GetUserTempFolder();
// "~zelo.tmp\" in the user's temporary folder, and a file group's folder in that. Neither is created.
std::wstring GetModuleTempFolder();
std::wstring GetFileGroupFolder(const GUID& group);

// As the current folder completes it now. Empty when the system cannot.
std::wstring FullPathOf(const std::wstring& path);
// Up to and including the last backslash.
std::wstring FolderOf(std::wstring_view path);
// After the last backslash.
std::wstring FileNameOf(std::wstring_view path);
// The file name before its last dot, and after it. Without a dot there is no extension.
std::wstring StemOf(std::wstring_view path);
std::wstring ExtensionOf(std::wstring_view path);
std::wstring WithTrailingBackslash(std::wstring folder);
// The name cut to at most `maxLength` characters before its extension, which it keeps. A pair of UTF-16
// halves is kept or cut whole.
std::wstring ShortenedFileName(std::wstring_view name, size_t maxLength);
