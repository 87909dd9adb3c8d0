/*
 * Asks the whiteboard which pictures it wants, loads each from the skin folder with premultiplied
 * alpha, and hands over the handles in the order of the names. The Skin keeps the bitmaps.
 */
#include "host/skin.h"

#include <memory>

#include "classlib/gdi_plus.h"
#include "host/system.h"

namespace {

constexpr uint32_t kHighlightColor = 0x85BCF0;

CBitmap LoadPremultiplied(const std::filesystem::path& path) {
    Gdiplus::Bitmap image(path.c_str());
    const Gdiplus::Rect whole(0, 0, static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()));
    // The negative height puts the top row first, which matches the positive stride given to GDI+.
    const BITMAPINFO info{.bmiHeader = {sizeof(BITMAPINFOHEADER), whole.Width, -whole.Height, 1, 32, BI_RGB}};
    Gdiplus::BitmapData pixels{.Stride = whole.Width * 4};
    CBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels.Scan0, nullptr, 0));
    // GDI+ converts straight into the bitmap's own memory. A missing file has no width, so no
    // bitmap is created and it ends here too.
    if (!bitmap || image.LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                  PixelFormat32bppPARGB, &pixels) != Gdiplus::Ok) {
        PrintError(L"The skin lacks " + path.wstring() + L'\n');
        return {};
    }
    image.UnlockBits(&pixels);
    return bitmap;
}

}  // namespace

void Skin::ApplyTo(IWMultiWhiteBoard& whiteboard) {
    const int room = whiteboard.GetSkinImageCount();
    const auto names = std::make_unique<SkinImageName[]>(room);
    const int count = whiteboard.GetSkinImageNames(names.get(), room);

    const std::filesystem::path folder = ProgramPath().replace_filename(L"skin");
    std::vector<HBITMAP> images;
    images.reserve(count);
    // A picture that failed to load still takes its place, so names and images stay paired.
    for (int i = 0; i < count; ++i)
        images.push_back(m_bitmaps.emplace_back(LoadPremultiplied(folder / names[i])));
    whiteboard.SetSkinImages(names.get(), images.data(), count);
    whiteboard.SetHighlightColor(kHighlightColor);
}
