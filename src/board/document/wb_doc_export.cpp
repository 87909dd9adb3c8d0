// A document's pages as pictures: one BMP file each, or one TIFF file for all.
#include "board/document/bmp_file.h"
#include "board/document/safe_save.h"
#include "board/document/tiff_file.h"
#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "board/objects/pic_object.h"
#include "board/objects/picture_formats/picture_formats.h"
#include "classlib/gdi.h"
#include "classlib/gdi_plus.h"
#include "foundation/wbaselib/folders.h"

namespace {

// The size may be a peer's.
constexpr int64_t kMaxExportPixels = kMaxPicturePixels;
constexpr LONG kMaxExportSide = 65535;
constexpr LONG kMaxBandPixels = 1 << 22;
// The whiteboard waits while it exports, a page at a time: this many blank pages take about a minute.
constexpr size_t kMaxExportPages = 5000;
// Decoding the pages' pictures may keep it waiting five times as long, in nanoseconds as pictures are
// priced. That lets through a converted document of a few thousand scanned pages, at 0.1 s each.
constexpr uint64_t kMaxExportDecodeWork = 300'000'000'000;

// A presentation's pages have no size.
bool CanExport(const CWBDoc& doc) {
    const SIZE size = doc.GetSize();
    return doc.GetPageCount() > 0 && std::min(size.cx, size.cy) > 0 &&
           std::max(size.cx, size.cy) <= kMaxExportSide && int64_t{size.cx} * size.cy <= kMaxExportPixels;
}

// Each page's pictures are decoded for it and released after it, so a picture on many pages is paid on
// each. Those of one source are read and priced once.
bool CanDecodePictures(const CWBDoc& doc) {
    std::vector<std::pair<PictureSource, uint64_t>> priced;
    uint64_t work = 0;
    for (int i = 1; i <= doc.GetPageCount(); ++i) {
        for (const CPicObject* picture : doc.GetPage(i)->GetPictures()) {
            const PictureSource& source = picture->GetSource();
            auto found = std::ranges::find(priced, source, &std::pair<PictureSource, uint64_t>::first);
            if (found == priced.end()) {
                const auto price = picture->GetDecodePrice();
                found = priced.emplace(priced.end(), source, price ? price->work : 0);
            }
            work = SaturatingSum(work, found->second);
            if (work > kMaxExportDecodeWork) return false;
        }
    }
    return true;
}

// Weighed before anything is written, so that an export which could never finish does not begin.
// A disk that cannot tell its free space gets the benefit of the doubt.
bool Fits(const CWBDoc& doc, uint64_t pageBytes, uint64_t maxBytes, const std::wstring& target) {
    const auto pages = static_cast<size_t>(doc.GetPageCount());
    const uint64_t bytes = pageBytes * pages;
    if (pages > kMaxExportPages || bytes > maxBytes || !CanDecodePictures(doc)) return false;
    const auto room = WBASELIB::GetFreeSpaceFor(target);
    return !room || bytes <= *room;
}

// On a bitmap of its own, because GDI+ takes working memory by the size of what it draws on.
bool RenderBand(const CWBPage& page, int rotation, const RECT& band, HDC target) {
    const CBitmapDC dc(target, Extent(band));
    if (!dc) return false;
    SetViewportOrgEx(dc, 0, -band.top, nullptr);
    // The smoothed edge of a background picture blends with what lies under it.
    FillSolidRect(dc, band, page.GetBkColor());
    {
        Gdiplus::Graphics graphics(dc);
        if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        SetRotationTransform(graphics, rotation, RotateSize(rotation, page.GetSize()));
        if (!page.DrawShapes(&graphics, dc, {}, RectAt({}, page.GetSize()))) return false;
        graphics.ResetTransform();
        if (!page.DrawTexts(&graphics, dc, {})) return false;
    }
    return BitBlt(target, 0, band.top, Width(band), Height(band), dc, 0, band.top, SRCCOPY);
}

// One pixel to the page unit. Null when the bitmap cannot be made, or would lack some of the objects.
CBitmap RenderPage(const CWBPage& page, int rotation) {
    const SIZE size = RotateSize(rotation, page.GetSize());
    const PicturePass pass;  // Over all the bands.
    CBitmapDC dc(CDC::Display(), size);
    const LONG rows = kMaxBandPixels / size.cx;
    bool whole = dc != nullptr;
    for (LONG top = 0; whole && top < size.cy; top += rows) {
        whole = RenderBand(page, rotation, {0, top, size.cx, std::min(top + rows, size.cy)}, dc);
    }
    page.ReleasePictures();
    return whole ? dc.TakeBitmap() : CBitmap();
}

}  // namespace

SaveResult CWBDoc::ExportBmp(std::wstring path, int rotation) {
    if (!CanExport(*this) || path.empty()) return SaveResult::Failed;
    std::ranges::replace(path, L'/', L'\\');
    // "out\board.bmp" gives "out\board\board0.bmp", "out\board\board1.bmp" and so on.
    const std::wstring folder = FolderOf(path) + StemOf(path);
    const std::wstring base = FolderOf(path).empty() ? std::wstring() : StemOf(path);
    const std::wstring extension = ExtensionOf(path);
    const std::wstring prefix = WithTrailingBackslash(folder) + base;
    const std::wstring suffix = extension.empty() ? extension : L'.' + extension;
    if (!Fits(*this, GetScreenBmpFileBytes(GetRotatedSize(rotation)), UINT64_MAX, folder)) {
        return SaveResult::TooLarge;
    }

    const bool folderIsNew = GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (!WBASELIB::CreateDirectoryTree(folder)) return SaveResult::Failed;
    std::vector<std::wstring> targets;
    for (size_t i = 0; i < m_pages.size(); ++i)
        targets.push_back((prefix + std::to_wstring(i)).append(suffix));
    const bool saved = SaveAllSafely(targets, [&](size_t i, const std::wstring& draft) {
        const CBitmap bitmap = RenderPage(*m_pages[i], rotation);
        return bitmap && WriteBmpFile(bitmap, draft);
    });
    if (!saved && folderIsNew) RemoveDirectoryW(folder.c_str());
    return saved ? SaveResult::Saved : SaveResult::Failed;
}

SaveResult CWBDoc::ExportTiff(const std::wstring& path, int rotation) {
    if (!CanExport(*this)) return SaveResult::Failed;
    if (!Fits(*this, TiffWriter::GetPageBytes(GetRotatedSize(rotation)), kMaxTiffFileBytes, path)) {
        return SaveResult::TooLarge;
    }
    const bool saved = SaveSafely(path, [&](const std::wstring& draft) {
        TiffWriter tiff(draft);
        if (!tiff) return false;
        for (const auto& page : m_pages) {
            const CBitmap bitmap = RenderPage(*page, rotation);
            if (!bitmap || !tiff.AddPage(bitmap)) return false;
        }
        return true;
    });
    return saved ? SaveResult::Saved : SaveResult::Failed;
}
