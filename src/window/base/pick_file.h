// Asks the user for a file, with the dialog that the host's folder setting calls for.
#pragma once

#include "classlib/common_dialogs.h"

// With a folder, the module's own dialog keeps the user inside it; without, the common dialog is shown.
// Messages are pumped meanwhile, so anything may have been closed by its return. The dialog is cancelled
// when `owner` is destroyed.
std::optional<std::wstring> PickFile(const FileDialogOptions& options, const std::wstring& folder,
                                     HWND owner);
