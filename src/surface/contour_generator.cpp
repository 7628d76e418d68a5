// Levels, triangle intersection, splitting at level vertices and snapping.
#include <algorithm>
#include <cmath>
#include <limits>

#include "surface/cell_grid.h"
#include "surface/contour_internal.h"

namespace korvel::contour_detail {

namespace {

struct Corner {
    double e, n, z;
};

// Removes the drift of repeated addition, so that 0.1 added three times gives the level 0.3 and
// not 0.30000000000000004.
double round6(double v) { return std::nearbyint(v * 1e6) / 1e6; }

// Splits the level's segments at level vertices that lie inside a segment.
void split_at_vertices(LevelPieces& level, double split_tol, double end_tol) {
    std::vector<Segment>& segs = level.segments;
    // Ids below this count are the segments the grid knows. Higher ids are pieces added later,
    // reachable only through the original they were cut from.
    const std::size_t original = segs.size();
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0, span = 0;
    for (const Segment& s : segs) {
        x0 = std::min({x0, s.a.east, s.b.east}), x1 = std::max({x1, s.a.east, s.b.east});
        y0 = std::min({y0, s.a.north, s.b.north}), y1 = std::max({y1, s.a.north, s.b.north});
        span += std::max(std::fabs(s.b.east - s.a.east), std::fabs(s.b.north - s.a.north));
    }
    CellGrid grid;
    // Cells no smaller than the average segment span keep a typical segment in few cells. The
    // division needs at least one segment, which finish_level checks before calling.
    grid.init(x0, y0, x1, y1, original, std::max(split_tol, span / static_cast<double>(original)));
    grid.build(original, [&](std::size_t i, double& bx0, double& by0, double& bx1, double& by1) {
        const Segment& s = segs[i];
        bx0 = std::min(s.a.east, s.b.east), bx1 = std::max(s.a.east, s.b.east);
        by0 = std::min(s.a.north, s.b.north), by1 = std::max(s.a.north, s.b.north);
    });
    // A piece split off a segment lies within that segment's box, so the grid
    // finds it through the original: every original keeps its pieces.
    std::vector<std::vector<std::uint32_t>> pieces;
    // Ids stay fixed because the grid, the stamps and the piece lists refer to them. The list
    // order is kept apart, since chaining later depends on it.
    std::vector<std::uint32_t> order;  // segment ids in list order, built on the first split
    std::vector<std::uint32_t> pos;    // position of each id in `order`
    // The grid may report an item several times for one query. Holding the number of the last
    // query that saw it avoids clearing; numbers start at 1, so 0 means not yet seen.
    std::vector<std::uint32_t> stamp(original, 0);
    std::uint32_t query_no = 0;
    bool pos_valid = false;

    // Until the first split a segment's id is its position. Afterwards the table is rebuilt only
    // when a position is asked for after an insertion.
    auto list_position = [&](std::uint32_t id) -> std::uint32_t {
        if (order.empty()) return id;
        if (!pos_valid) {
            pos.assign(segs.size(), 0);
            for (std::uint32_t k = 0; k < order.size(); ++k) pos[order[k]] = k;
            pos_valid = true;
        }
        return pos[id];
    };

    // Each vertex splits at most one segment, and none if it already lies at the end of a segment
    // it is compared with. That also makes repeated vertices harmless: neighbouring triangles
    // report the same corner, and the second copy finds the end made by the first.
    for (const EastNorth& v : level.vertices) {
        ++query_no;
        bool at_end = false;
        double best_d = std::numeric_limits<double>::infinity();
        std::int64_t best = -1;
        auto consider = [&](std::uint32_t id) {
            const Segment& s = segs[id];
            if ((std::fabs(s.a.east - v.east) <= end_tol && std::fabs(s.a.north - v.north) <= end_tol) ||
                (std::fabs(s.b.east - v.east) <= end_tol && std::fabs(s.b.north - v.north) <= end_tol)) {
                at_end = true;
                return;
            }
            double t, d2;
            project_on_segment(v, s.a, s.b, t, d2);
            if (!strictly_inside(t)) return;
            const double d = std::sqrt(d2);
            if (d > split_tol) return;
            // On equal distance the segment earlier in the list wins, whatever order the grid
            // visits them in. The cast of best is reached only after a candidate was stored,
            // because best_d starts infinite while d is at most split_tol.
            if (d < best_d || (d == best_d && list_position(id) < list_position(static_cast<std::uint32_t>(best))))
                best_d = d, best = id;
        };
        // The box is widened by the tolerance so that segments passing beside the vertex within
        // reach are found as well.
        grid.query(v.east - split_tol, v.north - split_tol, v.east + split_tol, v.north + split_tol,
                   [&](std::uint32_t id) {
                       if (at_end || stamp[id] == query_no) return;
                       stamp[id] = query_no;
                       consider(id);
                       if (!pieces.empty() && id < pieces.size())
                           for (std::uint32_t piece : pieces[id]) consider(piece);
                   });
        if (at_end || best < 0) continue;
        // Replace the segment by (start, v) and (v, end), the second right after the first.
        const auto k = static_cast<std::uint32_t>(best);
        if (order.empty()) {
            order.resize(segs.size());
            for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        }
        const std::uint32_t at = list_position(k);
        const auto added = static_cast<std::uint32_t>(segs.size());
        // The new piece must take the old end before the next statement overwrites it. Segment
        // (0,0) to (10,0) with vertex (4,0) becomes (0,0) to (4,0) and (4,0) to (10,0); a later
        // vertex at (7,0) then cuts the second piece.
        segs.push_back({v, segs[k].b});
        segs[k].b = v;
        std::uint32_t root = k;
        // A piece cut again must be filed under its original too, as a query looks up pieces only
        // by the ids stored in the grid.
        if (k >= original) {  // find the original this piece came from
            for (std::uint32_t r = 0; r < pieces.size(); ++r)
                if (std::find(pieces[r].begin(), pieces[r].end(), k) != pieces[r].end()) root = r;
        }
        if (pieces.size() < original) pieces.resize(original);
        pieces[root].push_back(added);
        order.insert(order.begin() + at + 1, added);
        pos_valid = false;
    }
    if (!order.empty()) {
        // Writes the segments back in list order, so the two halves of a split segment stay next
        // to each other.
        std::vector<Segment> ordered;
        ordered.reserve(order.size());
        for (std::uint32_t id : order) ordered.push_back(segs[id]);
        segs.swap(ordered);
    }
}

// Every segment end within 0.001 of a level vertex takes the first such vertex's position.
void snap_to_vertices(LevelPieces& level) {
    // Measured separately in east and north. After snapping, ends at a shared vertex are bitwise
    // equal, which the exact lookup in reinsert_level_vertices relies on.
    constexpr double tol = 0.001;
    const std::vector<EastNorth>& verts = level.vertices;
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const EastNorth& v : verts)
        x0 = std::min(x0, v.east), x1 = std::max(x1, v.east), y0 = std::min(y0, v.north), y1 = std::max(y1, v.north);
    CellGrid grid;
    grid.init(x0, y0, x1, y1, verts.size(), tol);
    grid.build(verts.size(), [&](std::size_t i, double& bx0, double& by0, double& bx1, double& by1) {
        bx0 = bx1 = verts[i].east, by0 = by1 = verts[i].north;
    });
    auto snap = [&](EastNorth& p) {
        // An end outside the widened extent of the vertices cannot match, so this saves the query
        // without changing the result.
        if (p.east < x0 - tol || p.east > x1 + tol || p.north < y0 - tol || p.north > y1 + tol) return;
        std::uint32_t first = std::numeric_limits<std::uint32_t>::max();
        grid.query(p.east - tol, p.north - tol, p.east + tol, p.north + tol, [&](std::uint32_t i) {
            // Taking the lowest index, not the nearest vertex, makes the result independent of the
            // order and repetition of the grid's answers.
            if (i < first && std::fabs(verts[i].east - p.east) <= tol && std::fabs(verts[i].north - p.north) <= tol)
                first = i;
        });
        if (first != std::numeric_limits<std::uint32_t>::max()) p = verts[first];
    };
    for (Segment& s : level.segments) {
        snap(s.a);
        snap(s.b);
    }
}

}  // namespace

