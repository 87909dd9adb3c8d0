#include "board/objects/polyline_object.h"

#include "board/objects/drawing_limits.h"
#include "board/objects/drawing_styles.h"
#include "board/objects/object_xml.h"

CursorKind CPolylineObject::GetHandleCursor(int index, int32_t /*rotation*/) const {
    return IsHandle(index) ? CursorKind::SizeNWSE : CursorKind::Arrow;
}

void CPolylineObject::MoveHandle(int index, POINT delta) {
    if (!IsHandle(index)) return;
    POINT& point = ChangePoints()[index];
    point = Sum(point, delta);
}

RECT CPolylineObject::GetBoundRect() const {
    if (!HasShape()) return {};
    RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (const POINT point : GetPoints()) {
        box = {std::min(box.left, point.x), std::min(box.top, point.y), std::max(box.right, point.x),
               std::max(box.bottom, point.y)};
    }
    return WithPenMargin(box);
}

bool CPolylineObject::ReadContent(const TiXmlElement& element) {
    auto points = ReadPoints(element, m_maxPoints);
    if (points.size() < 2 || !ReadLineAttributes(element, *this)) return false;
    ChangePoints() = std::move(points);
    return true;
}

bool CPolylineObject::WriteContent(TiXmlElement& element) const {
    WriteLineAttributes(element, *this);
    WritePoints(element, GetPoints());
    return true;
}

void CPolylineObject::DrawWithGdi(HDC dc, Scale scale) const {
    const CPen pen = CreateGdiPen(scale);
    if (!pen) return;
    const ScopedSelect selected(dc, pen);
    const auto points = GetScaledPoints(scale);
    Polyline(dc, points.data(), static_cast<int>(points.size()));
}

bool CPolylineObject::ApplyLineStyle(Gdiplus::Pen& pen, Scale scale) const {
    pen.SetDashStyle(ToDashStyle(GetAffordableLineStyle(*this, scale)));
    return ToPenStyle(GetLineStyle()).has_value();
}

CPen CPolylineObject::CreateGdiPen(Scale scale) const {
    const auto style = ToPenStyle(GetLineStyle());
    return style ? CPen(*style, GetPenWidth(scale), GetLineColor()) : CPen();
}

std::span<const POINT> CPolylineObject::GetScaledPoints(Scale scale) const {
    if (scale.numerator == scale.denominator) return GetPoints();
    // It only grows, so that painting allocates nothing.
    static std::vector<POINT> scratch;
    scratch.clear();
    for (const POINT point : GetPoints()) scratch.push_back(Scaled(point, scale));
    return scratch;
}
