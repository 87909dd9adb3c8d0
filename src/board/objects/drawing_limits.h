// GDI and GDI+ spend time and memory on all of a figure, seen or not. These limits keep a peer's absurd
// object or zoom from hanging the meeting. Those of one object never depend on what part of the page is in
// view.
#pragma once

#include "board/objects/figure.h"
#include "board/objects/pic_object.h"
#include "board/objects/revision.h"
#include "board/objects/text_object.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// An object that fails this is kept, hit and saved like any other, but not drawn at that scale.
bool IsWithinDrawingLimits(const CWBObject& object, Scale scale);
bool AreHandlesWithinDrawingLimits(const CWBObject& object, Scale scale);
// The object's line style, or solid when there would be too many dashes.
uint8_t GetAffordableLineStyle(const CWBObject& object, Scale scale);
// How many of a line's two or more points to draw in one call, whose cost grows with the square of its
// work. A translucent line gets more, because separate calls darken where they overlap.
size_t GetAffordablePointCount(std::span<const Gdiplus::PointF> points, LONG penWidth, bool opaque);
// Hands over the line in the parts that one call each can afford, every part from where the one before ended.
template <class Part>
void ForEachAffordablePart(std::span<const Gdiplus::PointF> points, LONG penWidth, bool opaque,
                           const Part& part) {
    for (std::span<const Gdiplus::PointF> rest = points; rest.size() > 1;) {
        const size_t count = GetAffordablePointCount(rest, penWidth, opaque);
        part(rest.first(count));
        rest = rest.subspan(count - 1);
    }
}

// A page's grace for the objects that a pass cannot pay for. Once a pass has left some out, later passes
// over the same content get none, so that passes one after another, as while receiving and then exporting,
// add up to one bound. What a pass spends comes back slowly, so that changes in quick succession, as a
// selection being dragged, share one grace too.
class DrawingGrace {
public:
    // Half of the second that a paint may take, so that the objects that it pays for, its ground and its
    // texts fit in the rest.
    static constexpr ULONGLONG kGraceMs = 500;
    static constexpr ULONGLONG kRefillMs = 10'000;  // For the whole grace to come back.
    // Milliseconds since any fixed start.
    using Clock = std::function<ULONGLONG()>;

    DrawingGrace() = default;
    explicit DrawingGrace(Clock clock) : m_clock(std::move(clock)) {}

    // What a pass over content of that revision may spend, from now on.
    ULONGLONG Take(Revision content);
    ULONGLONG Now() const { return m_clock(); }
    void Spend(Revision content, ULONGLONG spentMs, bool leftOut);

private:
    Clock m_clock = [] { return GetTickCount64(); };
    std::optional<Revision> m_spentOn;
    ULONGLONG m_leftMs = kGraceMs;
    ULONGLONG m_takenAt = 0;
};

// What a unit of a drawing's price was seen to take in the 32-bit build, in nanoseconds: fills, pictures and
// most lines 4-10 ns, a few lines up to 21.
inline constexpr uint64_t kBlendedPixelNs = 10;

// Bounds the work of one pass over a page's objects, each of which may be within the limits above. It lasts
// for painting the whole area over dozens of times, and objects that cost little are free while together
// they fit in a share of their own: beyond it they are paid for as the others are.
class DrawingAllowance {
public:
    // For the area that the context is clipped to, drawn through that turn.
    DrawingAllowance(HDC dc, Scale scale, DeviceTurn turn = {});
    // For a whole target of that size, as an export's page.
    DrawingAllowance(SIZE target, Scale scale, DeviceTurn turn = {});

    // What drawing the object costs once it is decoded, without paying for it: a picture at the price that
    // its file's walk gave, and nothing for a metafile that is too costly to be played at its size. A pass
    // charges the least that a draw takes for the smallest, and so bounds what it draws of many.
    double PriceToDraw(const CWBObject& object) const { return CostOf(object); }
    double PriceToDraw(const CPicObject& picture, const PictureCost& price) const {
        return picture.IsPlayedAt(price, m_scale, m_turn) ? CostOf(picture, {}, price) : 0;
    }

    // Whether there is enough left for the object, which is then paid for. A picture is decoded to learn its
    // cost, and held, except in an export, which prices it; a raster one is always let in while anything is
    // left.
    bool Admit(const CWBObject& object);

    // Draws the items bottom first, and answers false when it left some out. The upper ones are paid for
    // first, since they hide the lower. The rest still get the grace of the content's page, which on a
    // fast system is enough for anything that people draw. `objectOf` answers null for an item that is
    // out of sight. The grace lets in only what its price says will end within what is left of it, so that
    // a draw begun just before it runs out cannot run on for long.
    template <class Items, class ObjectOf, class Draw>
    bool DrawAll(Items& items, const ObjectOf& objectOf, const Draw& draw, DrawingGrace& grace,
                 Revision content) {
        struct Admission {
            size_t index;
            bool paid;
            double priceMs;
        };
        std::vector<Admission> inSight;
        for (size_t i = items.size(); i-- > 0;) {
            if (const CWBObject* object = objectOf(items[i])) {
                const bool paid = Admit(*object);
                inSight.push_back({i, paid, m_lastPrice * kMsPerUnit});
            }
        }
        const ULONGLONG start = grace.Now();
        const auto allowedMs = static_cast<double>(grace.Take(content));
        bool whole = true;
        bool graced = false;
        for (; !inSight.empty(); inSight.pop_back()) {
            const Admission& item = inSight.back();
            const auto spentMs = static_cast<double>(grace.Now() - start);
            if (item.paid || (spentMs < allowedMs && spentMs + item.priceMs <= allowedMs)) {
                graced |= !item.paid;
                draw(items[item.index]);
            } else {
                whole = false;
            }
        }
        if (graced || !whole) grace.Spend(content, grace.Now() - start, !whole);
        return whole;
    }

private:
    static constexpr double kMsPerUnit = kBlendedPixelNs / 1e6;

    double CoveredBy(const CWBObject& object) const;
    // What a figure's fill or outline is drawn over. GDI+ walks all of its span on the surface, however
    // little the clip lets show: a view-sized box's outline took as long in a paint of 40 x 40 pixels as
    // over the whole view.
    double SpannedBy(const CWBObject& object) const;
    // Decoding is what this picture pays for it, none when another of the same file has; drawing is what
    // its file costs at each draw.
    double CostOf(const CPicObject& picture, const PictureCost& decoding, const PictureCost& drawing) const;
    double CostOf(const CWBObject& object) const;

    PicturePass m_pass;  // What it lets in stays decoded until it is drawn.
    std::vector<PictureSource> m_decodedSources;
    Scale m_scale;
    DeviceTurn m_turn;
    double m_area;
    double m_height;
    double m_surface;  // Of the bitmap or window drawn on, the clipped area at least.
    double m_whole;
    double m_left;
    double m_smallLeft;         // Of the share that small objects draw on for free.
    bool m_passedOnce = false;  // Whether a heavy metafile was let in beyond what was left.
    double m_lastPrice = 0;     // Of the object last asked about.
};
