/*
 * Finds the module's import address table through its PE headers and swaps each slot that equals
 * `real`, so later calls through those slots reach the replacement.
 */
#include "support/import_table.h"

#include <algorithm>
#include <cstddef>
#include <span>

void ReplaceImportedFunction(HMODULE module, const void* real, const void* replacement) {
    auto* base = reinterpret_cast<std::byte*>(module);
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    const std::span imports(reinterpret_cast<const void**>(base + table.VirtualAddress),
                            table.Size / sizeof(void*));
    DWORD protection = 0;
    // The table may be mapped read-only, and writing to it then would fault.
    VirtualProtect(imports.data(), table.Size, PAGE_READWRITE, &protection);
    std::ranges::replace(imports, real, replacement);
}
