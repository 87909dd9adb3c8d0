// A document's pages as pictures: one BMP file each, or one TIFF file for all.
#include <optional>

#include "board/document/bmp_file.h"
#include "board/document/safe_save.h"
#include "board/document/tiff_file.h"
#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "board/objects/drawing_limits.h"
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
// The whiteboard waits while it exports, so the whole export is priced before it starts, in nanoseconds
// as pictures are priced: each page's bitmaps, each pixel rendered, fetched and written, each page's
// pictures decoded and its objects drawn, and for a file per page, a look through the files already in the
// folder. As measured here under Wine on a busy machine; about a minute of work in all, pictures included.
constexpr uint64_t kPageWork = 2'000'000;
constexpr uint64_t kPixelWork = 30;
constexpr uint64_t kFileInFolderWork = 4'000;
constexpr uint64_t kMaxExportWork = 60'000'000'000;

// Why an export is refused before it starts, if it is. A page too large for one bitmap costs too much to
// export, as too many pages do; a presentation's pages have no size, and so nothing to export.
std::optional<SaveResult::Outcome> RefusalOf(const CWBDoc& doc) {
    const SIZE size = doc.GetSize();
    if (doc.GetPageCount() == 0 || std::min(size.cx, size.cy) <= 0) return SaveResult::Failed;
    if (std::max(size.cx, size.cy) > kMaxExportSide || int64_t{size.cx} * size.cy > kMaxExportPixels)
        return SaveResult::TooCostly;
    return std::nullopt;
}

using PricedSources = std::vector<std::pair<PictureSource, PictureCost>>;

// Those of one source are read and priced once. A picture that its walk refuses costs nothing, since it is
// not drawn.
PictureCost PriceOf(const CPicObject& picture, PricedSources& priced) {
    const PictureSource& source = picture.GetSource();
    auto found = std::ranges::find(priced, source, &PricedSources::value_type::first);
    if (found == priced.end())
        found = priced.emplace(priced.end(), source, picture.GetDecodePrice().value_or(PictureCost{}));
    return found->second;
}

// The bitmap that a page is drawn on, turned as the board is.
SIZE TurnedSize(const CWBPage& page, int rotation) {
    return RotateSize(rotation, page.GetSize());
}

uint64_t DrawingWork(double blendedPixels) {
    const double work = blendedPixels * static_cast<double>(kBlendedPixelNs);
    constexpr double kMostWork = 0x1p63;
    return work >= kMostWork ? UINT64_MAX : static_cast<uint64_t>(work);
}

// Each page's pictures are decoded for it and released after it, so a picture on many pages is paid on
// each. Each page is drawn whole, at the prices that the paint counts over the whole page: pictures
// stretched, metafiles played, strokes and texts. The stretch of a raster picture under the page stays
// out, so that a converted document exports as it did. A turned page costs what its turned draw does.
uint64_t PriceDrawingPages(const CWBDoc& doc, int rotation) {
    PricedSources priced;
    uint64_t work = 0;
    for (int i = 1; i <= doc.GetPageCount() && work <= kMaxExportWork; ++i) {
        const CWBPage& page = *doc.GetPage(i);
        const DrawingAllowance allowance(TurnedSize(page, rotation), {}, TurnOf(rotation));
        double blendedPixels = 0;
        for (const CPicObject* picture : page.GetPictures()) {
            const PictureCost price = PriceOf(*picture, priced);
            work = SaturatingSum(work, price.work);
            if (picture != page.GetBackground() || price.playbackWork > 0)
                blendedPixels += allowance.PriceToDraw(*picture, price);
        }
        for (const auto& object : page.GetObjects()) {
            if (!dynamic_cast<const CPicObject*>(object.get()))
                blendedPixels += allowance.PriceToDraw(*object);
        }
        work = SaturatingSum(work, DrawingWork(blendedPixels));
    }
    return work;
}

enum class Files { OnePerPage, One };

uint64_t PriceExport(const CWBDoc& doc, Files files, int rotation) {
    const SIZE size = doc.GetSize();
    const auto pages = static_cast<uint64_t>(doc.GetPageCount());
    uint64_t work =
        SaturatingProduct(kPageWork + kPixelWork * static_cast<uint64_t>(size.cx) * size.cy, pages);
    if (files == Files::OnePerPage) work = SaturatingSum(work, pages * pages * kFileInFolderWork);
    return work > kMaxExportWork ? work : SaturatingSum(work, PriceDrawingPages(doc, rotation));
}

