/*
 * Relies on two functions that Wine's system DLLs export, one to turn a Windows path into a Unix
 * one and one to start a program, whose output comes back through a temporary file.
 */
#include "support/linux_program.h"

#include <gtest/gtest.h>

#include "classlib/handles.h"
#include "support/temp_folder.h"

std::string LinuxPath(const std::wstring& path) {
    const auto convert =
        FindExport<char*(__cdecl*)(const wchar_t*)>(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
    char* converted = convert ? convert(path.c_str()) : nullptr;
    if (!converted) return {};
    std::string result = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return result;
}

std::string RunLinuxProgram(const std::vector<std::string>& command) {
    // CreateProcess would start it too, but gives no handle to wait on.
    const auto spawn =
        FindExport<LONG(WINAPI*)(const char* const*, int)>(GetModuleHandleW(L"ntdll"), "__wine_unix_spawnvp");
    if (!spawn) {
        ADD_FAILURE() << "This test needs Wine";
        return {};
    }
    const TempFolder temp;
    const std::wstring output = temp.Write(L"output", "");
    const std::string outputForShell = LinuxPath(output);
    // The shell takes the first argument after the script as $0, here the output file, and the
    // rest as "$@", so the command's words are not split or expanded again.
    std::vector<const char*> arguments = {"/bin/sh", "-c", R"(exec "$@" >"$0")", outputForShell.c_str()};
    for (const std::string& argument : command) arguments.push_back(argument.c_str());
    arguments.push_back(nullptr);
    EXPECT_EQ(spawn(arguments.data(), TRUE), 0) << command.front();
    return ReadBytes(output);
}
