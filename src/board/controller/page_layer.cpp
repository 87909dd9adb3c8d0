#include "board/controller/page_layer.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "board/controller/kept_entries.h"
#include "board/objects/drawing_limits.h"
#include "classlib/gdi.h"
#include "classlib/gdi_plus.h"

namespace {

constexpr int64_t kMaxGroundPixels = (64 << 20) / 4;
// Stretching is most of a page turn's cost, so the ground is stretched tile by tile as it comes into
// view: a page fitted to the window's width shows about half of itself at first.
constexpr LONG kGroundTileSide = 256;
// A stretched picture may spill a little over the page's edge.
constexpr LONG kGroundMargin = 2;
// More separate areas than this are redrawn as one.
constexpr size_t kMaxStaleAreas = 8;

// The box around a rectangle that was turned about the origin. A peer may send any angle.
RECT TurnedBounds(const RECT& rect, int32_t degrees) {
    if (degrees % 90 == 0) return RotateRect(degrees, {}, rect);
    const double sine = std::sin(degrees * std::numbers::pi / 180);
    const double cosine = std::cos(degrees * std::numbers::pi / 180);
    const auto turn = [&](LONG x, LONG y) {
        return POINT{ClampCoordinate(std::llround(x * cosine - y * sine)),
                     ClampCoordinate(std::llround(x * sine + y * cosine))};
    };
    return Union(Inflated(RectBetween(turn(rect.left, rect.top), turn(rect.right, rect.bottom)), 1),
                 Inflated(RectBetween(turn(rect.right, rect.top), turn(rect.left, rect.bottom)), 1));
}

// From page units to the pixels of the scaled and rotated page, and back.
struct Projection {
    Scale scale;
    int32_t rotation;
    SIZE size;  // Of the page in those pixels.

    Projection(const CWBPage& page, const PageView& view)
        : scale(view.scale),
          rotation(view.rotation),
          size(Scaled(RotateSize(rotation, page.GetSize()), scale)) {}
    bool operator==(const Projection&) const = default;

    RECT ToPixels(const RECT& rect) const {
        return Moved(TurnedBounds(Scaled(rect, scale), rotation % 360), RotationOrigin(rotation, size));
    }

    RECT ToPage(const RECT& rect) const {
        const RECT unshifted = Moved(rect, Difference({}, RotationOrigin(rotation, size)));
        return Scaled(TurnedBounds(unshifted, -(rotation % 360)), scale.Inverse());
    }

    void Prepare(Gdiplus::Graphics& graphics) const {
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        SetRotationTransform(graphics, rotation, size);
    }
};

// A bitmap that stands for an area of the page's pixels, and is drawn on in their coordinates.
class CSheet {
public:
    CSheet(HDC compatible, const RECT& area) : m_dc(compatible, Extent(area)) { Place(area); }

    // Null when the bitmap could not be made.
    operator HDC() const { return m_dc; }
    const RECT& GetArea() const { return m_area; }

    void CopyTo(HDC target, const RECT& rect) const {
        const RECT part = Intersection(rect, m_area);
        if (IsEmpty(part)) return;
        BitBlt(target, part.left, part.top, Width(part), Height(part), m_dc, part.left, part.top, SRCCOPY);
    }

    // Takes another area of the same size, and keeps the pixels that both have.
    void ScrollTo(const RECT& area) {
        const RECT kept = Intersection(area, m_area);
        const POINT from = Sum(TopLeft(kept), Difference(TopLeft(area), TopLeft(m_area)));
        Place(area);
        if (IsEmpty(kept)) return;
        BitBlt(m_dc, kept.left, kept.top, Width(kept), Height(kept), m_dc, from.x, from.y, SRCCOPY);
    }

private:
    void Place(const RECT& area) {
        m_area = area;
        if (m_dc) SetViewportOrgEx(m_dc, Difference(0, area.left), Difference(0, area.top), nullptr);
    }

    CBitmapDC m_dc;
    RECT m_area{};
};

void PaintDirect(HDC dc, const CWBPage& page, const Projection& projection, const RECT& clip) {
    const ScopedDCState state(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    Gdiplus::Graphics graphics(dc);
    projection.Prepare(graphics);
    page.DrawShapes(&graphics, dc, projection.scale, projection.ToPage(clip));
}

}  // namespace

// The pixels of one page's ground under one projection, and what was drawn over them.
class CPageLayer::Kept {
public:
    Kept(HDC dc, const CWBPage& page, const Projection& projection, const RECT& viewport)
        : m_projection(projection),
          m_groundRevision(page.GetGroundRevision()),
          m_groundMissing(page.GetBackground() && !page.GetBackground()->LoadPicture()),
          m_sheet(dc, viewport),
          m_stale({viewport}) {
        if (page.GetBackground() && !m_groundMissing) KeepGround(dc, page);
        ReviseEntries(page);
    }

