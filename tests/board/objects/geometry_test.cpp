/*
 * Checks the integer geometry behind drawing and hit testing: scaling, quarter turns and the
 * distance of a segment from a rectangle. Results are compared with worked values, with the GDI+
 * transform that has to agree with the point functions, and with a slow walk along the segment.
 * Coordinates at the ends of LONG are included because plain 32-bit arithmetic would overflow
 * there.
 */
#include "board/objects/geometry.h"

#include <gmock/gmock.h>

#include <random>

#include "classlib/gdi_plus.h"
#include "support/canvas.h"

namespace {

TEST(Geometry, ScalingTruncatesTowardZeroAndClamps) {
    // 7 * 50 / 100 is 3.5, which becomes 3, and -7 becomes -3 rather than -4. In the next line the
    // product is 200'000'000'000, so it needs more than 32 bits before the division.
    EXPECT_EQ(Scaled(POINT{7, -7}, {50, 100}), (POINT{3, -3}));
    EXPECT_EQ(Scaled(2'000'000'000, {100, 100}), 2'000'000'000);
    EXPECT_EQ(Scaled(POINT{LONG_MAX, LONG_MIN}, {INT32_MAX, 100}), (POINT{LONG_MAX, LONG_MIN}));
    EXPECT_EQ(Inflated({LONG_MIN, 0, LONG_MAX, 1}, 5), (RECT{LONG_MIN, -5, LONG_MAX, 6}));
}

TEST(Geometry, PointsAndTheWorldTransformTurnAlike) {
    constexpr SIZE kPage = {800, 600};
    const std::pair<int32_t, POINT> cases[] = {{0, {10, 20}},     {90, {580, 10}},    {-270, {580, 10}},
                                               {180, {790, 580}}, {-180, {790, 580}}, {270, {20, 790}},
                                               {-90, {20, 790}}};
    const Canvas canvas({1, 1});
    Gdiplus::Graphics graphics(canvas.Dc());
    for (const auto& [rotation, shown] : cases) {
        SCOPED_TRACE(rotation);
        // At 90 degrees x becomes 600 - 20 = 580 and y becomes 10. At 270 x becomes 20 and y
        // becomes 800 - 10 = 790.
        EXPECT_EQ(RotatePoint(rotation, kPage, {10, 20}), shown);
        EXPECT_EQ(UnrotatePoint(rotation, kPage, shown), (POINT{10, 20}));

        // The transform takes the size of the page as shown, while the point functions take the
        // size before the turn.
        SetRotationTransform(graphics, rotation, RotateSize(rotation, kPage));
        Gdiplus::Point point(10, 20);
        graphics.TransformPoints(Gdiplus::CoordinateSpacePage, Gdiplus::CoordinateSpaceWorld, &point, 1);
        EXPECT_EQ((POINT{point.X, point.Y}), shown);
    }
    EXPECT_EQ(RotateRect(90, kPage, {10, 20, 30, 60}), (RECT{540, 10, 580, 30}));
    // Angles other than the listed quarter turns leave the point alone. 450 is not reduced to 90,
    // and INT32_MIN has no positive counterpart to negate it to.
    for (const int32_t odd : {45, 450, INT32_MIN})
        EXPECT_EQ(RotatePoint(odd, kPage, {10, 20}), (POINT{10, 20}));
}

// Tries a square at every row of the band.
bool WalkHits(const RECT& band, POINT start, POINT end, LONG reach) {
    // The ends must differ in y. The test keeps them 80 rows apart and less than 80 columns, so
    // the squares of neighbouring rows leave no gap.
    const double slope = static_cast<double>(end.x - start.x) / (end.y - start.y);
    const double intercept = end.x - end.y * slope;
    for (LONG y = band.top; y <= band.bottom; ++y) {
        const auto x = static_cast<LONG>(intercept + y * slope);
        if (Intersects(band, {x - reach, y - reach, x + reach, y + reach})) return true;
    }
    return false;
}

TEST(Geometry, ASegmentIsHitWhereAWalkAlongItWould) {
    EXPECT_TRUE(SegmentHitsRect({48, 48, 52, 52}, {0, 0}, {100, 100}, 1));
    // This rectangle lies within the segment's bounds but away from the line. The next one lies on
    // the line but beyond its end.
    EXPECT_FALSE(SegmentHitsRect({80, 0, 100, 10}, {0, 0}, {100, 100}, 1));
    EXPECT_FALSE(SegmentHitsRect({200, 200, 210, 210}, {0, 0}, {100, 100}, 1));
    EXPECT_FALSE(SegmentHitsRect({9, LONG_MIN, LONG_MAX, -9}, {LONG_MIN, LONG_MIN}, {LONG_MAX, LONG_MAX}, 1));

    std::mt19937 random(1);
    // The upper bound is left out and must be above the lower. Starts are below 0 and ends at
    // least 1, so the range between them is never empty.
    const auto next = [&](LONG from, LONG to) { return from + static_cast<LONG>(random() % (to - from)); };
    for (int i = 0; i < 2000; ++i) {
        const POINT start = {next(-30, 0), -40};
        const POINT end = {next(1, 30), 40};
        const RECT band = RectAt({next(start.x, end.x), next(-40, 40)}, {next(1, 9), next(1, 9)});
        const bool expected = WalkHits(band, start, end, 3);
        ASSERT_EQ(SegmentHitsRect(band, start, end, 4), expected) << i;
        // Swapping x and y turns the steep segment into a flat one, which must give the same
        // answer.
        ASSERT_EQ(SegmentHitsRect({band.top, band.left, band.bottom, band.right}, {start.y, start.x},
                                  {end.y, end.x}, 4),
                  expected)
            << i;
    }
}

}  // namespace
