#pragma once
// Nearest-element queries on a polyline and a point set, as the cliff
// hachures need them, with the tie rule of a plain scan: the first element
// in list order at the smallest squared distance wins. Used by
// linear_strokes.cpp; a grid of cells (segments) and a k-d tree (points)
// keep long edges fast.
#include <cstddef>
#include <optional>
#include <vector>

#include "model/scene.h"

namespace korvel {

// A uniform grid of cells over the boxes of numbered items; a query visits
// the cells in rings around its position until no unvisited item can be
// nearer. Pathological inputs (items spanning very many cells) leave the
// grid off and the queries scan.
class BoxGrid {
public:
    struct Box {
        double min_e, min_n, max_e, max_n;
    };
    explicit BoxGrid(const std::vector<Box>& boxes);
    bool enabled() const { return enabled_; }

    // The item with the smallest d2(item), the lowest index among equals,
    // as a scan in item order would find it; `count` items in all.
    template <class D2>
    std::size_t nearest(const EastNorth& p, std::size_t count, D2 d2) const;
    // The items, in increasing order, whose cells the segment p1-p2 passes
    // within `margin`; empty when the grid is off.
    void items_near_segment(const EastNorth& p1, const EastNorth& p2, double margin,
                            std::vector<std::size_t>& out) const;

private:
    bool enabled_ = false;
    double e0_ = 0, n0_ = 0, cell_ = 1;
    std::size_t nx_ = 1, ny_ = 1;
    std::vector<std::size_t> start_;  // items of cell c: items_[start_[c] .. start_[c + 1])
    std::vector<std::size_t> items_;
};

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
    // one segment. The scan is the reference the grid must match.
    Nearest nearest_segment(const EastNorth& p) const;
    Nearest nearest_segment_scan(const EastNorth& p) const;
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
    std::optional<EastNorth> first_ray_hit_scan(const EastNorth& p1, const EastNorth& p2) const;

    double length() const { return cumulative_.empty() ? 0.0 : cumulative_.back(); }

private:
    const std::vector<EastNorth>& line_;
    BoxGrid grid_;
    mutable std::vector<std::size_t> scratch_;  // candidates of a ray query
    std::vector<double> lengths_;
    std::vector<double> cumulative_;  // arc length at the end of each segment
};

// A k-d tree of points for nearest-point queries far from the data (where
// a grid would walk many empty cells).
class PointTree {
public:
    explicit PointTree(const std::vector<EastNorth>& points);
    // The nearest point, the lowest index among equals; needs a point.
    // `hint`, an index likely near the answer, only speeds the search.
    std::size_t nearest(const EastNorth& p, std::size_t hint = 0) const;

private:
    struct Node {
        double min_e, min_n, max_e, max_n;
        std::size_t lo, hi;               // points order_[lo .. hi)
        std::size_t left = 0, right = 0;  // children; 0: a leaf
    };
    std::size_t build(std::size_t lo, std::size_t hi);
    double box_d2(std::size_t node, const EastNorth& p) const;
    void search(std::size_t node, const EastNorth& p, std::size_t& best, double& best_d2) const;
    const std::vector<EastNorth>& points_;
    std::vector<std::size_t> order_;
    std::vector<EastNorth> sorted_;  // points_[order_[i]]
    std::vector<Node> nodes_;
};

class PointIndex {
public:
    explicit PointIndex(const std::vector<EastNorth>& points);
    // The index of the point nearest to p (first among equals); needs a
    // point. `hint` only speeds the search.
    std::size_t nearest(const EastNorth& p, std::size_t hint = 0) const;
    std::size_t nearest_scan(const EastNorth& p) const;

private:
    const std::vector<EastNorth>& points_;
    PointTree tree_;
};

}  // namespace korvel