    bool Suits(const CWBPage& page, const Projection& projection) const {
        return page.GetGroundRevision() == m_groundRevision && projection == m_projection &&
               !(m_groundMissing && page.GetBackground()->LoadPicture());
    }

    // False when a bitmap could not be made.
    bool Update(const CWBPage& page, const RECT& viewport) {
        if (viewport != m_sheet.GetArea()) MoveTo(viewport);
        if (!m_sheet) return false;

        // One allowance for all that this paint draws, so that what it may spend does not grow with the
        // number of areas that it redraws.
        DrawingAllowance allowance(m_sheet, m_projection.scale, m_projection.rotation % 360 != 0);
        if (page.GetEditRevision() > m_revision) {
            ReviseEntries(page);
        } else if (page.GetRevision() > m_revision) {
            DrawAdditions(page, allowance);
        }
        if (m_picturesMissing) RetryPictures(allowance);
        return RedrawStale(page, allowance);
    }

    void CopyTo(HDC dc, const RECT& clip) const { m_sheet.CopyTo(dc, clip); }

private:
    // One for each of the page's objects, in its order. Only good while the page is at m_revision.
    struct Entry {
        const CWBObject* object;
        const CPicObject* picture;  // The same object, or null.
        Revision revision;
        RECT ink;  // In pixels. Empty for a text, which is no part of the layer.
        bool missing = false;
    };

    Entry MakeEntry(CWBObject& object) const {
        object.RememberBounds();
        const RECT ink =
            object.IsText() ? RECT{} : m_projection.ToPixels(object.GetInkRect(m_projection.scale));
        return {&object, dynamic_cast<const CPicObject*>(&object), object.GetRevision(), ink};
    }

    void KeepGround(HDC dc, const CWBPage& page) {
        const RECT area =
            Inflated(m_projection.ToPixels(page.GetBackground()->GetFrameRect()), kGroundMargin);
        if (IsEmpty(area) || int64_t{Extent(area).cx} * Extent(area).cy > kMaxGroundPixels) return;
        CSheet ground(dc, area);
        if (!ground) return;
        for (LONG y = 0; y < Height(area); y += kGroundTileSide) {
            for (LONG x = 0; x < Width(area); x += kGroundTileSide) {
                const RECT tile = RectAt(Sum(TopLeft(area), {x, y}), {kGroundTileSide, kGroundTileSide});
                m_blankTiles.push_back(Intersection(tile, area));
            }
        }
        m_ground = std::move(ground);
    }

    // False when a bitmap could not be made.
    bool StretchTilesIn(const CWBPage& page, const RECT& area) {
        std::optional<RECT> wanted;
        std::erase_if(m_blankTiles, [&](const RECT& tile) {
            if (!Intersects(tile, area)) return false;
            wanted = Union(wanted.value_or(tile), tile);
            return true;
        });
        if (!wanted || !m_ground) return true;
        const CSheet patch(m_sheet, *wanted);
        if (!patch) return false;
        DrawGround(patch, page);
        patch.CopyTo(*m_ground, *wanted);
        return true;
    }

    void DrawGround(HDC dc, const CWBPage& page) const {
        Gdiplus::Graphics graphics(dc);
        m_projection.Prepare(graphics);
        page.DrawBackground(&graphics, dc, m_projection.scale);
    }

    void MoveTo(const RECT& viewport) {
        const RECT kept = Intersection(viewport, m_sheet.GetArea());
        if (Extent(viewport) == Extent(m_sheet.GetArea())) {
            m_sheet.ScrollTo(viewport);
        } else {
            CSheet resized(m_sheet, viewport);
            m_sheet.CopyTo(resized, kept);
            std::swap(m_sheet, resized);
        }
        if (IsEmpty(kept)) {
            MarkStale(viewport);
            return;
        }
        MarkStale({viewport.left, viewport.top, viewport.right, kept.top});
        MarkStale({viewport.left, kept.bottom, viewport.right, viewport.bottom});
        MarkStale({viewport.left, kept.top, kept.left, kept.bottom});
        MarkStale({kept.right, kept.top, viewport.right, kept.bottom});
    }

    void ReviseEntries(const CWBPage& page) {
        const std::vector<Entry> previous = std::exchange(m_entries, {});
        std::vector<KeptObject> kept;
        kept.reserve(previous.size());
        for (const Entry& entry : previous) kept.push_back({entry.object, entry.revision});
        std::vector<KeptObject> current;
        current.reserve(page.GetObjectCount());
        for (const auto& object : page.GetObjects()) current.push_back({object.get(), object->GetRevision()});

        const std::vector<std::optional<size_t>> places = MatchKeptObjects(kept, current, m_revision);
        std::vector<bool> stays(previous.size());
        m_entries.reserve(current.size());
        for (size_t i = 0; i < current.size(); ++i) {
            if (places[i]) {
                stays[*places[i]] = true;
                m_entries.push_back(previous[*places[i]]);
            } else {
                MarkStale(m_entries.emplace_back(MakeEntry(*page.GetObjects()[i])).ink);
            }
        }
        for (size_t i = 0; i < previous.size(); ++i) {
            if (!stays[i]) MarkStale(previous[i].ink);
        }
        m_revision = page.GetRevision();
    }

