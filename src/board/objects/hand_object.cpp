#include "board/objects/hand_object.h"

#include <cmath>
#include <numbers>

#include "board/objects/drawing_limits.h"
#include "board/objects/object_xml.h"
#include "classlib/gdi_plus.h"
#include "classlib/handles.h"
#include "classlib/module_images.h"
#include "resources/resource_ids.h"

namespace {

constexpr LONG kStampSide = 32;
constexpr LONG kBoundsMargin = 10;

using IconHandle = UniqueHandle<HICON, DestroyIcon>;

// GDI knows nothing of a graphics' world transform, so squares are turned here before it draws them.
class CPageTurn {
public:
    explicit CPageTurn(Gdiplus::Graphics* graphics) {
        if (!graphics) return;
        graphics->Flush(Gdiplus::FlushIntentionSync);  // What lies below must be on the context first.
        Gdiplus::Matrix matrix;
        graphics->GetTransform(&matrix);
        matrix.GetElements(m_matrix);
    }

    RECT Apply(const RECT& square) const {
        const double half = Width(square) / 2.0;
        const double x = square.left + half;
        const double y = square.top + half;
        const auto edge = [&](int axis) {
            const double centre = x * m_matrix[axis] + y * m_matrix[2 + axis] + m_matrix[4 + axis];
            return ClampCoordinate(std::llround(centre - half));
        };
        return Moved({0, 0, Width(square), Width(square)}, {edge(0), edge(1)});
    }

    // The nearest that an icon can do.
    Gdiplus::RotateFlipType GetIconTurn() const {
        constexpr Gdiplus::RotateFlipType kTurns[] = {Gdiplus::RotateNoneFlipNone, Gdiplus::Rotate90FlipNone,
                                                      Gdiplus::Rotate180FlipNone, Gdiplus::Rotate270FlipNone};
        const long quarters = std::lround(std::atan2(m_matrix[1], m_matrix[0]) * 2 / std::numbers::pi);
        return kTurns[(quarters + 4) % 4];
    }

private:
    float m_matrix[6] = {1, 0, 0, 1, 0, 0};
};

IconHandle TurnIcon(HICON icon, Gdiplus::RotateFlipType turn) {
    if (turn == Gdiplus::RotateNoneFlipNone) return {};
    Gdiplus::Bitmap bitmap(icon);
    HICON turned = nullptr;
    if (bitmap.RotateFlip(turn) == Gdiplus::Ok) bitmap.GetHICON(&turned);
    return IconHandle(turned);
}

void DrawStamp(HDC dc, const RECT& square, const CPageTurn& turn) {
    const HICON upright = GetModuleIcon(IDI_HAND_STAMP);
    if (!upright || IsEmpty(square)) return;  // A size of 0 would mean the icon's own.
    const IconHandle turned = TurnIcon(upright, turn.GetIconTurn());
    const RECT target = turn.Apply(square);
    DrawIconEx(dc, target.left, target.top, turned ? turned.Get() : upright, Width(square), Height(square), 0,
               nullptr, DI_NORMAL);
}

RECT StampAt(POINT corner) {
    return Moved({0, 0, kStampSide, kStampSide}, corner);
}

}  // namespace

// The squares keep the frame's unscaled spacing.
void CHandObject::DrawHandles(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const {
    if (!HasShape() || scale.denominator < 1 || !AreHandlesWithinDrawingLimits(*this, scale)) return;
    const CPageTurn turn(graphics);
    const POINT first = GetPoints().front();
    for (const POINT point : GetPoints()) {
        const POINT centre = Sum(Scaled(first, scale), Difference(point, first));
        const RECT square = turn.Apply(Inflated(RectBetween(centre, centre), kHandleSide / 2));
        PatBlt(dc, square.left, square.top, kHandleSide, kHandleSide, DSTINVERT);
    }
}

ToolResult CHandObject::OnLButtonDown(POINT point) {
    if (!CanStartGesture()) return ToolResult::Discard;
    SetFrameRect(StampAt(Difference(point, {kStampSide / 2, kStampSide / 2})));
    return ToolResult::Commit;
}

RECT CHandObject::GetBoundRect() const {
    return HasShape() ? Inflated(GetFrameRect(), kBoundsMargin) : RECT{};
}

bool CHandObject::ReadContent(const TiXmlElement& element) {
    const auto corner = ReadPosition(element);
    if (corner) SetFrameRect(StampAt(*corner));
    return corner.has_value();
}

bool CHandObject::WriteContent(TiXmlElement& element) const {
    WritePosition(element, GetPoints().front());
    return true;
}

void CHandObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const {
    DrawStamp(dc, GetIconRect(scale), CPageTurn(&graphics));
}

void CHandObject::DrawWithGdi(HDC dc, Scale scale) const {
    DrawStamp(dc, GetIconRect(scale), CPageTurn(nullptr));
}

RECT CHandObject::GetIconRect(Scale scale) const {
    return Moved(Scaled(StampAt({}), scale), Scaled(GetPoints().front(), scale));
}