// Weighed before anything is written, so that an export which could never finish does not begin: why it
// is refused, if it is. A disk that cannot tell its free space gets the benefit of the doubt.
std::optional<SaveResult::Outcome> RefusalOf(const CWBDoc& doc, Files files, int rotation, uint64_t pageBytes,
                                             uint64_t maxBytes, const std::wstring& target) {
    const auto pages = static_cast<size_t>(doc.GetPageCount());
    const uint64_t bytes = pageBytes * pages;
    if (bytes > maxBytes || PriceExport(doc, files, rotation) > kMaxExportWork) return SaveResult::TooCostly;
    const auto room = WBASELIB::GetFreeSpaceFor(target);
    if (room && bytes > *room) return SaveResult::TooLarge;
    return std::nullopt;
}

void PrepareGraphics(Gdiplus::Graphics& graphics, const CWBPage& page, int rotation) {
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    SetRotationTransform(graphics, rotation, TurnedSize(page, rotation));
}

// A metafile is played whole whatever part of it shows, so one under the page is played once, onto the
// whole page, rather than once for each band. Its records are drawn by the system onto the page's own
// context, which takes no working memory by the size of the page. False when it is no metafile.
bool DrawMetafileGround(const CWBPage& page, int rotation, HDC target) {
    const CPicObject* background = page.GetBackground();
    if (!background || !background->LoadPicture() || background->GetDecodeCost().playbackWork == 0)
        return false;
    Gdiplus::Graphics graphics(target);
    if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
    PrepareGraphics(graphics, page, rotation);
    page.DrawBackground(&graphics, target, {});
    return true;
}

// Metafile pictures that more than one band shows, each played once onto a bitmap of its own, which the
// bands copy from. A picture paints all of its frame, paper first, so the copy is what it would draw there.
// Only an unturned page: a turned metafile was seen to land elsewhere on a bitmap of another origin.
class PlayedPictures {
public:
    PlayedPictures(const CWBPage& page, int rotation, LONG bandRows, HDC target) {
        if (rotation != 0 || !target) return;
        // Admitted as one pass over the whole page would admit them.
        DrawingAllowance allowance(target, {});
        uint64_t pixels = 0;
        for (const auto& object : page.GetObjects()) {
            const auto* picture = dynamic_cast<const CPicObject*>(object.get());
            if (!picture) continue;
            const RECT box = Intersection(picture->GetFrameRect(), RectAt({}, page.GetSize()));
            if (IsEmpty(box) || box.top / bandRows == (box.bottom - 1) / bandRows) continue;
            pixels += static_cast<uint64_t>(Width(box)) * Height(box);
            if (pixels > kMaxPlayedPixels || !allowance.Admit(*picture)) continue;
            // Admitting it priced it but need not have decoded it.
            const auto price = picture->GetDecodePrice();
            if (price && price->playbackWork > 0) Play(page, *picture, box, target);
        }
    }

    // Copies the object's pixels onto a band when it was played here.
    bool Copy(const CWBObject& object, Gdiplus::Graphics& graphics, HDC band) const {
        const auto played = std::ranges::find(m_played, &object, &Played::object);
        if (played == m_played.end()) return false;
        graphics.Flush(Gdiplus::FlushIntentionSync);
        const RECT& box = played->box;
        return BitBlt(band, box.left, box.top, Width(box), Height(box), *played->pixels, 0, 0, SRCCOPY);
    }

private:
    // Their bitmaps together, at four bytes a pixel.
    static constexpr uint64_t kMaxPlayedPixels = 1 << 24;

    struct Played {
        const CWBObject* object;
        RECT box;
        std::unique_ptr<CBitmapDC> pixels;
    };

    void Play(const CWBPage& page, const CPicObject& picture, const RECT& box, HDC target) {
        auto pixels = std::make_unique<CBitmapDC>(target, Extent(box));
        if (!*pixels) return;
        SetViewportOrgEx(*pixels, -box.left, -box.top, nullptr);
        const uint64_t draws = picture.GetDrawCount();
        {
            Gdiplus::Graphics graphics(*pixels);
            if (graphics.GetLastStatus() != Gdiplus::Ok) return;
            PrepareGraphics(graphics, page, 0);
            picture.Draw(&graphics, *pixels, {});
        }
        // A picture that drew nothing leaves the bands to try.
        if (picture.GetDrawCount() == draws) return;
        m_played.push_back({&picture, box, std::move(pixels)});
    }

