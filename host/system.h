// What the whole host needs of its surroundings: the console, its own folder, and notify targets.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "zelo/types.h"

// Both write UTF-8, and the text brings its own line end.
void Print(std::wstring_view text);
void PrintError(std::wstring_view text);

std::filesystem::path ProgramPath();

// Reports to the module, whose targets are always windows. Safe on any thread.
void PostToTarget(const StatusNotifyTarget& target, WPARAM wParam, LPARAM lParam);

// Handles messages until WM_QUIT, and returns its code.
int RunMessageLoop();

// Ends the program with a message for the user.
struct HostFailure {
    std::wstring message;
};
