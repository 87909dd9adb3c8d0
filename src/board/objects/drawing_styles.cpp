#include "board/objects/drawing_styles.h"

#include <iterator>

namespace {

struct LineStyle {
    int gdi;
    Gdiplus::DashStyle gdiPlus;
};

constexpr LineStyle kLineStyles[] = {
    {PS_SOLID, Gdiplus::DashStyleSolid},
    {PS_DASH, Gdiplus::DashStyleDash},
    {PS_DOT, Gdiplus::DashStyleDot},
    {PS_DASHDOT, Gdiplus::DashStyleDashDot},
    {PS_DASHDOTDOT, Gdiplus::DashStyleDashDotDot},
};

struct BrushStyle {
    int gdi;
    Gdiplus::HatchStyle gdiPlus;
};

constexpr BrushStyle kBrushStyles[] = {
    {HS_HORIZONTAL, Gdiplus::HatchStyleCross},  // Solid, so never used as a hatch.
    {HS_BDIAGONAL, Gdiplus::HatchStyleBackwardDiagonal}, {HS_CROSS, Gdiplus::HatchStyleCross},
    {HS_DIAGCROSS, Gdiplus::HatchStyleDiagonalCross},    {HS_FDIAGONAL, Gdiplus::HatchStyleForwardDiagonal},
    {HS_HORIZONTAL, Gdiplus::HatchStyleHorizontal},      {HS_VERTICAL, Gdiplus::HatchStyleVertical},
};

}  // namespace

std::optional<int> ToPenStyle(uint8_t lineStyle) {
    if (lineStyle >= std::size(kLineStyles)) return std::nullopt;
    return kLineStyles[lineStyle].gdi;
}

std::optional<int> ToHatch(uint8_t brushStyle) {
    if (brushStyle >= std::size(kBrushStyles)) return std::nullopt;
    return kBrushStyles[brushStyle].gdi;
}

Gdiplus::DashStyle ToDashStyle(uint8_t lineStyle) {
    return lineStyle < std::size(kLineStyles) ? kLineStyles[lineStyle].gdiPlus : Gdiplus::DashStyleSolid;
}

Gdiplus::HatchStyle ToHatchStyle(uint8_t brushStyle) {
    return brushStyle < std::size(kBrushStyles) ? kBrushStyles[brushStyle].gdiPlus : Gdiplus::HatchStyleCross;
}
