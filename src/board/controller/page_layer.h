// Keeps a page's first paint pass in a bitmap, so that a paint costs the same however full the page is.
#pragma once

#include <memory>

#include "board/document/wb_page.h"

// How a page is shown. Its size and background colour are the page's own.
struct PageView {
    Scale scale;
    int32_t rotation = 0;
    RECT viewport{};  // What the window shows, in pixels from the corner of the scaled and rotated page.
};

// It follows the revisions of the page that it is given, so nobody has to invalidate it.
class CPageLayer {
public:
    CPageLayer();
    ~CPageLayer();

    // Gives `clip` the pixels of CWBPage::DrawShapes at high quality. The clip and the logical
    // coordinates of `dc` are in the viewport's frame.
    void Paint(HDC dc, const CWBPage& page, const PageView& view, const RECT& clip);
    // Frees the bitmaps.
    void Drop();

private:
    class Kept;

    std::unique_ptr<Kept> m_kept;
};
