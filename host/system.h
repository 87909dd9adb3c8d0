// What the whole host needs of its surroundings: the console, folders, and notify targets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "zelo/types.h"

// Both write UTF-8, and the text brings its own line end.
void Print(std::wstring_view text);
void PrintError(std::wstring_view text);

std::filesystem::path ProgramPath();
// The files directly in a folder, by name, with "page2" before "page10". None when it holds more than `most`:
// the listing stops there.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, size_t most = SIZE_MAX);
// Throws HostFailure, also for a file of more than `maxBytes`.
std::string ReadWholeFile(const std::filesystem::path& path, size_t maxBytes);
// Whatever cannot be removed stays.
void RemoveFolder(const std::filesystem::path& folder);

// Reports to the module, whose targets are always windows. Safe on any thread. Answers whether the message
// was posted: a full queue refuses it.
bool PostToTarget(const StatusNotifyTarget& target, WPARAM wParam, LPARAM lParam);

// Handles messages until WM_QUIT, and returns its code.
int RunMessageLoop();

// Thrown with a message for the user, and the same in Chinese where there is one.
struct HostFailure {
    std::wstring message;
    std::wstring chinese;

    const std::wstring& In(bool inChinese) const { return inChinese && !chinese.empty() ? chinese : message; }
};
