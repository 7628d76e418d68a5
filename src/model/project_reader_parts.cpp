/*
 * Turns JSON objects and arrays into points, contour lines, linear symbols and areas, and finds
 * the list points that lie at given positions. Readers nest: a normal return from any of them
 * leaves the parser just past one value, so the caller's member or element loop can go on. They
 * share one Scratch, in which `key` serves the record loops, `key2` the point objects inside them
 * and `text` the numbers written as strings. Every coordinate passes through read_real. The
 * matching at the end uses no parser; it works on a finished point list and switches between two
 * methods that give the same indices.
 */
#include "model/project_reader_parts.h"

namespace korvel::project_reader {

using Kind = JsonPullParser::Kind;

// A coordinate: a number, or the text of a decimal number; never NaN or infinite.
double read_real(JsonPullParser& p, std::string& scratch) {
    if (p.peek_kind() == Kind::String) {
        p.read_string(scratch);
        auto v = parse_real(scratch, true);
        if (!v) throw JsonKindError("could not convert string to float: '" + scratch + "' at " + p.where());
        return *v;
    }
    return p.read_number();
}

void read_point_member(JsonPullParser& p, RawPoint& rp, const std::string& key, std::string& scratch) {
    // A matching first letter is only a hint: "note" enters the 'n' case, equals neither key there
    // and breaks out to skip_value. Each path consumes exactly one value, which the caller's
    // next_member loop relies on.
    switch (key.empty() ? '\0' : key[0]) {  // the first letter tells the usual keys apart
        case 'n':
            if (key == "name") return p.read_string(rp.name);
            if (key == "north") {
                rp.north = read_real(p, scratch);
                return;
            }
            break;
        case 'e':
            if (key == "east") {
                rp.east = read_real(p, scratch);
                return;
            }
            break;
        case 'h':
            if (key == "height") {
                rp.height = read_real(p, scratch);
                return;
            }
            break;
        case 'a':
            if (key == "annotation") return p.read_string(rp.annotation);
            break;
        default:
            break;
    }
    p.skip_value();
}

void read_raw_point(JsonPullParser& p, RawPoint& rp, std::string& key, std::string& scratch) {
    // The same RawPoint serves a whole array, so without this reset a point lacking "height" would
    // inherit the height of the point before it.
    rp.name.clear();
    rp.annotation.clear();
    rp.north = rp.east = rp.height = 0.0;
    p.begin_object();
    while (p.next_member(key)) read_point_member(p, rp, key, scratch);
}

PointRef new_point(const RawPoint& rp) { return make_point(rp.name, rp.north, rp.east, rp.height); }

void read_own_points(JsonPullParser& p, Scratch& s, PointList& out) {
    p.begin_array();
    while (p.next_element()) {
        // Point members are read into `key2`, leaving `key` to the record loop that called this.
        read_raw_point(p, s.raw, s.key2, s.text);
        out.push_back(new_point(s.raw));
    }
}

ElevationContour read_contour_line(JsonPullParser& p, Scratch& sc) {
    ElevationContour c;
    p.begin_object();
    while (p.next_member(sc.key)) {
        if (sc.key == "elevation") {
            c.elevation = read_real(p, sc.text);
        } else if (sc.key == "thick") {
            c.thick = p.read_bool();
        } else if (sc.key == "polylines") {
            p.begin_array();
            while (p.next_element()) {
                Polyline line;
                p.begin_array();
                while (p.next_element()) {
                    p.begin_array();
                    double v[2];
                    int n = 0;
                    while (p.next_element()) {
                        // The count goes on past 2 while the surplus values are skipped: [10, 20,
                        // 5] gives east 10, north 20 and n = 3, whereas [10] ends with n = 1 and
                        // throws before the unset v[1] is read.
                        if (n < 2)
                            v[n] = read_real(p, sc.text);
                        else
                            p.skip_value();
                        ++n;
                    }
                    if (n < 2) throw JsonKindError("a contour vertex needs east and north at " + p.where());
                    line.push_back({v[0], v[1]});
                }
                c.polylines.push_back(std::move(line));
            }
        } else {
            p.skip_value();
        }
    }
    return c;
}

void read_linear_symbols(JsonPullParser& p, Scratch& sc, std::vector<LinearSymbol>& out, bool with_circles) {
    p.begin_array();
    while (p.next_element()) {
        LinearSymbol s;
        p.begin_object();
        while (p.next_member(sc.key)) {
            if (sc.key == "upper") {
                read_own_points(p, sc, s.upper);
            } else if (sc.key == "lower") {
                read_own_points(p, sc, s.lower);
            } else if (sc.key == "strokes") {
                p.begin_array();
                while (p.next_element()) {
                    Stroke st;
                    p.begin_object();
                    // Reusing `key` here is harmless: the outer branch has already been chosen,
                    // and the outer loop fetches a new key before it compares again.
                    while (p.next_member(sc.key)) {
                        double* f = sc.key == "e1"   ? &st.e1
                                    : sc.key == "n1" ? &st.n1
                                    : sc.key == "e2" ? &st.e2
                                    : sc.key == "n2" ? &st.n2
                                                     : nullptr;
                        if (f)
                            *f = read_real(p, sc.text);
                        else
                            p.skip_value();
                    }
                    s.strokes.push_back(st);
                }
            } else if (sc.key == "circles" && with_circles) {
                // Reached only when the caller asked for circles; otherwise the whole "circles"
                // value is skipped like an unknown member.
                p.begin_array();
                while (p.next_element()) {
                    SlopeCircle c;
                    p.begin_object();
                    while (p.next_member(sc.key)) {
                        double* f = sc.key == "e" ? &c.e : sc.key == "n" ? &c.n : sc.key == "r" ? &c.r : nullptr;
                        if (f)
                            *f = read_real(p, sc.text);
                        else
                            p.skip_value();
                    }
                    s.circles.push_back(c);
                }
            } else {
                p.skip_value();
            }
        }
        out.push_back(std::move(s));
    }
}

void read_areas(JsonPullParser& p, Scratch& sc, std::vector<AreaSymbol>& out) {
    p.begin_array();
    while (p.next_element()) {
        AreaSymbol a;
        p.begin_object();
        while (p.next_member(sc.key)) {
            if (sc.key == "contour")
                read_own_points(p, sc, a.contour);
            else
                p.skip_value();
        }
        // The size test waits until the object has been read to its end, so dropping an area
        // leaves the parser at the next element.
        if (a.contour.size() >= 3) out.push_back(std::move(a));
    }
}

}  // namespace korvel::project_reader

