/*
 * Finds which symbol of a list lies under a click. Distances are measured in screen pixels, so the
 * tolerances stay the same at any zoom; only the interior test of areas goes back to world
 * coordinates. Nearest gathers the closest part over a whole list, and the pickers differ in
 * whether they also accept a click in a symbol's interior and whether that comes before or after
 * the distance test. Cliffs and slopes can work without a ready view transform, rocks and areas
 * cannot.
 */
#include "symbols/symbol_picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "surface/surface_geometry.h"
#include "symbols/symbol_geometry.h"

namespace korvel {

namespace {

using Screen = std::pair<double, double>;

bool usable(const PointRef& p) { return p && std::isfinite(p->east) && std::isfinite(p->north); }

// The fallback extent is built from the usable edge points of the given list alone; strokes and
// circles do not widen it.
std::optional<ViewTransform> transform_or_extent(const std::vector<LinearSymbol>& symbols, const PickView& view) {
    if (view.transform) return view.transform;
    PointList pts;
    for (const LinearSymbol& s : symbols) {
        for (const PointRef& p : s.upper)
            if (usable(p)) pts.push_back(p);
        for (const PointRef& p : s.lower)
            if (usable(p)) pts.push_back(p);
    }
    const std::optional<Extent> e = points_extent(pts);
    if (!e) return std::nullopt;
    return ViewTransform(*e, view.width, view.height, view.view);
}

// The nearest distance search over a linear symbol's parts.
struct Nearest {
    double best = std::numeric_limits<double>::infinity();
    std::optional<std::size_t> index;
    void offer(double d, std::size_t i) {
        // The strict comparison keeps the earlier symbol on a tie and never stores a NaN distance.
        if (d < best) best = d, index = i;
    }
};

// Treats the edge as an open line. An unusable point drops only the segments that touch it: with
// the third of five points null, the first and last segments are still measured.
void measure_edge(const ViewTransform& t, const PointList& edge, double x, double y, std::size_t i, Nearest& n) {
    for (std::size_t j = 1; j < edge.size(); ++j) {
        const PointRef &a = edge[j - 1], &b = edge[j];
        if (!usable(a) || !usable(b)) continue;
        n.offer(distance_to_segment(x, y, t.screen_x(a->east), t.screen_y(a->north), t.screen_x(b->east),
                                    t.screen_y(b->north)),
                i);
    }
}

void measure_symbol(const ViewTransform& t, const LinearSymbol& s, double x, double y, std::size_t i, bool circles,
                    Nearest& n) {
    measure_edge(t, s.upper, x, y, i, n);
    measure_edge(t, s.lower, x, y, i, n);
    for (const Stroke& k : s.strokes)
        n.offer(distance_to_segment(x, y, t.screen_x(k.e1), t.screen_y(k.n1), t.screen_x(k.e2), t.screen_y(k.n2)), i);
    if (!circles) return;
    for (const SlopeCircle& c : s.circles) {
        // The radius is in world units and is scaled to pixels. With a scaled radius of 20, a
        // click 25 pixels from the centre is 5 away, and one at 15 gives -5, which is raised to 0
        // below.
        const double d = std::hypot(x - t.screen_x(c.e), y - t.screen_y(c.n)) - c.r * t.scale();
        n.offer(std::max(0.0, d), i);
    }
}

// The band of a rock or slope in pixels: the upper edge, then the lower reversed.
bool inside_band(const ViewTransform& t, const LinearSymbol& s, double x, double y) {
    if (s.upper.size() < 2 || s.lower.size() < 2) return false;
    std::vector<Screen> ring;
    ring.reserve(s.upper.size() + s.lower.size());
    for (const PointRef& p : s.upper) {
        if (!usable(p)) return false;
        ring.push_back(t.to_screen(p->north, p->east));
    }
    // Walking the lower edge backwards closes the band without crossing when both edges run the
    // same way: upper A, B and lower C, D make the ring A, B, D, C.
    for (auto it = s.lower.rbegin(); it != s.lower.rend(); ++it) {
        if (!usable(*it)) return false;
        ring.push_back(t.to_screen((*it)->north, (*it)->east));
    }
    return point_in_screen_ring(x, y, ring);
}

// A band containing the click wins at once, even over an earlier symbol whose stroke was measured
// closer; where bands overlap, the lower index wins. The tolerance matters only when no band
// contains the click.
std::optional<std::size_t> pick_banded(const std::vector<LinearSymbol>& list, const ViewTransform& t, double x,
                                       double y, double tolerance, bool circles) {
    Nearest n;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (inside_band(t, list[i], x, y)) return i;
        measure_symbol(t, list[i], x, y, i, circles, n);
    }
    if (n.index && n.best <= tolerance) return n.index;
    return std::nullopt;
}

}  // namespace

