/*
 * Computes hull rings, tests points against closed rings and finds the ring nearest to a screen
 * position. The inside test combines an even-odd ray count with a distance check against the
 * outline, and the prepared tester applies the same two steps to the edges of one horizontal band.
 * Both versions share the crossing and distance helpers with the same argument order, so rounding
 * cannot make their answers differ. Picking uses that distance helper too, but in projected
 * pixels.
 */
#include "surface/surface_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvel {

namespace {

// One null entry empties the whole result, and the callers then treat the ring as having fewer
// than 3 points.
std::vector<EastNorth> ring_positions(const Boundary& boundary) {
    std::vector<EastNorth> ring;
    ring.reserve(boundary.size());
    for (const PointRef& p : boundary) {
        if (!p) return {};  // a broken ring contains nothing
        ring.push_back({p->east, p->north});
    }
    return ring;
}

// Even-odd crossing parity of edge (a, b) for the horizontal ray to the right of (x, y).
inline bool crosses(const EastNorth& a, const EastNorth& b, double x, double y) {
    // An end exactly at y counts as not above it, so a ring passing through a vertex at that
    // height is counted once, and a horizontal edge is rejected before the division by its zero
    // height. For the edge (0,0)-(4,4) and y = 2 the crossing lies at x = 2, so x = 1 counts and x
    // = 3 does not.
    return ((a.north > y) != (b.north > y)) && (x < (b.east - a.east) * (y - a.north) / (b.north - a.north) + a.east);
}

}  // namespace

// The ring holds the list's own references rather than new points, so the TIN build can match them
// by object before it tries names or positions.
PointList compute_convex_hull_points(const PointList& points) {
    // Positions with their list index, sorted by east, then north, then
    // index: the first point of the list at a position leads its run.
    struct Key {
        double east, north;
        std::uint32_t index;
    };
    std::vector<Key> keys;
    keys.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointRef& p = points[i];
        // Coordinates that are not finite must go before sorting, since a NaN would break the
        // strict ordering std::sort requires.
        if (p && std::isfinite(p->east) && std::isfinite(p->north))
            keys.push_back({p->east, p->north, static_cast<std::uint32_t>(i)});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.east != b.east) return a.east < b.east;
        if (a.north != b.north) return a.north < b.north;
        return a.index < b.index;
    });
    // Keeps the first key of each run, which the index tie-break made the lowest: entries 4 and 7
    // at one position leave entry 4.
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Key& a, const Key& b) { return a.east == b.east && a.north == b.north; }),
               keys.end());
    if (keys.size() < 3) return {};

    // Twice the signed area of the triangle, positive for a left turn: (0,0), (1,0), (1,1) gives
    // 1.
    auto turn_of = [&](std::size_t o, std::size_t a, std::size_t b) {
        return (keys[a].east - keys[o].east) * (keys[b].north - keys[o].north) -
               (keys[a].north - keys[o].north) * (keys[b].east - keys[o].east);
    };
    // Only strictly clockwise turns are removed: points on a hull edge stay.
    auto chain = [&](auto first, auto last) {
        // Holds the chain so far, with its last point removed as long as the next one would make a
        // right turn. Going forward through (0,0), (1,1), (2,0) the turn is -2 and (1,1) is
        // dropped; going backward it is 2 and the point stays, so it ends up on the upper chain.
        std::vector<std::size_t> out;
        for (auto it = first; it != last; ++it) {
            while (out.size() >= 2 && turn_of(out[out.size() - 2], out.back(), *it) < 0) out.pop_back();
            out.push_back(*it);
        }
        return out;
    };
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::vector<std::size_t> lower = chain(order.begin(), order.end());
    const std::vector<std::size_t> upper = chain(order.rbegin(), order.rend());

    // Lower chain then upper chain, each without its last point; a position
    // already in the ring is not taken again.
    PointList ring;
    // When all positions lie on one line, both chains hold every point. For (0,0), (1,0), (2,0)
    // the lower chain gives the first two, the upper adds the third, and the middle one must not
    // appear twice.
    std::vector<bool> seen(keys.size(), false);
    auto take = [&](const std::vector<std::size_t>& part) {
        // The last point of each chain is the first of the other, so leaving it out joins them
        // without a repeat.
        for (std::size_t i = 0; i + 1 < part.size(); ++i)
            if (!seen[part[i]]) {
                seen[part[i]] = true;
                ring.push_back(points[keys[part[i]].index]);
            }
    };
    take(lower);
    take(upper);
    return ring;
}

double distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // Coinciding ends would otherwise divide by zero in the next step.
    if (len2 == 0.0) return std::hypot(px - ax, py - ay);
    // The projection of p as a fraction of the segment. For p = (5,4) and the segment (0,0)-(2,0)
    // it is 2.5, clamped to 1, and the distance is measured to (2,0), giving 5.
    double t = ((px - ax) * dx + (py - ay) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool point_in_contour(double x, double y, const std::vector<EastNorth>& ring) {
    const std::size_t n = ring.size();
    if (n < 3) return false;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is the first one tested.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        if (crosses(ring[i], ring[j], x, y)) inside = !inside;
    // The outline check below runs only for points the parity left outside, so the margin can
    // widen the ring but never shrink it.
    if (inside) return true;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        if (distance_to_segment(x, y, ring[j].east, ring[j].north, ring[i].east, ring[i].north) <= kContourInsideMargin)
            return true;
    return false;
}

bool point_in_contour(double x, double y, const Boundary& boundary) {
    if (boundary.size() < 3) return false;
    return point_in_contour(x, y, ring_positions(boundary));
}

RingInsideTester::RingInsideTester(std::vector<EastNorth> ring) : ring_(std::move(ring)) { prepare(); }
RingInsideTester::RingInsideTester(const Boundary& boundary)
    : ring_(boundary.size() < 3 ? std::vector<EastNorth>{} : ring_positions(boundary)) {
    prepare();
}

// Leaves the tester in one of three states that contains() tells apart: an empty ring holds
// nothing, a ring without bands uses the plain test, and otherwise the bands are searched.
void RingInsideTester::prepare() {
    const std::size_t n = ring_.size();
    if (n < 3) {
        ring_.clear();
        return;
    }
    min_x_ = min_y_ = std::numeric_limits<double>::infinity();
    max_x_ = max_y_ = -std::numeric_limits<double>::infinity();
    for (const EastNorth& p : ring_) {
        if (!std::isfinite(p.east) || !std::isfinite(p.north)) {  // fall back to the plain test
            bands_.clear();
            return;
        }
        min_x_ = std::min(min_x_, p.east), max_x_ = std::max(max_x_, p.east);
        min_y_ = std::min(min_y_, p.north), max_y_ = std::max(max_y_, p.north);
    }
    const std::size_t band_count = std::clamp<std::size_t>(n, 1, 1 << 14);
    const double span = max_y_ - min_y_;
    // A ring with no extent in north gets a height of 1, which keeps the band formula free of a
    // division by zero.
    band_height_ = span > 0 ? span / static_cast<double>(band_count) : 1.0;
    bands_.assign(band_count, {});
    auto band_of = [&](double y) -> std::size_t {
        double b = std::floor((y - min_y_) / band_height_);
        if (!(b >= 0)) return 0;
        return std::min<std::size_t>(band_count - 1, static_cast<std::size_t>(b));
    };
    for (std::size_t i = 0; i < n; ++i) {
        const EastNorth& a = ring_[i];
        const EastNorth& b = ring_[(i + 1) % n];
        // Each edge is listed in every band it touches, widened by twice the margin, so a query
        // within the margin of an edge still finds it in its own band. With north running from 0
        // to 10 in 5 bands, an edge from 3 to 7 goes into bands 1 to 3.
        std::size_t lo = band_of(std::min(a.north, b.north) - 2 * kContourInsideMargin);
        std::size_t hi = band_of(std::max(a.north, b.north) + 2 * kContourInsideMargin);
        for (std::size_t k = lo; k <= hi; ++k) bands_[k].push_back(static_cast<unsigned>(i));
    }
}

bool RingInsideTester::contains(double x, double y) const {
    if (ring_.size() < 3) return false;
    if (bands_.empty()) return point_in_contour(x, y, ring_);
    const double m = 2 * kContourInsideMargin;
    // Written as a negated range check so that a NaN coordinate is answered with false as well.
    if (!(x >= min_x_ - m && x <= max_x_ + m && y >= min_y_ - m && y <= max_y_ + m)) return false;
    // Must stay the same formula as in prepare(), or a query would look in a band where its edges
    // are not listed.
    double b = std::floor((y - min_y_) / band_height_);
    std::size_t band = b <= 0 ? 0 : std::min<std::size_t>(bands_.size() - 1, static_cast<std::size_t>(b));
    const std::size_t n = ring_.size();
    bool inside = false;
    // Edges outside this band cannot span y, so leaving them out does not change the parity.
    for (unsigned i : bands_[band])
        if (crosses(ring_[(i + 1) % n], ring_[i], x, y)) inside = !inside;
    if (inside) return true;
    for (unsigned i : bands_[band]) {
        const EastNorth& a = ring_[i];
        const EastNorth& c = ring_[(i + 1) % n];
        if (distance_to_segment(x, y, a.east, a.north, c.east, c.north) <= kContourInsideMargin) return true;
    }
    return false;
}

std::optional<std::size_t> find_nearest_contour_index(const std::vector<Boundary>& boundaries, bool scene_has_points,
                                                      const ScreenProjector& to_screen, double x, double y,
                                                      double snap_distance) {
    if (boundaries.empty() || !scene_has_points || !to_screen) return std::nullopt;
    // The projector is the caller's function; if it throws, the result is simply that nothing was
    // picked.
    try {
        double best = std::numeric_limits<double>::infinity();
        std::optional<std::size_t> best_index;
        for (std::size_t b = 0; b < boundaries.size(); ++b) {
            const Boundary& ring = boundaries[b];
            // Two points are enough here, unlike in the inside test, because a single segment can
            // already be picked.
            if (ring.size() < 2) continue;
            std::vector<std::pair<double, double>> screen;
            screen.reserve(ring.size());
            for (const PointRef& p : ring) {
                if (!p) return std::nullopt;
                auto s = to_screen(*p);
                if (!s) return std::nullopt;
                screen.push_back(*s);
            }
            for (std::size_t i = 0; i < screen.size(); ++i) {
                const auto& a = screen[i];
                const auto& c = screen[(i + 1) % screen.size()];
                double d = distance_to_segment(x, y, a.first, a.second, c.first, c.second);
                if (d < best) best = d, best_index = b;
            }
        }
        // The default snap distance of 15 allows 22.5 pixels; a snap distance of 4 would give 6
        // and is raised to 10.
        if (best_index && best <= std::max(10.0, 1.5 * snap_distance)) return best_index;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace korvel
