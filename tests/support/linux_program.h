// Runs programs of the machine under Wine, such as tiffinfo or ImageMagick, for a second opinion on a file.
#pragma once

#include <string>
#include <vector>

// What the machine calls this file.
std::string LinuxPath(const std::wstring& path);

// The program's standard output. It is looked up in PATH; an exit code other than 0 fails the test.
std::string RunLinuxProgram(const std::vector<std::string>& command);