// Counts the edges crossed by a ray towards greater x; an odd count means inside. For a square
// from 0 to 10 and the point (4, 5), only the side at x = 10 is crossed, so the point is inside.
// An empty ring contains nothing.
bool point_in_screen_ring(double x, double y, const std::vector<Screen>& ring) {
    bool inside = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto [x1, y1] = ring[i];
        const auto [x2, y2] = ring[i + 1 == n ? 0 : i + 1];
        // Each edge includes its lower y and excludes its upper one, so a vertex shared by a
        // rising pair of edges counts once. Horizontal edges match neither case, which keeps equal
        // y values out of the division.
        if ((y1 <= y && y < y2) || (y2 <= y && y < y1)) {
            if (x < x1 + (y - y1) * (x2 - x1) / (y2 - y1 + 1e-12)) inside = !inside;
        }
    }
    return inside;
}

// One unusable point makes the whole ring contain nothing, unlike the edge tests, which skip only
// the segments beside it.
bool point_in_polygon(double east, double north, const PointList& ring) {
    const auto pos = edge_positions(ring);
    return pos && point_in_polygon(east, north, *pos);
}

// Cliffs have no band test: a click between the edges counts only if it is close enough to an
// edge, stroke or circle.
std::optional<std::size_t> pick_cliff_symbol(const std::vector<LinearSymbol>& cliffs, const PickView& view, double x,
                                             double y) {
    if (cliffs.empty()) return std::nullopt;
    const std::optional<ViewTransform> t = transform_or_extent(cliffs, view);
    if (!t) return std::nullopt;
    Nearest n;
    for (std::size_t i = 0; i < cliffs.size(); ++i) measure_symbol(*t, cliffs[i], x, y, i, true, n);
    if (n.index && n.best <= kCliffPickPixels) return n.index;
    return std::nullopt;
}

std::optional<std::size_t> pick_rock_symbol(const std::vector<LinearSymbol>& rocks, const PickView& view, double x,
                                            double y) {
    if (rocks.empty() || !view.transform) return std::nullopt;
    // Circles are left out of the measurement for rocks.
    return pick_banded(rocks, *view.transform, x, y, kRockPickPixels, false);
}

std::optional<std::size_t> pick_slope_symbol(const std::vector<LinearSymbol>& slopes, const PickView& view, double x,
                                             double y) {
    if (slopes.empty()) return std::nullopt;
    const std::optional<ViewTransform> t = transform_or_extent(slopes, view);
    if (!t) return std::nullopt;
    return pick_banded(slopes, *t, x, y, kSlopePickPixels, true);
}

// Runs two passes, outlines before interiors. A click near the border of area 3 picks area 3 even
// when it also lies inside area 0.
std::optional<std::size_t> pick_area_symbol(AreaKind kind, const std::vector<AreaSymbol>& areas, const PickView& view,
                                            double x, double y) {
    if (areas.empty() || !view.transform) return std::nullopt;
    const ViewTransform& t = *view.transform;
    // With a minimum of 2, a two-point contour can be picked along its line, though never by its
    // interior, which needs three points.
    const std::size_t min_points = (kind == AreaKind::Lawn || kind == AreaKind::Stones) ? 3 : 2;
    Nearest n;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const PointList& ring = areas[i].contour;
        if (ring.size() < min_points) continue;
        for (std::size_t j = 0; j < ring.size(); ++j) {
            const PointRef &a = ring[j], &b = ring[j + 1 == ring.size() ? 0 : j + 1];
            if (!usable(a) || !usable(b)) continue;
            n.offer(distance_to_segment(x, y, t.screen_x(a->east), t.screen_y(a->north), t.screen_x(b->east),
                                        t.screen_y(b->north)),
                    i);
        }
    }
    if (n.index && n.best <= kAreaEdgePickPixels) return n.index;
    const double e = t.world_east(x), no = t.world_north(y);
    if (!std::isfinite(e) || !std::isfinite(no)) return std::nullopt;
    // Among overlapping areas the first in the list wins, whatever their size.
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i].contour.size() >= 3 && point_in_polygon(e, no, areas[i].contour)) return i;
    return std::nullopt;
}

}  // namespace korvel