namespace korvel::project_reader {

std::vector<size_t> match_boundary_positions(const PointList& points, size_t limit,
                                             const std::vector<EastNorth>& positions) {
    // SIZE_MAX marks a position without a match, both as the final answer and as the "still open"
    // state during the pass below.
    std::vector<size_t> found(positions.size(), SIZE_MAX);
    if (positions.empty()) return found;
    const size_t n = std::min(limit, points.size());
    // Overwrites every entry of `found`, so it can also take over halfway through the pass,
    // whatever that has filled in by then.
    auto by_matcher = [&] {
        BoundaryMatcher matcher(points, limit);
        for (size_t q = 0; q < positions.size(); ++q) found[q] = matcher.find_index(positions[q].north, positions[q].east);
        return found;
    };
    // With 10 positions the product is 320: a list of 319 points goes to the matcher, one of 320
    // takes the single pass.
    if (positions.size() * 32 > n) return by_matcher();

    // Each position is listed in the nine cells around its own; the points
    // are taken in list order, each looking into its own cell only, so the
    // first close point a position meets is its answer.
    struct Cell {
        long long n, e;
        uint32_t head;  // 1 + first listing, 0: empty slot
    };
    struct Listing {
        uint32_t position, next;  // next: 1 + the next listing of the cell, 0: none
    };
    // A power of two, so that `mask` can replace a modulo, and at least four times the most cells
    // that can be listed. An empty slot therefore always exists and probing ends: 2 positions list
    // at most 18 cells in 128 slots.
    size_t cap = 64;
    while (cap < 4 * 9 * positions.size()) cap <<= 1;
    std::vector<Cell> cells(cap, Cell{0, 0, 0});
    std::vector<Listing> listings;
    listings.reserve(9 * positions.size());
    const size_t mask = cap - 1;
    // Returns the slot holding the cell, or the empty slot where it would go. Callers must look at
    // `head` first, since n and e mean nothing while it is 0.
    auto slot = [&](long long cn, long long ce) -> Cell& {
        uint64_t h = static_cast<uint64_t>(cn) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(ce);
        h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
        for (size_t i = (h ^ (h >> 32)) & mask;; i = (i + 1) & mask)
            if (!cells[i].head || (cells[i].n == cn && cells[i].e == ce)) return cells[i];
    };
    for (size_t q = 0; q < positions.size(); ++q) {
        const long long cn = BoundaryMatcher::cell(positions[q].north), ce = BoundaryMatcher::cell(positions[q].east);
        // Cells are twice the tolerance wide, so a close point is at most one cell away in each
        // direction. With tolerance t, a position at 0.1t is in cell 0 and a point at -0.8t in
        // cell -1, yet they are only 0.9t apart.
        for (long long dn = -1; dn <= 1; ++dn)
            for (long long de = -1; de <= 1; ++de) {
                Cell& c = slot(cn + dn, ce + de);
                if (!c.head) c.n = cn + dn, c.e = ce + de;
                // The new listing takes over the old head as its `next` before the head moves to
                // it. Chains thus run from the latest position to the earliest, which does no harm
                // because each one is tested on its own.
                listings.push_back({static_cast<uint32_t>(q), c.head});
                c.head = static_cast<uint32_t>(listings.size());
            }
    }
    size_t open = positions.size();
    // Many points in the cells of positions that nothing matches (points
    // sharing a position beside a boundary point, say) would make this
    // quadratic: past a budget the matcher takes over.
    size_t budget = 8 * n + 64 * positions.size();
    // Ascending order makes the first hit the lowest index, and the pass stops early once no
    // position is open.
    for (size_t i = 0; i < n && open > 0; ++i) {
        const Point& p = *points[i];
        const Cell& c = slot(BoundaryMatcher::cell(p.north), BoundaryMatcher::cell(p.east));
        for (uint32_t k = c.head; k; k = listings[k - 1].next) {
            // Each listing visited costs one unit, even if its position is already matched. For
            // 1000 points and 10 positions the budget is 8640 visits.
            if (budget-- == 0) return by_matcher();
            const uint32_t q = listings[k - 1].position;
            // The SIZE_MAX test keeps a later close point from replacing an earlier one and from
            // lowering `open` twice for one position.
            if (found[q] == SIZE_MAX && BoundaryMatcher::close(p, positions[q].north, positions[q].east)) {
                found[q] = i;
                --open;
            }
        }
    }
    return found;
}

}  // namespace korvel::project_reader
