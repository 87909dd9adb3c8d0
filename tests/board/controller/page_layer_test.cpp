/*
 * Checks that a page painted through CPageLayer, which keeps what it painted before, looks the
 * same as a page drawn directly, and that it redraws no more than a change calls for. Layered()
 * paints through the layer, Direct() draws the same area without it, and Differences() counts the
 * pixels in which they disagree. Strokes that count their own draws show what was painted again.
 * The layer lives as long as the test, so each Layered() call builds on the ones before it and
 * their order matters. The random sequences at the end compare both ways after every step.
 */
#include "board/controller/page_layer.h"

#include <gmock/gmock.h>

#include <random>

#include "board/objects/object_factory.h"
#include "board/objects/stroke_objects.h"
#include "classlib/gdi_plus.h"
#include "foundation/text.h"
#include "support/drawing.h"

namespace {

class CountedStroke : public CPencilObject {
public:
    explicit CountedStroke(POINT start) { Drag(*this, {start, {start.x + 20, start.y + 10}}); }
    // The path must hold at least one point, as its front and back are read. The first point is
    // sent as a press and again as a move.
    explicit CountedStroke(const std::vector<POINT>& path) {
        OnLButtonDown(path.front());
        for (const POINT point : path) OnMouseMove(point);
        OnLButtonUp(path.back());
    }
    // Reading the count also resets it, so each expectation covers just the paints since the last
    // call.
    int TakeDraws() const { return std::exchange(m_draws, 0); }

private:
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override {
        ++m_draws;
        CPencilObject::DrawWithGdiPlus(graphics, dc, scale);
    }

    // Mutable because drawing is const, yet has to be counted.
    mutable int m_draws = 0;
};

// GDI+ takes other routes to a DIB section than to the screen's kind of bitmap, which views paint into.
template <class Draw>
Canvas PaintArea(const RECT& area, Draw draw) {
    CBitmapDC dc(CClientDC(nullptr), SizeOf(area));
    // Shifts the origin so that draw can keep using view coordinates: for an area that begins at
    // (150, 100), that point lands on pixel (0, 0) of the bitmap.
    SetViewportOrgEx(dc, -area.left, -area.top, nullptr);
    draw(dc);
    return Canvas::Of(dc.TakeBitmap().Get());
}

class PageLayer : public testing::Test {
protected:
    PageLayer() { page.SetSize({400, 300}); }

    Canvas Layered() { return Layered(view.viewport); }
    Canvas Layered(const RECT& clip) {
        return PaintArea(clip, [&](HDC dc) { layer.Paint(dc, page, view, clip); });
    }

    // The reference picture. It sets up the smoothing and the rotation itself and passes a
    // practically endless clip, so that no object is left out.
    Canvas Direct(const RECT& area) {
        return PaintArea(area, [&](HDC dc) {
            Gdiplus::Graphics graphics(dc);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
            SetRotationTransform(graphics, view.rotation,
                                 Scaled(RotateSize(view.rotation, page.GetSize()), view.scale));
            page.DrawShapes(&graphics, dc, view.scale, Inflated({}, LONG_MAX));
        });
    }

    // GDI+ rounds a stretched picture's blended colours by where the bitmap begins, one level either way.
    int Differences() {
        return Layered().CountDifferences(Direct(view.viewport), page.GetPictures().empty() ? 0 : 1);
    }

    CountedStroke& AddCounted(POINT start) { return Add(std::make_unique<CountedStroke>(start)); }
    CountedStroke& AddCounted(const std::vector<POINT>& path) {
        return Add(std::make_unique<CountedStroke>(path));
    }
    // The page owns the stroke from here on; the reference serves to read its count and to change
    // it while the page still holds it.
    CountedStroke& Add(std::unique_ptr<CountedStroke> stroke) {
        return static_cast<CountedStroke&>(page.AddObject(std::move(stroke)));
    }