// triangle_levels and intersect_level dereference the corners unchecked, so a triangle has to pass
// this test before it reaches them.
bool usable_triangle(const TinTriangle& t) {
    if (!t.a || !t.b || !t.c) return false;
    for (int k = 0; k < 3; ++k) {
        const Point& p = *t[k];
        if (!std::isfinite(p.east) || !std::isfinite(p.north) || !std::isfinite(p.height)) return false;
    }
    return true;
}

// Finds the extent of the usable triangles and derives the levels and tolerances from it. Returns
// false, with the plan reset, when there is no usable triangle or the step is not positive and
// finite; the negated comparison also rejects NaN. Heights 10.3 to 11.2 at step 0.5 give the
// levels 10, 10.5 and 11.
bool plan_levels(const std::vector<TinTriangle>& triangles, double step, LevelPlan& out) {
    out = LevelPlan{};
    if (triangles.empty() || !(step > 0) || !std::isfinite(step)) return false;

    double zmin = std::numeric_limits<double>::infinity(), zmax = -zmin;
    double emin = zmin, emax = -zmin, nmin = zmin, nmax = -zmin;
    std::size_t valid = 0;
    for (const TinTriangle& t : triangles) {
        if (!usable_triangle(t)) continue;
        ++valid;
        for (int k = 0; k < 3; ++k) {
            const Point& p = *t[k];
            zmin = std::min(zmin, p.height), zmax = std::max(zmax, p.height);
            emin = std::min(emin, p.east), emax = std::max(emax, p.east);
            nmin = std::min(nmin, p.north), nmax = std::max(nmax, p.north);
        }
    }
    if (valid == 0) return false;

    // Levels: repeated addition from the first multiple of step at or below zmin.
    double first = std::floor(zmin / step) * step;
    // Rounding in the product can put the multiple just above the lowest height; one step down
    // keeps the start at or below it.
    if (first > zmin) first -= step;
    // At most 10000 steps of the running value (not 10000 distinct levels:
    // a step below the rounding grain would otherwise never end the loop);
    // steps that round to the level before them add nothing.
    double v = first;
    for (int steps = 0; steps < 10000 && v <= zmax + 1e-9; ++steps, v += step) {
        const double r = round6(v);
        if (out.levels.empty() || r != out.levels.back()) out.levels.push_back(r);
    }
    out.eps = std::max(1e-6, std::fabs(step) * 1e-6);

    // The difference of two finite coordinates can still overflow to infinity, which would make
    // the tolerances infinite.
    double extent = std::max(emax - emin, nmax - nmin);
    if (!std::isfinite(extent)) extent = 1.0;
    // The tolerances grow with the extent: 2000 wide gives 0.02 for splitting and 0.002 for ends,
    // while the fixed minimum for splitting applies up to an extent of 100.
    out.split_tol = std::max(0.001, extent * 1e-5);
    out.end_tol = std::max(0.0005, extent * 1e-6);
    out.zmin = zmin, out.zmax = zmax, out.emin = emin, out.emax = emax, out.nmin = nmin, out.nmax = nmax;
    return true;
}

