// The pictures of the whiteboard's toolbars, from the folder "skin" beside the program.
#pragma once

#include <vector>

#include "classlib/gdi.h"
#include "zelo/whiteboard.h"

// The bitmaps stay ours, so this must outlive the whiteboard's window.
class Skin {
public:
    void ApplyTo(IWMultiWhiteBoard& whiteboard);

private:
    // With this loaded, the module blends through the system, which wants premultiplied colours.
    LibraryHandle m_blendLibrary{LoadLibraryW(L"msimg32.dll")};
    std::vector<CBitmap> m_bitmaps;
};
