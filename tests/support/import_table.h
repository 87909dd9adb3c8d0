// Puts a stand-in of the test's between a loaded module and a system function that it imports, so that the
// system can fail for the module as it does on a bad day.
#pragma once

#include "classlib/handles.h"

// Points every import of `real` in the module's table at `replacement`.
void ReplaceImportedFunction(HMODULE module, const void* real, const void* replacement);

// The same by name, for an export of a system DLL that the process has loaded; returns the real function for
// the stand-in to call, or null when the DLL has no such export.
template <class Function>
Function ReplaceImport(HMODULE module, const wchar_t* library, const char* name, Function replacement) {
    const auto real = FindExport<Function>(GetModuleHandleW(library), name);
    if (real)
        ReplaceImportedFunction(module, reinterpret_cast<const void*>(real),
                                reinterpret_cast<const void*>(replacement));
    return real;
}
