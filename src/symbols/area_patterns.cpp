// The grid walk of the area patterns and the placing of glyphs.
//
// The inside test of a node is the even-odd rule of point_in_polygon, but
// evaluated row by row: all even columns share one sequence of row
// positions and all odd columns another (the same start, the same repeated
// additions), so the crossing abscissae of a row are computed once, sorted,
// and each node of the row only counts the crossings east of it. The
// crossings are the very numbers point_in_polygon compares with, so the
// result is the same node for node.
#include "symbols/area_patterns.h"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

bool positive_finite(double v) { return v > 0.0 && std::isfinite(v); }

// The positions start, start + step, … while ≤ last, by repeated addition.
// False when there are more than `limit` or the step makes no progress.
bool walk(double start, double last, double step, std::size_t limit, std::vector<double>& out) {
    out.clear();
    if (start <= last && !((last - start) / step <= static_cast<double>(limit))) return false;
    for (double v = start; v <= last;) {
        if (out.size() >= limit) return false;
        out.push_back(v);
        const double next = v + step;
        if (!(next > v)) return false;
        v = next;
    }
    return true;
}

// The half-open index range [lo, hi) of the sorted positions v with
// v + lo_off ≤ max and v + hi_off ≥ min.
std::pair<std::size_t, std::size_t> visible_range(const std::vector<double>& v, double lo_off, double hi_off,
                                                  double min, double max) {
    const auto lo = std::partition_point(v.begin(), v.end(), [&](double p) { return p + hi_off < min; });
    const auto hi = std::partition_point(lo, v.end(), [&](double p) { return p + lo_off <= max; });
    return {static_cast<std::size_t>(lo - v.begin()), static_cast<std::size_t>(hi - v.begin())};
}

// The abscissae at which the edges of the ring cross the row y, as
// point_in_polygon computes them, sorted; crossings that are not a number
// never count and are left out.
void row_crossings(const std::vector<EastNorth>& ring, double y, std::vector<double>& out) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const EastNorth& a = ring[i];
        const EastNorth& b = ring[i + 1 == n ? 0 : i + 1];
        if ((a.north > y) != (b.north > y)) {
            const double xc = (b.east - a.east) * (y - a.north) / (b.north - a.north + 1e-12) + a.east;
            if (!std::isnan(xc)) out.push_back(xc);
        }
    }
}

// Room for `more` elements, growing geometrically (callers append area
// after area).
template <class T>
void grow(std::vector<T>& v, std::size_t more) {
    const std::size_t need = v.size() + more;
    if (need > v.capacity()) v.reserve(std::max(need, 2 * v.capacity()));
}

}  // namespace

WorldBox Glyph::extent() const {
    bool any = false;
    WorldBox b;
    auto add = [&](double e0, double n0, double e1, double n1) {
        if (!any) {
            b = {e0, n0, e1, n1};
            any = true;
            return;
        }
        b.min_e = std::min(b.min_e, e0), b.min_n = std::min(b.min_n, n0);
        b.max_e = std::max(b.max_e, e1), b.max_n = std::max(b.max_n, n1);
    };
    for (const GlyphSegment& s : segments)
        add(std::min(s.e1, s.e2), std::min(s.n1, s.n2), std::max(s.e1, s.e2), std::max(s.n1, s.n2));
    for (const GlyphCircle& c : circles) add(c.e - c.r, c.n - c.r, c.e + c.r, c.n + c.r);
    for (const GlyphTriangle& t : triangles)
        for (const EastNorth& v : t.v) add(v.east, v.north, v.east, v.north);
    return b;
}

bool point_in_polygon(double x, double y, const std::vector<EastNorth>& ring) {
    bool inside = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const EastNorth& a = ring[i];
        const EastNorth& b = ring[i + 1 == n ? 0 : i + 1];
        if ((a.north > y) != (b.north > y) &&
            x < (b.east - a.east) * (y - a.north) / (b.north - a.north + 1e-12) + a.east)
            inside = !inside;
    }
    return inside;
}

