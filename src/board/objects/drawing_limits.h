// GDI and GDI+ spend time and memory on all of a figure, seen or not. These limits keep a peer's absurd
// object or zoom from hanging the meeting. Those of one object never depend on what part of the page is in
// view.
#pragma once

#include "board/objects/figure.h"
#include "board/objects/pic_object.h"

// An object that fails this is kept, hit and saved like any other, but not drawn at that scale.
bool IsWithinDrawingLimits(const CWBObject& object, Scale scale);
bool AreHandlesWithinDrawingLimits(const CWBObject& object, Scale scale);
// The object's line style, or solid when there would be too many dashes.
uint8_t GetAffordableLineStyle(const CWBObject& object, Scale scale);
// How many of a line's two or more points to draw in one call, whose cost grows with the square of its
// work. A translucent line gets more, because separate calls darken where they overlap.
size_t GetAffordablePointCount(std::span<const Gdiplus::PointF> points, LONG penWidth, bool opaque);

// Bounds the work of one pass over a page's objects, each of which may be within the limits above. It lasts
// for painting the whole area over dozens of times. After that only the objects that cost little are drawn,
// which ordinary ink does.
class DrawingAllowance {
public:
    // For the area that the context is clipped to.
    DrawingAllowance(HDC dc, Scale scale);

    // Whether the object is to be drawn, which is then paid for. A picture is decoded to learn its cost.
    bool Admit(const CWBObject& object);

    // Those of the items, bottom first, that are to be drawn. The upper ones are served first, since they
    // hide the lower. `objectOf` answers null for one that is out of sight.
    template <class Items, class ObjectOf>
    auto Select(Items& items, const ObjectOf& objectOf) {
        std::vector<decltype(&items[0])> selected;
        for (size_t i = items.size(); i-- > 0;) {
            const CWBObject* object = objectOf(items[i]);
            if (object && Admit(*object)) selected.push_back(&items[i]);
        }
        std::ranges::reverse(selected);
        return selected;
    }

private:
    double CoveredBy(const CWBObject& object) const;
    double CostOf(const CPicObject& picture) const;
    double CostOf(const CWBObject& object) const;

    Scale m_scale;
    double m_area;
    double m_left;
};
