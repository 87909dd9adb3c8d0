/*
 * Draws framed figures by one of two routes and keeps their attributes in XML. With GDI+ the base
 * class traces every figure as one polygon, and a subclass only gives the size of its corners:
 * nothing for a rectangle, the whole frame for an ellipse. With GDI the base class sets up pen,
 * brush and hatch origin, then OutlineAndFill of the subclass makes the one call that draws the
 * figure.
 */
#include "board/objects/shape_objects.h"

#include "board/objects/drawing_limits.h"
#include "board/objects/drawing_styles.h"
#include "board/objects/figure.h"
#include "board/objects/object_xml.h"
#include "classlib/gdi.h"
#include "zelo/shared_doc_names.h"

namespace {

// Must stay a power of two, because AnchorHatchToPage masks with one less than this.
constexpr LONG kHatchPeriod = 8;
// How far the mitred tip of a very flat figure can reach.
constexpr LONG kMitreInPenWidths = 5;
// A corner's ellipse, as a share of the frame.
constexpr Scale kGdiPlusCorner = {10, 100};
constexpr Scale kGdiCorner = {2, 10};

POINT GetViewportOrigin(HDC dc) {
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    return origin;
}

// GDI+ counts a hatch from the device's corner. Tied to the page's instead, it joins up across
// separately painted areas and scrolls with its figure.
void AnchorHatchToPage(Gdiplus::Graphics& graphics, HDC dc) {
    const POINT origin = GetViewportOrigin(dc);
    // The mask also suits a page scrolled to a negative origin: -3 becomes 5, which is the same
    // place in the pattern, where a remainder would give -3.
    graphics.SetRenderingOrigin(origin.x & (kHatchPeriod - 1), origin.y & (kHatchPeriod - 1));
}

// GDI leaves the right and bottom edges out of a frame. With a right edge of 20 a thin outline
// runs through column 19, and with 21 through column 20.
RECT WithEdgesIncluded(RECT frame) {
    frame.right = Sum(frame.right, 1);
    frame.bottom = Sum(frame.bottom, 1);
    return frame;
}

}  // namespace

bool CShapeObject::ReadContent(const TiXmlElement& element) {
    const auto brushColor = ReadInt(element, DocContent::BrushColor);
    const auto brushStyle = ReadInt(element, DocContent::BrushStyle);
    const auto fillMode = ReadInt(element, DocContent::FillMode);
    const auto frame = ReadFrame(element);
    // ReadLineAttributes is handed the object itself, so it comes last and runs only once the
    // other values have been read. The setters follow the check, so a missing value leaves brush,
    // fill mode and frame as they were.
    if (!brushColor || !brushStyle || !fillMode || !frame || !ReadLineAttributes(element, *this))
        return false;
    SetBrushColor(*brushColor);
    SetBrushStyle(static_cast<uint8_t>(*brushStyle));
    SetFillMode(static_cast<uint8_t>(*fillMode));
    SetFrameRect(*frame);
    return true;
}

bool CShapeObject::WriteContent(TiXmlElement& element) const {
    WriteLineAttributes(element, *this);
    WriteInt(element, DocContent::BrushColor, GetBrushColor());
    WriteInt(element, DocContent::BrushStyle, GetBrushStyle());
    WriteInt(element, DocContent::FillMode, GetFillMode());
    WriteFrame(element);
    return true;
}

void CShapeObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const {
    const RECT frame = Scaled(GetFrameRect(), scale);
    const Figure figure = TraceRoundRect(frame, GetCornerSize(SizeOf(frame)));
    const auto count = static_cast<int>(figure.size());
    // Fill has no outline, Outline has no fill, and any other mode gets both. The outline goes
    // down first, so the fill then covers the half of the pen that lies inside the figure.
    if (GetFillMode() != FillMode::Fill) {
        Gdiplus::Pen pen(ToColor(GetLineColor()), GetPenWidth(scale));
        pen.SetDashStyle(ToDashStyle(GetAffordableLineStyle(*this, scale)));
        // Only a closed path is sure to get a join where it starts.
        Gdiplus::GraphicsPath outline;
        outline.AddLines(figure.data(), count);
        outline.CloseFigure();
        graphics.DrawPath(&pen, &outline);
    }
    if (GetFillMode() == FillMode::Outline) return;

    const Gdiplus::Color color = ToColor(GetBrushColor());
    if (GetBrushStyle() == kSolidBrushStyle) {
        const Gdiplus::SolidBrush solid(color);
        graphics.FillPolygon(&solid, figure.data(), count);
        return;
    }
    AnchorHatchToPage(graphics, dc);
    // Alpha 0 lets what is underneath show between the lines of the hatch.
    const Gdiplus::Color clear = ToColor(RGB(255, 255, 255), 0);
    const Gdiplus::HatchBrush hatch(ToHatchStyle(GetBrushStyle()), color, clear);
    graphics.FillPolygon(&hatch, figure.data(), count);
}

void CShapeObject::DrawWithGdi(HDC dc, Scale scale) const {
    const auto hatch = ToHatch(GetBrushStyle());
    const auto penStyle = ToPenStyle(GetLineStyle());
    // A style without a GDI counterpart draws nothing. The hatch is checked before the solid case
    // is told apart, so ToHatch must return a value for the solid style too.
    if (!hatch || !penStyle) return;

    const CPen pen(*penStyle, GetPenWidth(scale), GetLineColor());
    const CBrush brush =
        GetBrushStyle() == kSolidBrushStyle ? CBrush(GetBrushColor()) : CBrush(*hatch, GetBrushColor());
    // Declared after the pen and the brush, so it is destroyed before them, and they are no longer
    // selected when they are deleted.
    const ScopedDCState state(dc);
    SelectObject(dc, GetFillMode() == FillMode::Fill ? GetStockObject(NULL_PEN) : pen.Get());
    SelectObject(dc, GetFillMode() == FillMode::Outline ? GetStockObject(NULL_BRUSH) : brush.Get());

    const RECT frame = Scaled(GetFrameRect(), scale);
    const POINT corner = Sum(TopLeft(frame), GetViewportOrigin(dc));
    // Brush origins count in device pixels, hence the viewport origin in the sum. A corner at 21
    // on a page scrolled to -3 lies at 18 and gives 2, so the hatch moves with its figure.
    SetBrushOrgEx(dc, corner.x % kHatchPeriod, corner.y % kHatchPeriod, nullptr);
    // GDI centres an outline on the frame less its right and bottom edges, which makes the corners on those
    // sides smaller than the others.
    OutlineAndFill(dc, GetFillMode() == FillMode::Fill ? frame : WithEdgesIncluded(frame));
}

LONG CShapeObject::GetOvershoot() const {
    return GetLineWidth() * kMitreInPenWidths;
}

void CRectObject::OutlineAndFill(HDC dc, const RECT& frame) const {
    Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
}

SIZE CRoundRectObject::GetCornerSize(SIZE frame) const {
    return Scaled(frame, kGdiPlusCorner);
}

void CRoundRectObject::OutlineAndFill(HDC dc, const RECT& frame) const {
    // RoundRect takes the full width and height of the corner ellipse: 40 by 20 for a frame of 200
    // by 100.
    const SIZE corner = Scaled(SizeOf(frame), kGdiCorner);
    RoundRect(dc, frame.left, frame.top, frame.right, frame.bottom, corner.cx, corner.cy);
}

void CEllipseObject::OutlineAndFill(HDC dc, const RECT& frame) const {
    Ellipse(dc, frame.left, frame.top, frame.right, frame.bottom);
}
