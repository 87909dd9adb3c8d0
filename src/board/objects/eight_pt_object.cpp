#include "board/objects/eight_pt_object.h"

#include "board/objects/object_xml.h"

namespace {

// The edges that a handle drags, and its cursor on an upright frame.
struct Handle {
    LONG RECT::*xEdge;
    LONG RECT::*yEdge;
    CursorKind cursor;
};

constexpr Handle kHandles[] = {
    {&RECT::left, &RECT::top, CursorKind::SizeNWSE},     {nullptr, &RECT::top, CursorKind::SizeNS},
    {&RECT::right, &RECT::top, CursorKind::SizeNESW},    {&RECT::right, nullptr, CursorKind::SizeWE},
    {&RECT::right, &RECT::bottom, CursorKind::SizeNWSE}, {nullptr, &RECT::bottom, CursorKind::SizeNS},
    {&RECT::left, &RECT::bottom, CursorKind::SizeNESW},  {&RECT::left, nullptr, CursorKind::SizeWE},
};
constexpr size_t kTopLeft = 0;
constexpr size_t kBottomRight = 4;

LONG Middle(LONG from, LONG to) {
    return static_cast<LONG>(from + (int64_t{to} - from) / 2);
}

CursorKind Crosswise(CursorKind cursor) {
    switch (cursor) {
    case CursorKind::SizeNS: return CursorKind::SizeWE;
    case CursorKind::SizeWE: return CursorKind::SizeNS;
    case CursorKind::SizeNWSE: return CursorKind::SizeNESW;
    default: return CursorKind::SizeNWSE;
    }
}

}  // namespace

ToolResult CEightPtObject::OnLButtonDown(POINT point) {
    if (!CanStartGesture()) return ToolResult::Discard;
    SetFrameRect(RectBetween(point, point));
    m_creating = true;
    return ToolResult::Continue;
}

ToolResult CEightPtObject::OnMouseMove(POINT point) {
    if (!m_creating || !HasShape()) return ToolResult::Discard;
    ChangePoints()[kBottomRight] = point;
    return ToolResult::Continue;
}

ToolResult CEightPtObject::OnLButtonUp(POINT point) {
    if (!m_creating || !HasShape()) return ToolResult::Discard;
    SetFrameRect(RectBetween(GetPoints()[kTopLeft], point));
    m_creating = false;
    return ToolResult::Commit;
}

CursorKind CEightPtObject::GetHandleCursor(int index, int32_t rotation) const {
    if (!HasShape() || !IsHandle(index)) return CursorKind::Arrow;
    const Handle& handle = kHandles[index];
    const SIZE extent = Extent(GetCorners());
    const bool mirroredCorner = handle.xEdge && handle.yEdge && int64_t{extent.cx} * extent.cy < 0;
    const bool turned = !IsText() && rotation / 90 % 2 != 0;
    return mirroredCorner == turned ? handle.cursor : Crosswise(handle.cursor);
}

void CEightPtObject::MoveHandle(int index, POINT delta) {
    if (!HasShape() || !IsHandle(index)) return;
    const Handle& handle = kHandles[index];
    RECT corners = GetCorners();
    if (handle.xEdge) corners.*handle.xEdge = Sum(corners.*handle.xEdge, delta.x);
    if (handle.yEdge) corners.*handle.yEdge = Sum(corners.*handle.yEdge, delta.y);
    SetCorners(corners);
}

void CEightPtObject::SetFrameRect(const RECT& frame) {
    SetCorners(NormalizeRect(frame));
}

RECT CEightPtObject::GetBoundRect() const {
    return HasShape() ? WithPenMargin(GetFrameRect()) : RECT{};
}

bool CEightPtObject::HasShape() const {
    return GetPoints().size() == std::size(kHandles);
}

RECT CEightPtObject::GetCorners() const {
    if (!HasShape()) return {};
    const auto points = GetPoints();
    return {points[kTopLeft].x, points[kTopLeft].y, points[kBottomRight].x, points[kBottomRight].y};
}

void CEightPtObject::WriteFrame(TiXmlElement& element) const {
    const POINT corners[] = {GetPoints()[kTopLeft], GetPoints()[kBottomRight]};
    WritePoints(element, corners);
}

void CEightPtObject::SetCorners(const RECT& corners) {
    std::vector<POINT>& points = ChangePoints();
    points.resize(std::size(kHandles));
    std::ranges::transform(kHandles, points.begin(), [&](const Handle& handle) {
        return POINT{handle.xEdge ? corners.*handle.xEdge : Middle(corners.left, corners.right),
                     handle.yEdge ? corners.*handle.yEdge : Middle(corners.top, corners.bottom)};
    });
}