    // Declared before the page, which gets a pointer to its manager, so that it is destroyed after
    // the page.
    PictureFiles files;
    CWBPage page{&files.manager};
    // Smaller than the 400 by 300 page, so that objects can lie outside the view and scrolling can
    // bring them in.
    PageView view = {.viewport = {0, 0, 240, 180}};
    CPageLayer layer;
};

TEST_F(PageLayer, RedrawsOnlyWhatAChangeTouches) {
    CountedStroke& left = AddCounted({20, 20});
    CountedStroke& right = AddCounted({180, 100});
    CountedStroke& below = AddCounted({100, 220});
    // Paints once and returns how often each of the three strokes was drawn in that paint.
    const auto draws = [&] {
        Layered();
        return std::array{left.TakeDraws(), right.TakeDraws(), below.TakeDraws()};
    };
    // The third stroke starts at y 220, below the viewport's end at 180, so it is not drawn.
    EXPECT_EQ(draws(), (std::array{1, 1, 0}));
    page.SetBkColor(page.GetBkColor());
    EXPECT_EQ(draws(), (std::array{0, 0, 0}));

    // Overlaps the left stroke, but as the topmost object it can be painted over what is kept,
    // without drawing the left one again.
    CountedStroke& over = AddCounted({22, 22});
    EXPECT_EQ(draws(), (std::array{0, 0, 0}));
    EXPECT_EQ(over.TakeDraws(), 1);
    // Taking it away uncovers the left stroke, which must be drawn again; the right one is too far
    // off to be touched.
    page.RemoveObject(over);
    EXPECT_EQ(draws(), (std::array{1, 0, 0}));
    right.Offset({5, 5});
    EXPECT_EQ(draws(), (std::array{0, 1, 0}));
    // Added and moved before the next paint, so the layer meets it as just one more object on top.
    page.AddObject(TextIn({0, 0, 200, 200}, L"a")).Offset({1, 1});
    EXPECT_EQ(draws(), (std::array{0, 0, 0}));

    // The view now spans y 50 to 230: the lowest stroke comes in, the right one is kept and the
    // left one is out of sight.
    view.viewport = Moved(view.viewport, {0, 50});
    EXPECT_EQ(draws(), (std::array{0, 0, 1}));
    layer.Drop();
    EXPECT_EQ(draws(), (std::array{0, 1, 1}));

    // The stroke is now at x 320, but its repaint area must still cover the place it left, or its
    // old image would stay there.
    left.Offset({300, 0});
    EXPECT_TRUE(Contains(left.GetRepaintRect(), {20, 20}));
}

// Six corners and edges of the viewport, far enough apart that their areas stay apart.
constexpr POINT kApart[] = {{20, 20}, {110, 20}, {200, 20}, {20, 140}, {110, 140}, {200, 140}};

TEST_F(PageLayer, DrawsAnObjectOverManyChangedAreasOncePerPaint) {
    // Runs across the whole viewport, so its bounds overlap the area of every small stroke.
    CountedStroke& across = AddCounted(std::vector<POINT>{{5, 5}, {235, 175}});
    std::vector<CountedStroke*> small;
    for (const POINT start : kApart) small.push_back(&AddCounted(start));
    Layered();
    EXPECT_EQ(across.TakeDraws(), 1);

    for (CountedStroke* stroke : small) {
        // Throws away the count of the first paint.
        stroke->TakeDraws();
        stroke->Offset({2, 2});
    }
    Layered();
    EXPECT_EQ(across.TakeDraws(), 1);
    for (CountedStroke* stroke : small) EXPECT_EQ(stroke->TakeDraws(), 1);
    EXPECT_EQ(Differences(), 0);
}

TEST_F(PageLayer, PaysForAllTheAreasOfAPaintFromOneAllowance) {
    // Each a dashed zigzag that costs more than half of what a paint of this viewport may spend.
    std::vector<CountedStroke*> costly;
    for (const POINT start : kApart) {
        std::vector<POINT> zigzag;
        for (LONG i = 0; i < 300; ++i) zigzag.push_back({start.x + (i % 2) * 20, start.y + (i % 2) * 20});
        CountedStroke& stroke = AddCounted(zigzag);
        stroke.SetLineWidth(1);
        stroke.SetLineStyle(1);
        costly.push_back(&stroke);
    }
    Layered();
    for (CountedStroke* stroke : costly) {
        stroke->TakeDraws();
        stroke->Offset({2, 2});
    }
    // With no grace left, only what the allowance pays for is drawn.
    page.GetDrawingGrace().Spend(page.GetRevision(), DrawingGrace::kGraceMs, true);
    Layered();
    int draws = 0;
    for (const CountedStroke* stroke : costly) draws += stroke->TakeDraws();
    // One stroke uses up more than half of the allowance, so a second no longer fits. With an
    // allowance for each area, all six would have been drawn.
    EXPECT_EQ(draws, 1);
}

TEST_F(PageLayer, StretchesTheBackgroundOnlyOnce) {
    const GUID guid = files.Add();
    page.SetBackground(guid, PictureFiles::kName, 0, 0, false);
    CWBObject& stroke = AddCounted({20, 20});
    const RECT seenFirst = view.viewport;
    Layered();
    view.viewport = Moved(view.viewport, {150, 100});
    Layered();

    // From here on a second stretch would find nothing to draw.
    page.ReleasePictures();
    files.folder.Write(GuidToText(guid) + L"\\" + PictureFiles::kName, "no picture");
    view.viewport = seenFirst;
    // Removing the stroke forces its area to be painted again, which now works only from the
    // background that was kept.
    page.RemoveObject(stroke);
    // This is the middle of the removed stroke, which ran from (20, 20) to (40, 30).
    EXPECT_EQ(Layered().At(30, 25), kGreen);
    view.viewport = Moved(view.viewport, {150, 100});
    // With the view at (150, 100), this pixel shows page point (350, 250).
    EXPECT_EQ(Layered().At(200, 150), kBlue);
}

TEST_F(PageLayer, StretchesTheBackgroundAsItComesIntoView) {
    struct Case {
        SIZE page;
        std::vector<POINT> corners;
    };
    const Case cases[] = {
        {{400, 300}, {{0, 0}, {160, 120}, {150, 40}, {30, 110}}},
        {{3000, 2000}, {{0, 0}, {1400, 900}, {1500, 1000}, {900, 1400}, {1300, 800}}},
    };
    for (const auto& [size, corners] : cases) {
        SCOPED_TRACE(size.cx);
        page.SetSize(size);
        page.SetBackground(files.Add(), PictureFiles::kName, 0, 0, false);
        // The row before leaves the view turned by 90 degrees.
        view.rotation = 0;
        view.viewport = RectAt({}, {240, 180});
        Layered();
        // What was seen is kept; only what comes into view needs the picture.
        page.ReleasePictures();
        Layered();
        EXPECT_FALSE(page.GetBackground()->IsLoaded());
        // The far corner of the page: for 400 by 300 the view starts at (160, 120), where parts
        // show that were not painted yet.
        view.viewport = RectAt({size.cx - 240, size.cy - 180}, {240, 180});
        Layered();
        EXPECT_TRUE(page.GetBackground()->IsLoaded());

        for (const int rotation : {0, 90}) {
            view.rotation = rotation;
            for (const POINT corner : corners) {
                view.viewport = RectAt(corner, {240, 180});
                EXPECT_EQ(Differences(), 0) << corner.x << " at " << rotation;
            }
        }
    }
}

TEST_F(PageLayer, ShowsPicturesThatArriveLate) {
    const GUID ground = NewGuid();
    const GUID picture = NewGuid();
    page.SetBackground(ground, PictureFiles::kName, 0, 0, false);
    page.AddObject(files.Picture(picture, {20, 20, 100, 100}));
    page.AddObject(Drawn(WBObjectType::Line, {{0, 50}, {200, 50}}));
    // Neither file has arrived, so both the picture and the background leave the page white.
    EXPECT_EQ(Layered().At(90, 90), kWhite);

    files.Arrive(picture);
    EXPECT_EQ(Layered().At(90, 90), kBlue);
    // The line was added after the picture and must stay above it, although the picture is painted
    // later.
    EXPECT_EQ(Layered().At(90, 50), kRed);
    files.Arrive(ground);
    EXPECT_EQ(Layered().At(150, 150), kGreen);
}

TEST_F(PageLayer, FollowsAnotherPageAndCopesWithWhatItCannotKeep) {
    CWBPage other(nullptr);
    other.SetSize(page.GetSize());
    other.AddObject(Drawn(WBObjectType::Line, {{0, 50}, {200, 50}}));
    // The same layer paints another page of equal size; nothing of its red line may remain when
    // the first page returns.
    PaintArea(view.viewport, [&](HDC dc) { layer.Paint(dc, other, view, view.viewport); });
    EXPECT_EQ(Layered().Count(kRed), 0);

    page.SetBackground(files.Add(), PictureFiles::kName, 0, 0, false);
    // The clip is larger than the 240 by 180 viewport, and what lies beyond the viewport must be
    // painted too.
    EXPECT_EQ(Layered({0, 0, 400, 300}).At(350, 250), kBlue);
    view.scale = {4000, 100};
    view.viewport = Moved(view.viewport, {1000, 1000});
    // At 40 times the size, pixel 1100 of the view is page point 27.5, still in the green part.
    EXPECT_EQ(Layered().At(100, 100), kGreen);
    view.scale = {INT32_MAX, 100};
    EXPECT_EQ(Differences(), 0);
}

class PageLayerSequence : public PageLayer, public testing::WithParamInterface<int> {
protected:
    // The parameter is the random seed as well as this switch: seeds 2 and 4 use pictures, 1 and 3
    // do not.
    static bool HasPictures() { return GetParam() % 2 == 0; }

