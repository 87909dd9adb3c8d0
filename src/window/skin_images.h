// Paints with the bitmaps that the host lends to the toolbars.
#pragma once

#include <map>

#include "window/tool_button.h"

// The bitmaps stay the host's.
using SkinImageMap = std::map<std::wstring, HBITMAP>;

// The widths of the bands along an image's edges, which keep their size when it is stretched.
struct SkinMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A name that has no bitmap paints nothing.
class WBSkinImages {
public:
    void SetImages(const SkinImageMap& images) { m_images = images; }
    HBITMAP FindImage(const std::wstring& name) const;

    void PaintBackground(HDC dc, const std::wstring& name, const RECT& rect,
                         const SkinMargins& margins) const;
    void PaintButton(HDC dc, const WBToolButton& button) const;

private:
    SkinImageMap m_images;
};

using BlendRoutine = BOOL(WINAPI*)(HDC dc, int x, int y, int width, int height, HDC source, int sourceX,
                                   int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend);

// Like the system's AlphaBlend with per-pixel alpha, but for colours that are not premultiplied.
BOOL WINAPI AlphaBlendFallback(HDC dc, int x, int y, int width, int height, HDC source, int sourceX,
                               int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
// The system's AlphaBlend while the host has msimg32.dll loaded, else the fallback.
BlendRoutine FindBlendRoutine();
// Stays with the fallback if that is what its first call found, since the host's bitmaps suit only one.
BlendRoutine GetSkinBlendRoutine();

// Blends `source` of the bitmap over `target` in nine cells. A cell that touches `clip` is drawn whole.
void Draw9Grid(HDC dc, HBITMAP bitmap, const RECT& target, const RECT& clip, const RECT& source,
               const SkinMargins& margins, BlendRoutine blend = GetSkinBlendRoutine());

// The 12-pixel font of the toolbars, the status bar, the menus and the tooltips.
LOGFONTW ToolbarLogFont(int weight = FW_NORMAL);
// Lives until the module is unloaded.
HFONT GetSharedToolbarFont();
