#pragma once
// Nearest-element queries on a polyline and a point set, as the cliff
// hachures need them, with the tie rule of a plain scan: the first element
// in list order at the smallest squared distance wins. Used by
// linear_strokes.cpp; a grid of cells keeps long edges fast.
#include <cstddef>
#include <optional>
#include <vector>

#include "model/scene.h"

namespace korvel {

// Squared distance from p to the segment a-b by clamped projection, and the
// projection's fraction (0 for a zero-length segment).
struct SegmentProjection {
    double d2 = 0.0;
    double t = 0.0;
};
SegmentProjection project_on_segment(const EastNorth& p, const EastNorth& a, const EastNorth& b);

class PolylineIndex {
public:
    explicit PolylineIndex(const std::vector<EastNorth>& polyline);

    struct Nearest {
        std::size_t segment = 0;
        double d2 = 0.0, t = 0.0;
    };
    // The segment nearest to p (first in order among equals). Needs at least
    // one segment.
    Nearest nearest_segment(const EastNorth& p) const;
    // The arc length of the point of the polyline nearest to p.
    double arc_position(const EastNorth& p) const;
    // The point at arc length s, s clamped to [0, length]: on the first
    // segment whose end arc length is ≥ s − 1e-12 (its start when it has no
    // length); the last vertex when none qualifies.
    EastNorth point_at(double s) const;
    // Where the segment p1-p2 first meets a segment of the polyline, in
    // segment order (not the nearest meeting): parallel within 1e-12 never
    // meets; a meeting needs ua ≥ 0 and 0 ≤ ub ≤ 1.
    std::optional<EastNorth> first_ray_hit(const EastNorth& p1, const EastNorth& p2) const;

    double length() const { return cumulative_.empty() ? 0.0 : cumulative_.back(); }

private:
    const std::vector<EastNorth>& line_;
    std::vector<double> lengths_;
    std::vector<double> cumulative_;  // arc length at the end of each segment
};

class PointIndex {
public:
    explicit PointIndex(const std::vector<EastNorth>& points) : points_(points) {}
    // The index of the point nearest to p (first among equals); needs a point.
    std::size_t nearest(const EastNorth& p) const;

private:
    const std::vector<EastNorth>& points_;
};

}  // namespace korvel