    std::vector<Played> m_played;
};

// The part of the page that a band of the display frame shows. Only turns by right angles keep it a
// rectangle.
RECT PageClipOf(const CWBPage& page, int rotation, const RECT& band) {
    if (rotation % 90 != 0) return RectAt({}, page.GetSize());
    return UnrotateRect(rotation, page.GetSize(), band);
}

// On a bitmap of its own, because GDI+ takes working memory by the size of what it draws on. With the
// ground already on the target, the band starts from it.
bool RenderBand(const CWBPage& page, int rotation, const RECT& band, HDC target, bool groundDrawn,
                const PlayedPictures& played, DrawingGrace& grace) {
    const CBitmapDC dc(target, Extent(band));
    if (!dc) return false;
    SetViewportOrgEx(dc, 0, -band.top, nullptr);
    if (groundDrawn) {
        BitBlt(dc, 0, band.top, Width(band), Height(band), target, 0, band.top, SRCCOPY);
    } else {
        // The smoothed edge of a background picture blends with what lies under it.
        FillSolidRect(dc, band, page.GetBkColor());
    }
    {
        Gdiplus::Graphics graphics(dc);
        if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
        PrepareGraphics(graphics, page, rotation);
        const RECT clip = PageClipOf(page, rotation, band);
        if (!groundDrawn) page.DrawBackground(&graphics, dc, {});
        const auto copy = [&](const CWBObject& object) { return played.Copy(object, graphics, dc); };
        page.DrawObjectsApart(&graphics, dc, {}, clip, copy, grace);
        graphics.ResetTransform();
        page.DrawTextsApart(&graphics, dc, {}, grace);
    }
    return BitBlt(target, 0, band.top, Width(band), Height(band), dc, 0, band.top, SRCCOPY);
}

// One pixel to the page unit. Null when the bitmap cannot be made, or would lack some of the objects, as a
// picture that found no room.
CBitmap RenderPage(const CWBPage& page, int rotation) {
    const SIZE size = TurnedSize(page, rotation);
    const PicturePass pass(PicturePass::Kind::Export);  // Over all the bands.
    CBitmapDC dc(CDC::Display(), size);
    const LONG rows = kMaxBandPixels / size.cx;
    bool whole = dc != nullptr;
    const bool groundDrawn = whole && DrawMetafileGround(page, rotation, dc);
    const PlayedPictures played(page, rotation, rows, dc);
    // Drawn as a paint of its own draws the page: what it cannot pay for by its grace stays out.
    DrawingGrace grace;
    for (LONG top = 0; whole && top < size.cy; top += rows) {
        const RECT band = {0, top, size.cx, std::min(top + rows, size.cy)};
        whole = RenderBand(page, rotation, band, dc, groundDrawn, played, grace);
    }
    whole = whole && !pass.LeftSomeOut();
    page.ReleasePictures();
    return whole ? dc.TakeBitmap() : CBitmap();
}

}  // namespace

SaveResult CWBDoc::ExportBmp(std::wstring path, int rotation) {
    if (const auto refused = RefusalOf(*this)) return *refused;
    if (path.empty()) return SaveResult::Failed;
    std::ranges::replace(path, L'/', L'\\');
    // "out\board.bmp" gives "out\board\board0.bmp", "out\board\board1.bmp" and so on.
    const std::wstring folder = FolderOf(path) + StemOf(path);
    const std::wstring base = FolderOf(path).empty() ? std::wstring() : StemOf(path);
    const std::wstring extension = ExtensionOf(path);
    const std::wstring prefix = WithTrailingBackslash(folder) + base;
    const std::wstring suffix = extension.empty() ? extension : L'.' + extension;
    if (const auto refused = RefusalOf(*this, Files::OnePerPage, rotation,
                                       GetScreenBmpFileBytes(GetRotatedSize(rotation)), UINT64_MAX, folder)) {
        return *refused;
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
    if (const auto refused = RefusalOf(*this)) return *refused;
    if (const auto refused =
            RefusalOf(*this, Files::One, rotation, TiffWriter::GetPageBytes(GetRotatedSize(rotation)),
                      kMaxTiffFileBytes, path)) {
        return *refused;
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