PatternStatus pattern_nodes(const std::vector<EastNorth>& ring, const PatternStyle& style,
                            std::vector<EastNorth>& nodes, const std::optional<WorldBox>& window,
                            std::size_t max_nodes) {
    nodes.clear();
    const PatternGrid& g = style.grid;
    if (ring.size() < 3 || !all_finite(ring) || !positive_finite(g.dx) || !positive_finite(g.dy))
        return PatternStatus::NoPattern;
    const WorldBox box = bounding_box(ring);
    const WorldBox reach = style.glyph.extent();

    std::vector<double> xs;
    if (!walk(box.min_e - g.columns_before * g.dx, box.max_e + g.columns_after * g.dx, g.dx, kMaxPatternSteps, xs))
        return PatternStatus::TooDense;
    std::size_t c_lo = 0, c_hi = xs.size();
    if (window) std::tie(c_lo, c_hi) = visible_range(xs, reach.min_e, reach.max_e, window->min_e, window->max_e);
    if (c_lo >= c_hi) return PatternStatus::Ok;

    // The two row sequences (even and odd columns) and their visible parts.
    struct Rows {
        std::vector<double> ys;
        std::size_t lo = 0, hi = 0;
        std::vector<std::size_t> offsets;  // crossings of row lo + r: [offsets[r], offsets[r + 1])
        std::vector<double> crossings;
        std::vector<std::size_t> cursor;  // crossings at or west of the current column, per row
    } rows[2];
    const double y_start = box.min_n - g.rows_before * g.dy, y_last = box.max_n + g.rows_after * g.dy;
    std::size_t total = 0;
    for (int p = 0; p < 2; ++p) {
        Rows& r = rows[p];
        if (!walk(y_start + p * (g.dy / 2), y_last, g.dy, kMaxPatternSteps, r.ys)) return PatternStatus::TooDense;
        r.lo = 0, r.hi = r.ys.size();
        if (window) std::tie(r.lo, r.hi) = visible_range(r.ys, reach.min_n, reach.max_n, window->min_n, window->max_n);
        // Columns c_lo … c_hi − 1 of parity p.
        const std::size_t first = c_lo + ((c_lo % 2) != static_cast<std::size_t>(p) ? 1 : 0);
        const std::size_t columns = first < c_hi ? (c_hi - first + 1) / 2 : 0;
        if (columns > 0 && r.hi > r.lo && (r.hi - r.lo) > (max_nodes - total) / columns) return PatternStatus::TooDense;
        total += columns * (r.hi - r.lo);
        if (!g.inside_test || columns == 0) continue;
        r.offsets.reserve(r.hi - r.lo + 1);
        r.offsets.push_back(0);
        for (std::size_t i = r.lo; i < r.hi; ++i) {
            const std::size_t from = r.crossings.size();
            row_crossings(ring, r.ys[i], r.crossings);
            std::sort(r.crossings.begin() + static_cast<std::ptrdiff_t>(from), r.crossings.end());
            r.offsets.push_back(r.crossings.size());
        }
        r.cursor.assign(r.hi - r.lo, 0);
    }
    nodes.reserve(g.inside_test ? total / 2 : total);

    for (std::size_t c = c_lo; c < c_hi; ++c) {
        const double x = xs[c];
        Rows& r = rows[c % 2];
        if (!g.inside_test) {
            for (std::size_t i = r.lo; i < r.hi; ++i) nodes.push_back({x, r.ys[i]});
            continue;
        }
        for (std::size_t i = r.lo; i < r.hi; ++i) {
            const std::size_t k = i - r.lo;
            const std::size_t begin = r.offsets[k], end = r.offsets[k + 1];
            std::size_t& west = r.cursor[k];  // columns come west to east
            while (begin + west < end && r.crossings[begin + west] <= x) ++west;
            // Inside when an odd number of crossings lie strictly east of the node.
            if ((end - begin - west) % 2 == 1) nodes.push_back({x, r.ys[i]});
        }
    }
    return PatternStatus::Ok;
}

void place_glyphs(const Glyph& glyph, const std::vector<EastNorth>& nodes, PatternGeometry& out) {
    grow(out.segments, glyph.segments.size() * nodes.size());
    grow(out.circles, glyph.circles.size() * nodes.size());
    grow(out.triangles, glyph.triangles.size() * nodes.size());
    for (const EastNorth& p : nodes) {
        for (const GlyphSegment& s : glyph.segments)
            out.segments.push_back({p.east + s.e1, p.north + s.n1, p.east + s.e2, p.north + s.n2});
        for (const GlyphCircle& c : glyph.circles) out.circles.push_back({p.east + c.e, p.north + c.n, c.r, c.filled});
        for (const GlyphTriangle& t : glyph.triangles) {
            GlyphTriangle w;
            for (int i = 0; i < 3; ++i) w.v[i] = {p.east + t.v[i].east, p.north + t.v[i].north};
            out.triangles.push_back(w);
        }
    }
}

PatternGeometry place_glyphs(const Glyph& glyph, const std::vector<EastNorth>& nodes) {
    PatternGeometry out;
    place_glyphs(glyph, nodes, out);
    return out;
}

PatternGeometry area_pattern(const PointList& contour, AreaKind kind, PatternOutput output, double k,
                             double device_scale, const std::optional<WorldBox>& window) {
    const auto ring = edge_positions(contour);
    if (!ring) return {};
    const PatternStyle style = pattern_style(kind, output, k, device_scale);
    std::vector<EastNorth> nodes;
    if (pattern_nodes(*ring, style, nodes, window) != PatternStatus::Ok) return {};
    return place_glyphs(style.glyph, nodes);
}

std::vector<EastNorth> regular_polygon(double ce, double cn, double r, int sides) {
    std::vector<EastNorth> out;
    if (sides <= 0) return out;
    out.reserve(static_cast<std::size_t>(sides));
    constexpr double kTwoPi = 6.283185307179586;
    for (int j = 0; j < sides; ++j) {
        const double a = kTwoPi * j / sides;
        out.push_back({ce + r * std::cos(a), cn + r * std::sin(a)});
    }
    return out;
}

}  // namespace korvel