// A half-open index range into the ascending levels, widened by eps so that a level touching only
// a corner is included. Heights 10.2, 10.9 and 11.6 against levels 10, 10.5, 11, 11.5 give first 1
// and last 4.
LevelRange triangle_levels(const TinTriangle& t, const LevelPlan& plan) {
    const double lo = std::min({t.a->height, t.b->height, t.c->height});
    const double hi = std::max({t.a->height, t.b->height, t.c->height});
    const auto& levels = plan.levels;
    LevelRange r;
    r.first = static_cast<std::size_t>(std::lower_bound(levels.begin(), levels.end(), lo - plan.eps) - levels.begin());
    r.last = r.first;
    while (r.last < levels.size() && levels[r.last] <= hi + plan.eps) ++r.last;
    return r;
}

// Classifies each corner as above, below or on the level, then derives the pieces from the three
// edges. The result is a bit mask: 1 when a vertex was added, 2 when a segment was.
// intersect_chunk uses it to note the first triangle that contributed each kind.
int intersect_level(const TinTriangle& t, double level, double eps, LevelPieces& out) {
    const Corner c[3] = {{t.a->east, t.a->north, t.a->height},
                         {t.b->east, t.b->north, t.b->height},
                         {t.c->east, t.c->north, t.c->height}};
    int added = 0;
    auto add_segment = [&](const EastNorth& a, const EastNorth& b) {
        out.segments.push_back({a, b});
        added |= 2;
    };
    int s[3];
    for (int k = 0; k < 3; ++k) {
        const double d = c[k].z - level;
        // Corners within eps count as lying on the level, so rounding noise in a height does not
        // produce a crossing right beside the corner.
        s[k] = d > eps ? 1 : (d < -eps ? -1 : 0);
    }
    const EastNorth pos[3] = {{c[0].e, c[0].n}, {c[1].e, c[1].n}, {c[2].e, c[2].n}};
    for (int k = 0; k < 3; ++k)
        if (s[k] == 0) {
            // Recorded even if no segment follows, so a peak that just touches a level still
            // leaves its vertex. Triangles sharing the corner each add it again.
            out.vertices.push_back(pos[k]);
            added |= 1;
        }
    // A triangle lying flat on the level contributes its whole outline, and no edge is left to
    // interpolate.
    if (s[0] == 0 && s[1] == 0 && s[2] == 0) {
        add_segment(pos[0], pos[1]);
        add_segment(pos[1], pos[2]);
        add_segment(pos[2], pos[0]);
        return added;
    }
    EastNorth pts[6];
    int nvp = 0, ncp = 0;
    EastNorth cps[3];
    static constexpr int edge[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& e : edge) {
        const int i = e[0], j = e[1];
        if (s[i] == 0 && s[j] == 0) {
            add_segment(pos[i], pos[j]);
        } else if (s[i] == 0 || s[j] == 0) {
            // A corner that alone lies on the level is met by both of its edges and so entered
            // twice; the duplicate pass below reduces it to one.
            pts[nvp++] = s[i] == 0 ? pos[i] : pos[j];
        } else if (s[i] != s[j]) {
            // Linear interpolation along the edge: heights 10 and 12 at level 10.5 give tt 0.25,
            // so easts 100 and 108 give 102. Clamping keeps the crossing between the two corners.
            const double dz = c[j].z - c[i].z;
            double tt = std::fabs(dz) < 1e-12 ? 0.5 : (level - c[i].z) / dz;
            tt = std::clamp(tt, 0.0, 1.0);
            cps[ncp++] = {c[i].e + tt * (c[j].e - c[i].e), c[i].n + tt * (c[j].n - c[i].n)};
        }
    }
    for (int k = 0; k < ncp; ++k) pts[nvp + k] = cps[k];
    EastNorth kept[6];
    int nk = 0;
    for (int k = 0; k < nvp + ncp; ++k) {
        bool dup = false;
        for (int m = 0; m < nk && !dup; ++m)
            dup = std::fabs(pts[k].east - kept[m].east) <= 1e-7 && std::fabs(pts[k].north - kept[m].north) <= 1e-7;
        if (!dup) kept[nk++] = pts[k];
    }
    // Two distinct positions are the usual cut through the triangle. The second case covers a
    // crossing so close to an on-level corner that the duplicate test merged them: the short
    // segment is still emitted. A corner merely touching the level leaves one position and no
    // crossing, hence no segment.
    if (nk == 2)
        add_segment(kept[0], kept[1]);
    else if (nvp >= 1 && ncp == 1)
        add_segment(pts[0], cps[0]);
    return added;
}

