#include "window/skin_images.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "support/canvas.h"

namespace {

// Pixels are 0xAARRGGBB, from the top row down.
CBitmap MakeImage(SIZE size, const std::vector<uint32_t>& pixels) {
    const BITMAPINFO info{{sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB}};
    void* bits = nullptr;
    CBitmap image(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::ranges::copy(pixels, static_cast<uint32_t*>(bits));
    return image;
}

void DrawWhole(const Canvas& canvas, HBITMAP image, const RECT& target, const SkinMargins& margins,
               BlendRoutine blend) {
    Draw9Grid(canvas.Dc(), image, target, target, RectAt({}, GetBitmapSize(image)), margins, blend);
}

TEST(SkinBlend, TheSystemsIsUsedOnlyWhileItsLibraryIsLoadedAndTakesPremultipliedColours) {
    const CBitmap image = MakeImage({3, 1}, {0x00000000, 0x80800000, 0xFF00FF00});
    const auto blendOverBlue = [&] {
        const Canvas canvas({3, 1}, kBlue);
        DrawWhole(canvas, image, {0, 0, 3, 1}, {}, FindBlendRoutine());
        return std::vector{canvas.At(0, 0), canvas.At(1, 0), canvas.At(2, 0)};
    };

    EXPECT_THAT(blendOverBlue(), testing::ElementsAre(kBlue, RGB(64, 0, 127), kGreen));
    EXPECT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr);

    LibraryHandle library(LoadLibraryW(L"msimg32.dll"));
    EXPECT_THAT(blendOverBlue(), testing::ElementsAre(kBlue, RGB(128, 0, 127), kGreen));

    library.Reset();
    EXPECT_EQ(FindBlendRoutine(), AlphaBlendFallback);
}

TEST(SkinBlend, TheFallbackKeepsAlphaWhenItShrinks) {
    const CBitmap image = MakeImage({2, 2}, {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000});
    const Canvas canvas({1, 1});
    DrawWhole(canvas, image, {0, 0, 1, 1}, {}, AlphaBlendFallback);
    EXPECT_THAT(canvas.At(0, 0), testing::AnyOf(kRed, kGreen));
}

TEST(Draw9Grid, BordersKeepTheirSizeWithEitherRoutine) {
    // Red corners, green edges and a blue centre, for the margins 2, 1, 1, 1.
    constexpr uint32_t r = 0xFFFF0000, g = 0xFF00FF00, b = 0xFF0000FF;
    const CBitmap image = MakeImage({4, 3}, {r, r, g, r, g, g, b, g, r, r, g, r});
    constexpr SkinMargins kMargins{2, 1, 1, 1};
    const LibraryHandle library(LoadLibraryW(L"msimg32.dll"));
    for (const BlendRoutine blend : {FindBlendRoutine(), &AlphaBlendFallback}) {
        const Canvas wide({40, 40});
        DrawWhole(wide, image, {5, 5, 25, 15}, kMargins, blend);
        EXPECT_EQ(wide.Count(kRed), 6);
        EXPECT_EQ(wide.Count(kBlue), 17 * 8);
        EXPECT_EQ(wide.Count(kGreen), 2 * 17 + 3 * 8);
        EXPECT_EQ(wide.At(6, 5), kRed);
        EXPECT_EQ(wide.At(7, 6), kBlue);

        const Canvas narrow({40, 40});
        DrawWhole(narrow, image, {5, 5, 7, 15}, kMargins, blend);
        EXPECT_EQ(narrow.Count(kRed), 4);
        EXPECT_EQ(narrow.Count(kBlue), 0);

        const Canvas clipped({40, 40});
        Draw9Grid(clipped.Dc(), image, {5, 5, 25, 15}, {10, 10, 11, 11}, {0, 0, 4, 3}, kMargins, blend);
        EXPECT_EQ(clipped.Count(kBlue), 17 * 8);
        EXPECT_EQ(clipped.Count(kWhite), 40 * 40 - 17 * 8);
    }
}

TEST(WBSkinImages, AButtonsStateChoosesItsTwoLayers) {
    // The icons cover only the left half.
    const CBitmap normal = MakeImage({2, 1}, {0xFFFF0000, 0});
    const CBitmap disabled = MakeImage({2, 1}, {0xFF000000, 0});
    const CBitmap hot = MakeImage({1, 1}, {0xFF00FF00});
    const CBitmap checked = MakeImage({1, 1}, {0xFF0000FF});
    WBSkinImages skin;
    skin.SetImages({{L"n", normal}, {L"d", disabled}, {L"h", hot}, {L"c", checked}});

    const struct {
        uint32_t state;
        bool visible;
        COLORREF icon;
        COLORREF ground;
    } cases[] = {{1, true, kRed, kWhite},        {1 | 2, true, kRed, kGreen},
                 {1 | 2 | 4, true, kRed, kBlue}, {1 | 4 | 8, true, kBlack, kBlue},
                 {0, true, kWhite, kWhite},      {1 | 4, false, kWhite, kWhite}};
    WBToolButton button{.normalImage = L"n",
                        .hotImage = L"h",
                        .checkedImage = L"c",
                        .disabledImage = L"d",
                        .rect = {0, 0, 20, 10}};
    for (const auto& [state, visible, icon, ground] : cases) {
        SCOPED_TRACE(state);
        const Canvas canvas({20, 10});
        button.state = state;
        button.visible = visible;
        skin.PaintButton(canvas.Dc(), button);
        EXPECT_EQ(canvas.At(3, 5), icon);
        EXPECT_EQ(canvas.At(17, 5), ground);
    }

    skin.SetImages({{L"h", hot}});
    EXPECT_EQ(skin.FindImage(L"n"), nullptr);
}

}  // namespace
