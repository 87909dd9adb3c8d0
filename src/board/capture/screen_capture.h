// Pictures of the screen, and the temporary files that captured and pasted pictures go to.
#pragma once

#include <windows.h>

#include <string>

// A path in the user's temporary folder that no file has yet. Empty when there is none.
std::wstring NewTempPicturePath();

// Clips to the primary screen. On failure no file is left.
bool SaveScreenRectToBmp(const RECT& screenRect, const std::wstring& path);
