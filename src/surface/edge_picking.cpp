// The scan of every edge: the reference of the edge pick.
#include "surface/edge_picking.h"

#include "surface/edge_picking_internal.h"

namespace korvel {

using namespace edge_detail;

// Needs no prepared index, since it builds the edge listings on each call. TinEdgeIndex::pick
// falls back on it when the view scale is unusable.
std::optional<SharedEdgePick> pick_shared_edge_scan(const std::vector<TinTriangle>& triangles,
                                                    const ViewTransform& transform, double x, double y,
                                                    double tolerance) {
    if (triangles.empty()) return std::nullopt;
    const std::vector<Listing> listings = index_edges(triangles);
    std::optional<SharedEdgePick> best;
    for (const Listing& l : listings) {
        if (l.count != 2) continue;
        // The edge belongs to both triangles, so it is skipped only when the click is near
        // neither.
        if (!near_triangle(transform, triangles[l.t1], x, y, tolerance) &&
            !near_triangle(transform, triangles[l.t2], x, y, tolerance))
            continue;
        Corners c{};
        const TinTriangle& a = triangles[l.t1];
        const int p1 = corner_at(a, l.key.lo), p2 = corner_at(a, l.key.hi);
        if (p1 < 0 || p2 < 0) continue;
        const double d = screen_distance(transform, a[p1], a[p2], x, y);
        // The strict comparison keeps the earlier of two edges at, say, 5 pixels each; a NaN
        // distance is refused.
        if (!(d <= tolerance) || (best && !(d < best->distance))) continue;
        // Checked before best changes, so an edge lacking its corners cannot displace a valid one.
        if (!edge_corners(triangles, l, c)) continue;
        best = make_pick(triangles, l.t1, l.t2, c, d);
    }
    return best;
}

}  // namespace korvel