    // Both ends are included: Next(1, 3) adds a remainder of 0 to 2 to 1. The range must not be
    // empty, as the remainder would then be taken by zero.
    LONG Next(LONG from, LONG to) { return from + static_cast<LONG>(m_random() % (to - from + 1)); }
    POINT NextPoint() { return {Next(-20, 420), Next(-20, 320)}; }
    COLORREF NextColor() { return Next(0, 0xFFFFFF); }
    // A value that is listed more than once is picked more often: 0 out of {0, 0, 0, 1, 2, 4}
    // comes up about half the time.
    template <class T, size_t N>
    T OneOf(const T (&values)[N]) {
        return values[Next(0, N - 1)];
    }

    void AddAnything() {
        const auto type = static_cast<WBObjectType>(Next(1, HasPictures() ? 10 : 9));
        if (type == WBObjectType::Picture) {
            // Taken in a statement of its own because two NextPoint() calls among the arguments
            // have no fixed order, and one seed could then give different rectangles.
            const POINT corner = NextPoint();
            page.AddObject(files.Picture(files.Add(), RectBetween(corner, NextPoint())));
            return;
        }
        auto object = CreateObjectByType(1, type);
        object->SetLineWidth(OneOf({0, 1, 1, 3, 8, 20}));
        // Wine counts the dashes of a translucent hairline from the bitmap's edge.
        if (type != WBObjectType::Highlighter) object->SetLineStyle(OneOf({0, 0, 0, 1, 2, 4}));
        object->SetBrushStyle(Next(0, 6));
        object->SetFillMode(Next(0, 2));
        object->SetLineColor(NextColor());
        object->SetBrushColor(NextColor());
        Drag(*object, {NextPoint(), NextPoint(), NextPoint(), NextPoint()});
        page.AddObject(std::move(object));
    }

