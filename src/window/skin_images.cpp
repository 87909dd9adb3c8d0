/*
 * Paints skin bitmaps that carry an alpha channel. PaintButton picks a button's layers from its
 * state, PaintBackground looks a bitmap up by name, and Draw9Grid cuts it into nine cells and
 * hands the visible ones to a blend routine. That routine is the system's AlphaBlend or
 * AlphaBlendFallback, which mixes the pixels itself in two PixelDCs. Unless the caller names a
 * routine, the choice is made again at each call of Draw9Grid.
 */
#include "window/skin_images.h"

#include <algorithm>
#include <array>
#include <span>

#include "classlib/gdi.h"

namespace {

constexpr BLENDFUNCTION kPerPixelAlpha{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
// Two alphas of 0 to 255 are multiplied to give a weight, so 65025 is opaque.
constexpr uint32_t kFullWeight = 255 * 255;

// A memory context whose 32-bit pixels can be read and written.
class PixelDC {
public:
    PixelDC(HDC compatible, SIZE size) : m_size(size), m_dc(compatible, MakeSection(compatible)) {}

    operator HDC() const { return m_dc; }
    std::span<uint32_t> Pixels() const {
        // GDI may still hold drawing calls in a batch, and pixels read before the flush could be
        // stale.
        GdiFlush();
        return {static_cast<uint32_t*>(m_bits), static_cast<size_t>(m_size.cx) * m_size.cy};
    }

private:
    CBitmap MakeSection(HDC compatible) {
        const BITMAPINFO info{{sizeof(BITMAPINFOHEADER), m_size.cx, m_size.cy, 1, 32, BI_RGB}};
        return CBitmap(CreateDIBSection(compatible, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0));
    }

    SIZE m_size;
    // Must be declared before m_dc, whose initialiser calls MakeSection and stores the address
    // here. In the other order this nullptr would be set afterwards and wipe the address out.
    void* m_bits = nullptr;
    CBitmapDC m_dc;
};

// `weight` is the source's share of kFullWeight.
uint32_t BlendPixel(uint32_t source, uint32_t weight, uint32_t target) {
    uint32_t blended = 0;
    for (const int shift : {0, 8, 16}) {
        // A source of 200 with alpha 128 over a target of 100 has the weight 128 * 255 = 32640, so
        // the sum is 9766500 and the result 150. The largest sum, 255 * 65025, fits in 32 bits.
        const uint32_t sum =
            (source >> shift & 0xFF) * weight + (target >> shift & 0xFF) * (kFullWeight - weight);
        blended |= sum / kFullWeight << shift;
    }
    return blended;
}

struct GridCell {
    int column;
    int row;
};

// Where a narrow target makes the bands overlap, the later cell lies on top.
constexpr std::array<GridCell, 9> kCellOrder{
    {{1, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}};

// A width from 0 to 100 with margins of 10 and 20 has its edges at 0, 10, 80 and 100. With no
// margins the outer cells are empty and the middle one is the whole rectangle.
RECT CellOf(const RECT& whole, const SkinMargins& margins, GridCell cell) {
    const std::array x{whole.left, whole.left + margins.left, whole.right - margins.right, whole.right};
    const std::array y{whole.top, whole.top + margins.top, whole.bottom - margins.bottom, whole.bottom};
    return {x[cell.column], y[cell.row], x[cell.column + 1], y[cell.row + 1]};
}

}  // namespace

HBITMAP WBSkinImages::FindImage(const std::wstring& name) const {
    const auto found = m_images.find(name);
    return found == m_images.end() ? nullptr : found->second;
}

void WBSkinImages::PaintBackground(HDC dc, const std::wstring& name, const RECT& rect,
                                   const SkinMargins& margins) const {
    if (name.empty()) return;
    const HBITMAP image = FindImage(name);
    Draw9Grid(dc, image, rect, rect, RectAt({}, GetBitmapSize(image)), margins);
}

void WBSkinImages::PaintButton(HDC dc, const WBToolButton& button) const {
    if (!button.visible) return;
    const auto paintLayer = [&](const std::wstring& name) { PaintBackground(dc, name, button.rect, {}); };
    if (button.IsChecked()) {
        paintLayer(button.checkedImage);
    } else if (button.IsHot()) {
        paintLayer(button.hotImage);
    }
    // Disabling a button does not clear its Normal bit, so Disabled is tested first. This layer
    // goes over the checked or hot one.
    if (button.IsDisabled()) {
        paintLayer(button.disabledImage);
    } else if (button.state & ToolButtonState::Normal) {
        paintLayer(button.normalImage);
    }
}

BOOL WINAPI AlphaBlendFallback(HDC dc, int x, int y, int width, int height, HDC source, int sourceX,
                               int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    if (width <= 0 || height <= 0) return FALSE;
    const PixelDC over(source, {width, height});
    const PixelDC under(dc, {width, height});
    if (!over || !under) return FALSE;

    // The default mode would AND the pixels, and their alpha, that shrinking brings together.
    SetStretchBltMode(over, COLORONCOLOR);
    if (!StretchBlt(over, 0, 0, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                    SRCCOPY) ||
        !BitBlt(under, 0, 0, width, height, dc, x, y, SRCCOPY)) {
        return FALSE;
    }
    // Both sections have the same size and row order, so their pixels pair up. `dc` is first
    // written by the BitBlt below, so a failure before it leaves the target as it was.
    const std::span<uint32_t> result = under.Pixels();
    std::ranges::transform(over.Pixels(), result, result.begin(), [&](uint32_t top, uint32_t bottom) {
        return BlendPixel(top, (top >> 24) * blend.SourceConstantAlpha, bottom);
    });
    return BitBlt(dc, x, y, width, height, under, 0, 0, SRCCOPY);
}

BlendRoutine FindBlendRoutine() {
    const auto system = FindExport<BlendRoutine>(GetModuleHandleW(L"msimg32.dll"), "AlphaBlend");
    return system ? system : AlphaBlendFallback;
}

BlendRoutine GetSkinBlendRoutine() {
    // The system's address is not kept: the library is the host's to unload.
    static const bool usesFallback = FindBlendRoutine() == AlphaBlendFallback;
    return usesFallback ? AlphaBlendFallback : FindBlendRoutine();
}

void Draw9Grid(HDC dc, HBITMAP bitmap, const RECT& target, const RECT& clip, const RECT& source,
               const SkinMargins& margins, BlendRoutine blend) {
    if (!bitmap) return;
    const CDC image = CDC::Compatible(dc);
    const ScopedSelect selected(image, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    for (const GridCell cell : kCellOrder) {
        const RECT to = CellOf(target, margins, cell);
        const RECT from = CellOf(source, margins, cell);
        RECT visible;
        // A target narrower than its margins turns the middle cells inside out. They intersect
        // nothing and are skipped here.
        if (!IntersectRect(&visible, &to, &clip) || IsRectEmpty(&from)) continue;
        blend(dc, to.left, to.top, Width(to), Height(to), image, from.left, from.top, Width(from),
              Height(from), kPerPixelAlpha);
    }
}

LOGFONTW ToolbarLogFont(int weight) {
    // A positive height is that of the whole character cell, where a negative one would exclude
    // the internal leading.
    return {.lfHeight = 12,
            .lfWeight = weight,
            .lfCharSet = DEFAULT_CHARSET,
            .lfPitchAndFamily = FF_SWISS,
            .lfFaceName = {L'宋', L'体'}};
}

HFONT GetSharedToolbarFont() {
    static const CFont font(ToolbarLogFont());
    return font;
}
