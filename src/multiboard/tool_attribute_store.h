// Keeps the tool attributes from one run to the next, in the section "toolattrib" of a configuration file.
#pragma once

#include <string>

#include "board/ports/tool_attributes.h"

// "wbconfig.ini" beside the module. Empty when the system cannot name that folder.
std::wstring GetConfigFilePath();

// The defaults, with whatever the file holds in their place. For both, an empty path is no file.
ToolAttributes LoadToolAttributes(const std::wstring& path);
// A failure is not reported.
void SaveToolAttributes(const std::wstring& path, const ToolAttributes& attributes) noexcept;
