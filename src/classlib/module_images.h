// Cursors and icons from this module's resources, each loaded once and destroyed when the module unloads.
#pragma once

#include <windows.h>

// The system's shared copies (LoadCursor, LoadIcon) outlive a module that is unloaded, and a copy of it
// loaded from another folder gets a new set: so these are loaded unshared and owned here. Null when the
// resource cannot be loaded.
HCURSOR GetModuleCursor(UINT resourceId);
HICON GetModuleIcon(UINT resourceId);