    // Needs at least one object on the page; ChangeAnything() adds one instead when there is none.
    void EditAnything() {
        CWBObject& object = *page.GetObjects()[Next(0, page.GetObjectCount() - 1)];
        switch (Next(0, 3)) {
        case 0: return object.Offset({Next(-40, 40), Next(-40, 40)});
        case 1: return object.MoveHandle(Next(0, 3), {Next(-90, 90), Next(-90, 90)});
        case 2: return object.SetLineColor(NextColor());
        default: return page.RemoveObject(object);
        }
    }

    // Of 40 equal chances, 10 add an object, 16 edit one, 8 scroll, 2 zoom, 2 rotate and 2 change
    // the background.
    void ChangeAnything() {
        const LONG choice = Next(0, 39);
        if (choice < 10 || page.GetObjectCount() == 0) return AddAnything();
        if (choice < 26) return EditAnything();
        if (choice < 34) {
            view.viewport = RectAt({Next(-20, 120), Next(-20, 90)}, {OneOf({240, 240, 201}), 180});
        } else if (choice < 36) {
            view.scale = {OneOf({7, 33, 100, 125, 200}), 100};
        } else if (choice < 38) {
            // The slanted edge of a picture is at the mercy of the same rounding.
            view.rotation = OneOf({0, 90, 180, 270, -90, HasPictures() ? 0 : 30});
        } else if (choice < 39 || !HasPictures()) {
            page.SetBkColor(NextColor());
        } else {
            // One time in three the background gets a GUID for which no file was added, so it has
            // nothing to show.
            page.SetBackground(Next(0, 2) ? files.Add() : NewGuid(), PictureFiles::kName, 0, 0, false);
        }
    }

private:
    std::mt19937 m_random{static_cast<uint32_t>(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(, PageLayerSequence, testing::Range(1, 5));

TEST_P(PageLayerSequence, AlwaysEqualsADirectPaint) {
    for (int step = 0; step < 100; ++step) {
        // Up to three changes fall between two paints, so the layer also has to cope with changes
        // that pile up.
        for (LONG changes = Next(1, 3); changes > 0; --changes) ChangeAnything();
        ASSERT_EQ(Differences(), 0) << "at step " << step;
    }
}

}  // namespace