// Splitting comes first, so that the ends it creates and the older ones nearby are all snapped to
// the same positions. A level lacking vertices or segments stays as it is, and both steps rely on
// neither list being empty.
void finish_level(LevelPieces& level, double split_tol, double end_tol) {
    if (level.vertices.empty() || level.segments.empty()) return;
    split_at_vertices(level, split_tol, end_tol);
    snap_to_vertices(level);
}

namespace {

// What one run of consecutive triangles gives every level.
struct ChunkPieces {
    // The outer vectors are indexed by plan level. Each run fills its own object, so the threads
    // share nothing they write to.
    std::vector<LevelPieces> levels;
    std::vector<std::vector<std::uint32_t>> triangles;
    std::vector<std::uint32_t> first_vertex, first_segment;
};

void intersect_chunk(const std::vector<TinTriangle>& triangles, std::size_t from, std::size_t to, const LevelPlan& plan,
                     bool with_index, ChunkPieces& out) {
    const std::size_t n = plan.levels.size();
    out.levels.assign(n, {});
    out.first_vertex.assign(n, LevelIndex::kNone);
    out.first_segment.assign(n, LevelIndex::kNone);
    // Stays empty without an index, so the triangle lists may be read only when one was requested.
    if (with_index) out.triangles.assign(n, {});
    for (std::size_t t = from; t < to; ++t) {
        const TinTriangle& tri = triangles[t];
        if (!usable_triangle(tri)) continue;
        const LevelRange range = triangle_levels(tri, plan);
        for (std::size_t li = range.first; li < range.last; ++li) {
            if (with_index) out.triangles[li].push_back(static_cast<std::uint32_t>(t));
            const int added = intersect_level(tri, plan.levels[li], plan.eps, out.levels[li]);
            // Triangles are visited in ascending order, so keeping the first hit keeps the
            // smallest triangle number.
            if ((added & 1) && out.first_vertex[li] == LevelIndex::kNone)
                out.first_vertex[li] = static_cast<std::uint32_t>(t);
            if ((added & 2) && out.first_segment[li] == LevelIndex::kNone)
                out.first_segment[li] = static_cast<std::uint32_t>(t);
        }
    }
}

template <class T>
void append(std::vector<T>& to, std::vector<T>&& from) {
    // Moving into an empty target spares the copy, which covers every level that only one run
    // contributed to.
    if (to.empty())
        to = std::move(from);
    else
        to.insert(to.end(), from.begin(), from.end());
}

// The intersection runs in runs of consecutive triangles on several threads,
// the pieces of each level joined in triangle order, and the levels are
// finished on several threads: the result is the serial one exactly.
std::vector<LevelSegments> level_segments_impl(const std::vector<TinTriangle>& triangles, double step,
                                               LevelIndex* index, std::size_t chunk = kContourChunk) {
    LevelPlan plan;
    if (!plan_levels(triangles, step, plan)) return {};
    const std::size_t level_count = plan.levels.size();
    const std::size_t kChunk = std::max<std::size_t>(chunk, 1);
    // Rounds up so the last, shorter run is counted: 10 triangles in runs of 4 make three runs,
    // starting at 0, 4 and 8.
    const std::size_t chunk_count = std::max<std::size_t>(1, (triangles.size() + kChunk - 1) / kChunk);
    std::vector<ChunkPieces> chunks(chunk_count);
    for_each_index(chunk_count, 1, [&](std::size_t c) {
        intersect_chunk(triangles, c * kChunk, std::min(triangles.size(), (c + 1) * kChunk), plan, index != nullptr,
                        chunks[c]);
    });

    std::vector<LevelPieces> state(level_count);
    std::vector<std::uint32_t> first_vertex(level_count, LevelIndex::kNone), first_segment = first_vertex;
    if (index) index->triangles.assign(level_count, {});
    // Work is divided by level, and each call touches only the elements of its own level in every
    // run. Walking the runs in order keeps the pieces in triangle order and makes the first number
    // found the smallest.
    for_each_index(level_count, 4, [&](std::size_t li) {
        for (ChunkPieces& c : chunks) {
            append(state[li].segments, std::move(c.levels[li].segments));
            append(state[li].vertices, std::move(c.levels[li].vertices));
            if (index) append(index->triangles[li], std::move(c.triangles[li]));
            if (first_vertex[li] == LevelIndex::kNone) first_vertex[li] = c.first_vertex[li];
            if (first_segment[li] == LevelIndex::kNone) first_segment[li] = c.first_segment[li];
        }
    });
    chunks.clear();

    // The generator's order: levels by their first segment, then the levels
    // with vertices only by their first vertex (a triangle meets its levels
    // in ascending order).
    std::vector<std::size_t> with_segments, with_vertices;
    // Levels that received neither a segment nor a vertex are dropped here.
    for (std::size_t li = 0; li < level_count; ++li) {
        if (first_segment[li] != LevelIndex::kNone)
            with_segments.push_back(li);
        else if (first_vertex[li] != LevelIndex::kNone)
            with_vertices.push_back(li);
    }
    // Ties go to the lower level, which makes the order total, so the instability of std::sort
    // cannot show. The returned comparator refers to the vector passed in, which must outlive the
    // sort.
    auto by = [](const std::vector<std::uint32_t>& first) {
        return [&first](std::size_t x, std::size_t y) { return first[x] != first[y] ? first[x] < first[y] : x < y; };
    };
    std::sort(with_segments.begin(), with_segments.end(), by(first_segment));
    std::sort(with_vertices.begin(), with_vertices.end(), by(first_vertex));

    // Levels with vertices only are left out, as finish_level would do nothing for them.
    for_each_index(with_segments.size(), 1,
                   [&](std::size_t k) { finish_level(state[with_segments[k]], plan.split_tol, plan.end_tol); });
    std::vector<LevelSegments> out;
    out.reserve(with_segments.size() + with_vertices.size());
    for (std::size_t li : with_segments)
        out.push_back({plan.levels[li], std::move(state[li].segments), std::move(state[li].vertices)});
    for (std::size_t li : with_vertices) out.push_back({plan.levels[li], {}, std::move(state[li].vertices)});
    // The index is arranged by plan level, while the returned list follows the order of first
    // segments, so positions in one do not apply to the other. The moves come last because the
    // sorting and the output above still read these values.
    if (index) {
        index->first_vertex = std::move(first_vertex);
        index->first_segment = std::move(first_segment);
        index->plan = std::move(plan);
    }
    return out;
}

}  // namespace

std::vector<LevelSegments> level_segments(const std::vector<TinTriangle>& triangles, double step) {
    return level_segments_impl(triangles, step, nullptr);
}

std::vector<ElevationContour> generate_indexed(const std::vector<TinTriangle>& triangles, double step,
                                               LevelIndex& index) {
    // level_segments_impl returns before touching the index when no plan can be made, so entries
    // of an earlier run would otherwise survive.
    index = LevelIndex{};
    return generate_records(triangles, step, &index);
}

std::vector<ElevationContour> generate_records(const std::vector<TinTriangle>& triangles, double step,
                                               LevelIndex* index, std::size_t chunk) {
    std::vector<ElevationContour> out;
    auto levels = level_segments_impl(triangles, step, index, chunk);
    // Sizing the result beforehand gives each call its own slot, so the records keep the order of
    // the levels whichever finishes first. A level without segments still yields a record, with no
    // polylines.
    out.resize(levels.size());
    for_each_index(levels.size(), 1, [&](std::size_t k) {
        out[k] = level_record(levels[k].elevation,
                              LevelPieces{std::move(levels[k].segments), std::move(levels[k].vertices)});
    });
    return out;
}

}  // namespace korvel::contour_detail
