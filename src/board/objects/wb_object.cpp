#include "board/objects/wb_object.h"

#include "board/objects/drawing_limits.h"
#include "board/objects/drawing_styles.h"
#include "foundation/xml.h"
#include "zelo/object_rule.h"
#include "zelo/shared_doc_names.h"

namespace {

constexpr LONG kRepaintMargin = 10;
// Pixels that rounding, smoothing and the caps and joins of a hairline add, whatever the scale.
constexpr LONG kInkSpread = 8;

}  // namespace

CWBObject& CWBObject::Copy(const CWBObject& source) {
    if (&source == this) return *this;
    ChangePoints() = source.m_points;
    m_text = source.m_text;
    m_id = source.m_id;
    m_type = source.m_type;
    m_style = source.m_style;
    m_lastBounds = source.m_lastBounds;
    m_creating = source.m_creating;
    return *this;
}

bool CWBObject::LoadXml(const TiXmlElement& element) {
    // The session's other end keeps an object by this same rule.
    if (!IsReadableObject(element) || ReadInt(element, DocAttribute::Type) != static_cast<int32_t>(m_type) ||
        !ReadContent(element))
        return false;
    SetId(*ReadInt(element, DocAttribute::Id));
    return true;
}

bool CWBObject::SaveXml(TiXmlElement& element) const {
    if (!HasShape()) return false;
    WriteInt(element, DocAttribute::Id, m_id);
    WriteInt(element, DocAttribute::Type, static_cast<int32_t>(m_type));
    return WriteContent(element);
}

bool CWBObject::FromXmlString(const std::string& xml) {
    TiXmlElement element(DocElement::Obj);
    ParseXmlElement(xml.c_str(), element);  // What was read before a flaw may be enough.
    return ReadInt(element, DocAttribute::Id) == static_cast<int32_t>(m_id) && LoadXml(element);
}

std::string CWBObject::ToXmlString() const {
    TiXmlElement element(DocElement::Obj);
    return SaveXml(element) ? PrintXml(element) : std::string();
}

void CWBObject::Draw(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const {
    if (!HasShape() || scale.denominator < 1 || !IsWithinDrawingLimits(*this, scale)) return;
    // The board and its exports always pass a graphics object. Every kind keeps its GDI drawing all the
    // same, for a caller that draws on a bare device context and passes none.
    if (graphics) {
        DrawWithGdiPlus(*graphics, dc, scale);
    } else {
        DrawWithGdi(dc, scale);
    }
}

void CWBObject::DrawHandles(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const {
    if (scale.denominator < 1 || !AreHandlesWithinDrawingLimits(*this, scale)) return;
    const LONG side = Scaled(kHandleSide, scale);
    const Gdiplus::SolidBrush shade(ToColor(RGB(0, 0, 0), kHalfTransparent));
    for (const POINT point : m_points) {
        const POINT corner = Difference(Scaled(point, scale), {side / 2, side / 2});
        if (graphics) {
            graphics->FillRectangle(&shade, ToRect(RectAt(corner, {side, side})));
        } else {
            PatBlt(dc, corner.x, corner.y, side, side, DSTINVERT);
        }
    }
}

int CWBObject::HitTestHandle(POINT point) const {
    const auto found = std::ranges::find_if(m_points, [&](POINT handle) {
        return Contains(Inflated(RectBetween(handle, handle), kHandleSide / 2), point);
    });
    return found == m_points.end() ? kNoHandle : static_cast<int>(found - m_points.begin());
}

bool CWBObject::HitTestRect(const RECT& rect) const {
    return Intersects(GetBoundRect(), rect);
}

bool CWBObject::HitTestPoint(POINT point) const {
    return Contains(GetBoundRect(), point);
}

void CWBObject::Offset(POINT delta) {
    for (POINT& point : ChangePoints()) point = Sum(point, delta);
}

RECT CWBObject::GetRepaintRect() {
    const RECT bounds = GetBoundRect();
    const RECT last = std::exchange(m_lastBounds, bounds);
    // Inflated first, because the bounds of a level line of width 0 are empty and would drop out.
    const RECT now = Inflated(bounds, kRepaintMargin);
    return TopLeft(last) == BottomRight(last) ? now : Union(now, Inflated(last, kRepaintMargin));
}

RECT CWBObject::GetInkRect(Scale scale) const {
    const LONG spread = Sum(Scaled(kInkSpread, scale.Inverse()), 1);
    return Inflated(GetBoundRect(), std::max(Sum(GetOvershoot(), spread), kRepaintMargin));
}

void CWBObject::ReportChangesTo(Revision& revision) {
    m_revision = NewRevision();
    m_pageRevision = &revision;
}

void CWBObject::Touch() {
    m_revision = NewRevision();
    if (m_pageRevision) *m_pageRevision = m_revision;
}
