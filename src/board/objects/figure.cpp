#include "board/objects/figure.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

using Vector = std::complex<double>;

constexpr double kFlatness = 0.25;  // How far a piece may stray from its curve.
// A stroke's pen is wider than a pixel and smoothed, which hides half a pixel; a page holds thousands.
constexpr double kStrokeFlatness = 0.5;
constexpr double kGrid = 16;  // Steps per pixel. A float then holds a shifted point exactly.
constexpr double kTieBreak = -1.0 / 64;
constexpr double kTension = 0.5;
constexpr int kMaxHalvings = 16;

void Append(Figure& figure, Vector point) {
    const Gdiplus::PointF next = ToFigurePoint(point.real(), point.imag());
    if (figure.empty() || !figure.back().Equals(next)) figure.push_back(next);
}

// For a curve whose second derivative is no longer than `bend`.
int CountPieces(double bend) {
    return 1 + static_cast<int>(std::sqrt(bend / (8 * kFlatness)));
}

// How far the curve may stray from the straight piece between its ends. Across the chord it strays at most
// three quarters as far as its farther control point; along it, no farther than the control points reach.
double ChordError(Vector a, Vector b, Vector c, Vector d) {
    const double length = std::sqrt(std::norm(d - a));
    if (length == 0) return 0.75 * std::max(std::abs(b - a), std::abs(c - a));
    const Vector along = (d - a) / length;
    // In the chord's own axes: along it from a, and across it.
    const Vector bIn = (b - a) * std::conj(along);
    const Vector cIn = (c - a) * std::conj(along);
    const auto beyond = [&](double u) { return std::max({-u, u - length, 0.0}); };
    return 0.75 * std::max(std::fabs(bIn.imag()), std::fabs(cIn.imag())) +
           std::max(beyond(bIn.real()), beyond(cIn.real()));
}

// Halved until each half is flat enough, so that a gentle stretch takes few pieces and a tight bend many.
void AppendBezier(Figure& figure, Vector a, Vector b, Vector c, Vector d, int depth = 0) {
    if (depth >= kMaxHalvings || ChordError(a, b, c, d) <= kStrokeFlatness) {
        Append(figure, d);
        return;
    }
    const Vector ab = (a + b) / 2.0;
    const Vector bc = (b + c) / 2.0;
    const Vector cd = (c + d) / 2.0;
    const Vector abc = (ab + bc) / 2.0;
    const Vector bcd = (bc + cd) / 2.0;
    const Vector middle = (abc + bcd) / 2.0;
    AppendBezier(figure, a, ab, abc, middle, depth + 1);
    AppendBezier(figure, middle, bcd, cd, d, depth + 1);
}

// GDI+ wants two points even of a figure that has shrunk to one.
void KeepTwoPoints(Figure& figure) {
    if (figure.size() == 1) figure.push_back(figure.front());
}

}  // namespace

Gdiplus::PointF ToFigurePoint(double x, double y) {
    const auto snap = [](double value) {
        return static_cast<float>(std::round(value * kGrid) / kGrid + kTieBreak);
    };
    return {snap(x), snap(y)};
}

void TraceCurve(std::span<const POINT> points, Figure& figure) {
    const auto at = [&](ptrdiff_t index) {
        const POINT point = points[std::clamp<ptrdiff_t>(index, 0, std::ssize(points) - 1)];
        return Vector(point.x, point.y);
    };
    const auto tangent = [&](ptrdiff_t index) { return (at(index + 1) - at(index - 1)) * (kTension / 3); };

    figure.clear();
    Append(figure, at(0));
    for (ptrdiff_t i = 1; i < std::ssize(points); ++i) {
        AppendBezier(figure, at(i - 1), at(i - 1) + tangent(i - 1), at(i) - tangent(i), at(i));
    }
    KeepTwoPoints(figure);
}

Figure TraceCapsule(POINT from, POINT to, double width) {
    const Vector ends[] = {Vector(to.x, to.y), Vector(from.x, from.y)};
    const Vector step = ends[0] - ends[1];
    const Vector along = std::abs(step) > 0 ? step / std::abs(step) : Vector(1, 0);
    const double radius = width / 2;
    const int pieces = 2 * CountPieces(radius * std::numbers::pi * std::numbers::pi / 4);

    // Half a turn about each end, beginning across the line from it.
    Figure figure;
    Vector across = along * Vector(0, -1);
    for (const Vector end : ends) {
        for (int i = 0; i <= pieces; ++i) {
            const Vector turned = across * std::polar(1.0, std::numbers::pi * i / pieces);
            Append(figure, end + radius * turned);
        }
        across = -across;
    }
    KeepTwoPoints(figure);
    return figure;
}

Figure TraceRoundRect(const RECT& frame, SIZE corner) {
    constexpr double kQuarter = std::numbers::pi / 2;
    const double radiusX = corner.cx / 2.0;
    const double radiusY = corner.cy / 2.0;
    const Vector centres[] = {{frame.right - radiusX, frame.top + radiusY},
                              {frame.right - radiusX, frame.bottom - radiusY},
                              {frame.left + radiusX, frame.bottom - radiusY},
                              {frame.left + radiusX, frame.top + radiusY}};
    const int pieces = CountPieces(std::max(radiusX, radiusY) * kQuarter * kQuarter);

    // Begun and closed halfway along the top, so that no corner is where the outline meets itself: a pen
    // may join its two ends differently from the other corners, or not at all.
    Figure figure;
    Append(figure, {(static_cast<double>(frame.left) + frame.right) / 2, static_cast<double>(frame.top)});
    double start = -kQuarter;
    for (const Vector centre : centres) {
        for (int i = 0; i <= pieces; ++i) {
            const double angle = start + kQuarter * i / pieces;
            Append(figure, centre + Vector(radiusX * std::cos(angle), radiusY * std::sin(angle)));
        }
        start += kQuarter;
    }
    if (figure.size() > 1 && figure.back().Equals(figure.front())) figure.pop_back();
    KeepTwoPoints(figure);
    return figure;
}
