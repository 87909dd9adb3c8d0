// A document's pages as pictures: one BMP file each, or one TIFF file for all.
#include "board/document/bmp_file.h"
#include "board/document/safe_save.h"
#include "board/document/tiff_file.h"
#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "classlib/gdi.h"
#include "classlib/gdi_plus.h"
#include "foundation/wbaselib/folders.h"

namespace {

// Enough for a 48-megapixel photograph. The size may be a peer's, and the host has only 32 bits.
constexpr int64_t kMaxExportPixels = 50'000'000;
constexpr LONG kMaxExportSide = 65535;

// A presentation's pages have no size.
bool CanExport(const CWBDoc& doc) {
    const SIZE size = doc.GetSize();
    return doc.GetPageCount() > 0 && std::min(size.cx, size.cy) > 0 &&
           std::max(size.cx, size.cy) <= kMaxExportSide && int64_t{size.cx} * size.cy <= kMaxExportPixels;
}

// One pixel to the page unit. Null when the bitmap cannot be made.
CBitmap RenderPage(const CWBPage& page, int rotation) {
    const SIZE size = RotateSize(rotation, page.GetSize());
    const CDC screen = CDC::Display();
    CBitmapDC dc(screen, size);
    if (!dc) return {};
    // The smoothed edge of a background picture blends with what lies under it.
    FillSolidRect(dc, RectAt({}, size), page.GetBkColor());
    {
        Gdiplus::Graphics graphics(dc);
        if (graphics.GetLastStatus() != Gdiplus::Ok) return {};
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        SetRotationTransform(graphics, rotation, size);
        page.DrawShapes(&graphics, dc, {}, RectAt({}, page.GetSize()));
        graphics.ResetTransform();
        page.DrawTexts(&graphics, dc, {});
    }
    page.ReleasePictures();
    return dc.TakeBitmap();
}

}  // namespace

bool CWBDoc::ExportBmp(const std::wstring& path, int rotation) {
    if (!CanExport(*this) || path.empty()) return false;
    // "out\board.bmp" gives "out\board\board0.bmp", "out\board\board1.bmp" and so on.
    const std::wstring folder = FolderOf(path) + StemOf(path);
    const std::wstring base = FolderOf(path).empty() ? std::wstring() : StemOf(path);
    const std::wstring extension = ExtensionOf(path);
    const std::wstring prefix = WithTrailingBackslash(folder) + base;
    const std::wstring suffix = extension.empty() ? extension : L'.' + extension;
    if (!WBASELIB::CreateDirectoryTree(folder)) return false;

    for (size_t i = 0; i < m_pages.size(); ++i) {
        const CBitmap bitmap = RenderPage(*m_pages[i], rotation);
        const auto write = [&](const std::wstring& draft) { return WriteBmpFile(bitmap, draft); };
        if (!bitmap || !SaveSafely((prefix + std::to_wstring(i)).append(suffix), write)) return false;
    }
    return true;
}

bool CWBDoc::ExportTiff(const std::wstring& path, int rotation) {
    if (!CanExport(*this)) return false;
    return SaveSafely(path, [&](const std::wstring& draft) {
        TiffWriter tiff(draft);
        if (!tiff) return false;
        for (const auto& page : m_pages) {
            const CBitmap bitmap = RenderPage(*page, rotation);
            if (!bitmap || !tiff.AddPage(bitmap)) return false;
        }
        return true;
    });
}
