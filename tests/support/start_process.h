// Starting another program from a test.
#pragma once

#include <windows.h>

#include <string>

// CreateProcessW with default security and the caller's folder and environment. A start that the platform
// gave up on before the program ran is made again: on a busy machine Wine was seen to fail one now and
// then with ERROR_INTERNAL_ERROR. False, with the last error set, when the program could not be started.
[[nodiscard]] bool StartProcess(const wchar_t* program, const std::wstring& commandLine, bool inheritHandles,
                                DWORD flags, STARTUPINFOW& startup, PROCESS_INFORMATION& started);
