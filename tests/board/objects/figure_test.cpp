#include "board/objects/figure.h"

#include <gmock/gmock.h>

#include <cmath>
#include <random>

namespace {

// Snapping to the figure's grid moves a point by up to a 32nd of a pixel and the tie-break, on both axes.
constexpr double kAllowedStray = 0.5 + 0.1;

struct Spot {
    double x;
    double y;
};

// The cardinal spline of tension 0.5 in Hermite form: at each point its tangent is half the step
// between its neighbours, and the ends repeat themselves.
Spot SplineAt(const std::vector<POINT>& points, size_t segment, double t) {
    const auto at = [&](ptrdiff_t i) {
        const POINT point = points[std::clamp<ptrdiff_t>(i, 0, std::ssize(points) - 1)];
        return Spot{static_cast<double>(point.x), static_cast<double>(point.y)};
    };
    const auto i = static_cast<ptrdiff_t>(segment);
    const Spot p0 = at(i);
    const Spot p1 = at(i + 1);
    const Spot m0{(at(i + 1).x - at(i - 1).x) / 2, (at(i + 1).y - at(i - 1).y) / 2};
    const Spot m1{(at(i + 2).x - at(i).x) / 2, (at(i + 2).y - at(i).y) / 2};
    const double h00 = 2 * t * t * t - 3 * t * t + 1;
    const double h10 = t * t * t - 2 * t * t + t;
    const double h01 = -2 * t * t * t + 3 * t * t;
    const double h11 = t * t * t - t * t;
    return {h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x,
            h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y};
}

double DistanceToPiece(Spot spot, Gdiplus::PointF from, Gdiplus::PointF to) {
    const double dx = to.X - from.X;
    const double dy = to.Y - from.Y;
    const double length = dx * dx + dy * dy;
    const double t =
        length == 0 ? 0 : std::clamp(((spot.x - from.X) * dx + (spot.y - from.Y) * dy) / length, 0.0, 1.0);
    return std::hypot(spot.x - (from.X + t * dx), spot.y - (from.Y + t * dy));
}

double DistanceToFigure(Spot spot, const Figure& figure) {
    double nearest = INFINITY;
    for (size_t i = 1; i < figure.size(); ++i) {
        nearest = std::min(nearest, DistanceToPiece(spot, figure[i - 1], figure[i]));
    }
    return nearest;
}

// As a hand scribbles: short steps that wander.
std::vector<POINT> Scribble(std::mt19937& random) {
    std::vector<POINT> points{{300, 300}};
    while (points.size() < 20) {
        points.push_back({points.back().x + static_cast<LONG>(random() % 13) - 6,
                          points.back().y + static_cast<LONG>(random() % 13) - 6});
    }
    return points;
}

TEST(Figure, ACurveStaysWithinHalfAPixelOfItsSpline) {
    const std::vector<std::vector<POINT>> cases = {
        {{0, 0}, {100, 10}, {200, 0}},                      // a gentle arc
        {{0, 0}, {400, 0}, {200, 0}},                       // back along itself, overshooting its turn
        {{50, 50}, {50, 50}, {52, 51}},                     // a repeated point
        {{0, 0}, {3000, 2000}, {-2000, 2500}, {10, -900}},  // long and sharp bends
        {{1 << 19, 1 << 19}, {(1 << 19) + 40, (1 << 19) - 30}, {(1 << 19) + 5, (1 << 19) + 60}},  // far out
    };
    Figure figure;
    for (const auto& points : cases) {
        SCOPED_TRACE(testing::PrintToString(points.front()));
        TraceCurve(points, figure);
        for (size_t segment = 0; segment + 1 < points.size(); ++segment) {
            for (int step = 0; step <= 200; ++step) {
                EXPECT_LE(DistanceToFigure(SplineAt(points, segment, step / 200.0), figure), kAllowedStray);
            }
        }
    }
}

// Each piece costs the platform as much to draw as any other, so a curve takes no more than it needs.
TEST(Figure, ScribblesTakeFewPiecesAndStayTrue) {
    std::mt19937 random(7);
    Figure figure;
    size_t pieces = 0;
    constexpr int kScribbles = 200;
    for (int i = 0; i < kScribbles; ++i) {
        const std::vector<POINT> points = Scribble(random);
        TraceCurve(points, figure);
        pieces += figure.size() - 1;
        for (size_t segment = 0; segment + 1 < points.size(); ++segment) {
            for (int step = 0; step <= 20; ++step) {
                ASSERT_LE(DistanceToFigure(SplineAt(points, segment, step / 20.0), figure), kAllowedStray);
            }
        }
    }
    // Cutting every step into as many even pieces as its sharpest bend needs took 68 for each.
    EXPECT_LE(pieces, size_t{34} * kScribbles);
}

}  // namespace