    void DrawAdditions(const CWBPage& page, DrawingAllowance& allowance) {
        const size_t known = m_entries.size();
        for (const auto& object : std::span(page.GetObjects()).subspan(known)) {
            m_entries.push_back(MakeEntry(*object));
        }
        m_revision = page.GetRevision();
        DrawEntries(m_sheet, page, std::span(m_entries).subspan(known), std::span(&m_sheet.GetArea(), 1),
                    allowance);
    }

    void RetryPictures(DrawingAllowance& allowance) {
        m_picturesMissing = false;
        for (Entry& entry : m_entries) {
            if (!entry.missing) continue;
            entry.missing = allowance.Admit(*entry.picture) && !entry.picture->IsLoaded();
            m_picturesMissing |= entry.missing;
            if (!entry.missing) MarkStale(entry.ink);
        }
    }

    void MarkStale(const RECT& rect) {
        RECT area = Intersection(rect, m_sheet.GetArea());
        if (IsEmpty(area)) return;
        const bool crowded = m_stale.size() >= kMaxStaleAreas;
        std::erase_if(m_stale, [&](const RECT& other) {
            const bool merged = crowded || Intersects(area, other);
            if (merged) area = Union(area, other);
            return merged;
        });
        m_stale.push_back(area);
    }

    // All the stale areas on one bitmap of their own, so that an object over several of them is drawn
    // once. A bitmap, since a clip alone does not keep GDI+ from stretching all of a picture.
    bool RedrawStale(const CWBPage& page, DrawingAllowance& allowance) {
        const std::vector<RECT> areas = std::exchange(m_stale, {});
        if (areas.empty()) return true;
        RECT bounds = areas.front();
        for (const RECT& area : areas) bounds = Union(bounds, area);
        const CSheet patch(m_sheet, bounds);
        if (!patch) return false;
        for (const RECT& area : areas) {
            if (!StretchTilesIn(page, area)) return false;
        }
        if (m_ground || m_groundMissing) {
            for (const RECT& area : areas) {
                FillSolidRect(patch, area, page.GetBkColor());
                if (m_ground) m_ground->CopyTo(patch, area);
            }
        } else {
            DrawGround(patch, page);
        }
        DrawEntries(patch, page, m_entries, areas, allowance);
        // What lies between the areas was drawn too, but is no fresher than the layer's own.
        for (const RECT& area : areas) patch.CopyTo(m_sheet, area);
        return true;
    }

    void DrawEntries(const CSheet& sheet, const CWBPage& page, std::span<Entry> entries,
                     std::span<const RECT> areas, DrawingAllowance& allowance) {
        Gdiplus::Graphics graphics(static_cast<HDC>(sheet));
        m_projection.Prepare(graphics);
        const auto inSight = [&](const Entry& entry) {
            const bool seen =
                std::ranges::any_of(areas, [&](const RECT& area) { return Intersects(entry.ink, area); });
            return !entry.missing && seen ? entry.object : nullptr;
        };
        const auto draw = [&](Entry& entry) {
            if (entry.picture && !entry.picture->LoadPicture()) {
                entry.missing = m_picturesMissing = true;
            } else {
                entry.object->Draw(&graphics, sheet, m_projection.scale);
            }
        };
        allowance.DrawAll(entries, inSight, draw, page.GetDrawingGrace(), page.GetRevision());
    }

    Projection m_projection;
    Revision m_groundRevision;
    bool m_groundMissing;
    std::optional<CSheet> m_ground;  // The whole stretched background, where it fits.
    std::vector<RECT> m_blankTiles;  // The parts of it that are not stretched yet.
    CSheet m_sheet;
    std::vector<RECT> m_stale;
    std::vector<Entry> m_entries;
    Revision m_revision = 0;
    bool m_picturesMissing = false;
};

CPageLayer::CPageLayer() = default;
CPageLayer::~CPageLayer() = default;

void CPageLayer::Paint(HDC dc, const CWBPage& page, const PageView& view, const RECT& clip) {
    if (IsEmpty(clip)) return;
    const PicturePass pass;  // Over all the parts that are drawn again.
    const Projection projection(page, view);
    if (Intersection(clip, view.viewport) == clip) {
        // Taken out meanwhile, so that an update that fails half-way leaves nothing behind.
        auto kept = std::move(m_kept);
        if (kept && !kept->Suits(page, projection)) kept.reset();
        if (!kept) kept = std::make_unique<Kept>(dc, page, projection, view.viewport);
        if (kept->Update(page, view.viewport)) {
            kept->CopyTo(dc, clip);
            m_kept = std::move(kept);
            return;
        }
    }
    PaintDirect(dc, page, projection, clip);
}

void CPageLayer::Drop() {
    m_kept.reset();
}
