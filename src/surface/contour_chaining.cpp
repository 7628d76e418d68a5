// Chaining of level segments, Chaikin smoothing and the re-insertion of level
// vertices into the smoothed lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "surface/contour_internal.h"
#include "surface/elevation_contours.h"

namespace korvel {

namespace contour_detail {

namespace {

// A position's key: each coordinate divided by 0.001, rounded half to even.
struct Key {
    // Ends join only when both parts are equal, so closeness alone is not enough: 12.3454 gives
    // 12345 and 12.3456 gives 12346.
    std::int64_t x, y;
    bool operator==(const Key& o) const { return x == o.x && y == o.y; }
};

// Casting a double outside the 64-bit range is undefined behaviour, so huge quotients are pinned
// to the limits first.
inline std::int64_t key_part(double v) {
    const double k = std::nearbyint(v / 0.001);
    return k > 9e18 ? INT64_MAX : (k < -9e18 ? INT64_MIN : static_cast<std::int64_t>(k));
}
inline Key key_of(const EastNorth& p) { return {key_part(p.east), key_part(p.north)}; }

// The 64-bit finalizer of MurmurHash3. The table index uses only the low bits, and this makes them
// depend on the high bits too.
inline std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

// Joins segments greedily: each chain starts at the lowest unused segment, grows forward until no
// unused end shares its last key, then backward from its start. Every segment lands in exactly one
// chain. Segments AB, BC, CA give the single chain A, B, C, A, so a ring repeats its first
// position.
std::vector<Polyline> chain_segments(const std::vector<Segment>& segs) {
    const std::size_t n = segs.size();
    std::vector<Polyline> chains;
    if (n == 0) return chains;
    const std::size_t ends = 2 * n;  // end ref r: segment r / 2, start when r is even

    // Group the ends by key (open addressing); within a group, in segment order.
    std::size_t cap = 16;
    while (cap < 2 * ends) cap <<= 1;
    // Holds group numbers. The capacity is a power of two, so masking replaces the modulo, and at
    // least twice the number of ends, so probing always reaches a free slot.
    std::vector<std::uint32_t> slot(cap, std::numeric_limits<std::uint32_t>::max());
    std::vector<Key> group_key;
    std::vector<std::uint32_t> head, tail, next(ends, std::numeric_limits<std::uint32_t>::max()), group(ends);
    group_key.reserve(ends / 2 + 1), head.reserve(ends / 2 + 1), tail.reserve(ends / 2 + 1);
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    for (std::uint32_t r = 0; r < ends; ++r) {
        const EastNorth& p = (r & 1) ? segs[r >> 1].b : segs[r >> 1].a;
        const Key k = key_of(p);
        std::size_t h =
            mix(static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(k.y)) & (cap - 1);
        while (slot[h] != none && !(group_key[slot[h]] == k)) h = (h + 1) & (cap - 1);
        if (slot[h] == none) {
            slot[h] = static_cast<std::uint32_t>(group_key.size());
            group_key.push_back(k);
            head.push_back(r);
            tail.push_back(r);
        } else {
            // Appending at the tail keeps a group in segment order, which makes the walk below
            // prefer the earliest unused segment.
            next[tail[slot[h]]] = r;
            tail[slot[h]] = r;
        }
        group[r] = slot[h];
    }
    std::vector<std::uint32_t>().swap(slot);
    std::vector<std::uint32_t>().swap(tail);
    std::vector<std::uint32_t>& cursor = head;  // first entry of a group that may be unused
    std::vector<char> used(n, 0);

    // Entries passed over here are never revisited, which is sound because a used segment never
    // becomes free again. The caller has to mark the returned end's segment as used.
    auto take_next = [&](std::uint32_t g) -> std::uint32_t {
        std::uint32_t c = cursor[g];
        while (c != none && used[c >> 1]) c = next[c];
        cursor[g] = c;
        return c;
    };
    std::vector<std::uint32_t> forward, backward;
    for (std::uint32_t s = 0; s < n; ++s) {
        if (used[s]) continue;
        used[s] = 1;
        forward.assign({2 * s, 2 * s + 1});
        backward.clear();
        // Forward from the chain's last position.
        for (;;) {
            const std::uint32_t g = group[forward.back()];
            const std::uint32_t c = take_next(g);
            if (c == none) break;
            const std::uint32_t t = c >> 1;
            // The chain goes on to the far end of the segment found. Its near end is dropped, as
            // it has the same key as the position already in the chain.
            forward.push_back(group[2 * t] == g ? 2 * t + 1 : 2 * t);
            used[t] = 1;
        }
        // Backward from its first position: a segment's end is tested first.
        std::uint32_t first = forward.front();
        for (;;) {
            const std::uint32_t g = group[first];
            const std::uint32_t c = take_next(g);
            if (c == none) break;
            const std::uint32_t t = c >> 1;
            first = group[2 * t + 1] == g ? 2 * t : 2 * t + 1;
            backward.push_back(first);
            used[t] = 1;
        }
        Polyline line;
        line.reserve(backward.size() + forward.size());
        // Backward positions were collected outward from the chain's start, so they are written in
        // reverse.
        for (auto it = backward.rbegin(); it != backward.rend(); ++it)
            line.push_back((*it & 1) ? segs[*it >> 1].b : segs[*it >> 1].a);
        for (std::uint32_t r : forward) line.push_back((r & 1) ? segs[r >> 1].b : segs[r >> 1].a);
        chains.push_back(std::move(line));
    }
    return chains;
}

ElevationContour level_record(double elevation, LevelPieces&& level) {
    std::vector<Polyline> chains = chain_segments(level.segments);
    // Swapping with an empty vector releases the memory, and the segments are not needed once
    // chained. The raw chains must stay until the vertices are re-inserted, which compares them
    // with the smoothed lines.
    std::vector<Segment>().swap(level.segments);
    std::vector<Polyline> lines;
    lines.reserve(chains.size());
    for (const Polyline& c : chains) lines.push_back(_chaikin_smooth(c, 1));
    reinsert_level_vertices(lines, chains, level.vertices);
    ElevationContour rec;
    rec.elevation = elevation;
    rec.polylines = std::move(lines);
    return rec;
}

}  // namespace contour_detail

// Replaces each segment by its quarter and three-quarter positions and keeps both line ends, so n
// positions become 2n per round. (0,0), (4,0), (4,4) becomes (0,0), (1,0), (3,0), (4,1), (4,3),
// (4,4). A ring is handled like an open line, so its closing position is not cut.
Polyline _chaikin_smooth(const Polyline& pts, int iterations) {
    if (pts.size() < 3 || iterations <= 0) return pts;
    Polyline cur = pts;
    for (int it = 0; it < iterations; ++it) {
        Polyline out;
        out.reserve(2 * cur.size());
        out.push_back(cur.front());
        for (std::size_t i = 0; i + 1 < cur.size(); ++i) {
            const EastNorth& p = cur[i];
            const EastNorth& q = cur[i + 1];
            out.push_back({0.75 * p.east + 0.25 * q.east, 0.75 * p.north + 0.25 * q.north});
            out.push_back({0.25 * p.east + 0.75 * q.east, 0.25 * p.north + 0.75 * q.north});
        }
        out.push_back(cur.back());
        cur.swap(out);
    }
    return cur;
}

void reinsert_level_vertices(std::vector<Polyline>& smoothed, const std::vector<Polyline>& chains,
                             const std::vector<EastNorth>& level_vertices) {
    using contour_detail::project_on_segment;
    using contour_detail::strictly_inside;
    if (level_vertices.empty()) return;
    auto less = [](const EastNorth& a, const EastNorth& b) {
        return a.east != b.east ? a.east < b.east : a.north < b.north;
    };
    std::vector<EastNorth> verts = level_vertices;
    std::sort(verts.begin(), verts.end(), less);
    verts.erase(std::unique(verts.begin(), verts.end()), verts.end());
    // Index in the sorted, duplicate-free list, or -1. The match is exact, so a chain position
    // counts only if it has precisely a vertex's coordinates, as snapping gives it.
    auto find = [&](const EastNorth& p) -> std::int64_t {
        auto it = std::lower_bound(verts.begin(), verts.end(), p, less);
        return (it != verts.end() && *it == p) ? it - verts.begin() : -1;
    };
    // One entry per distinct vertex, shared by all lines of the level: once any line holds the
    // vertex it is inserted nowhere, otherwise only at the single nearest place.
    struct Best {
        bool present = false;
        std::int64_t line = -1, seg = -1;
        double t = 0, d = std::numeric_limits<double>::infinity();
    };
    std::vector<Best> best(verts.size());
    const std::size_t lines = std::min(smoothed.size(), chains.size());
    for (std::size_t li = 0; li < lines; ++li) {
        const Polyline& chain = chains[li];
        const Polyline& line = smoothed[li];
        if (chain.empty()) continue;
        // The index arithmetic below holds only for one smoothing round, which doubles the length.
        // Any other line is taken to have kept its chain's positions.
        const bool cut = chain.size() >= 3 && line.size() == 2 * chain.size();
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const std::int64_t v = find(chain[i]);
            if (v < 0) continue;
            Best& b = best[static_cast<std::size_t>(v)];
            if (!cut || i == 0 || i + 1 == chain.size()) {  // the line keeps this position
                b.present = true;
                continue;
            }
            // The corner at chain[i] is cut by smoothed[2i] -> smoothed[2i+1];
            // the segments on either side of it may receive the point too.
            for (std::size_t j = 2 * i - 1; j <= 2 * i + 1; ++j)
                if (line[j] == chain[i] || line[j + 1] == chain[i]) b.present = true;
            // For the corner (4,0) of the example (0,0), (4,0), (4,4), the cut from (3,0) to (4,1)
            // takes it at t 0.5, about 0.707 away. The strict comparison leaves ties with the
            // earlier line and segment.
            for (std::size_t j = 2 * i - 1; j <= 2 * i + 1; ++j) {
                double t, d2;
                project_on_segment(chain[i], line[j], line[j + 1], t, d2);
                if (!strictly_inside(t)) continue;
                const double d = std::sqrt(d2);
                if (d < b.d) b = {b.present, static_cast<std::int64_t>(li), static_cast<std::int64_t>(j), t, d};
            }
        }
    }
    // Insert per line, in segment order and along each segment by parameter.
    struct Insert {
        std::int64_t seg;
        double t;
        EastNorth p;
    };
    std::vector<std::vector<Insert>> per_line(lines);
    for (std::size_t v = 0; v < verts.size(); ++v)
        if (!best[v].present && best[v].line >= 0)
            per_line[static_cast<std::size_t>(best[v].line)].push_back({best[v].seg, best[v].t, verts[v]});
    for (std::size_t li = 0; li < lines; ++li) {
        auto& ins = per_line[li];
        if (ins.empty()) continue;
        // The copy loop below advances through the insertions once, so they must be ordered by
        // segment and then by parameter.
        std::sort(ins.begin(), ins.end(),
                  [](const Insert& a, const Insert& b) { return a.seg != b.seg ? a.seg < b.seg : a.t < b.t; });
        const Polyline& line = smoothed[li];
        Polyline out;
        out.reserve(line.size() + ins.size());
        std::size_t k = 0;
        for (std::size_t j = 0; j < line.size(); ++j) {
            out.push_back(line[j]);
            while (k < ins.size() && ins[k].seg == static_cast<std::int64_t>(j)) out.push_back(ins[k++].p);
        }
        smoothed[li] = std::move(out);
    }
}

// Returns the chains before smoothing, together with the level vertices: what
// reinsert_level_vertices needs besides the smoothed lines.
std::vector<ContourChains> trace_contour_chains(const std::vector<TinTriangle>& triangles, double step) {
    std::vector<ContourChains> out;
    for (auto& level : contour_detail::level_segments(triangles, step))
        out.push_back({level.elevation, contour_detail::chain_segments(level.segments), std::move(level.vertices)});
    return out;
}

std::vector<ElevationContour> generate_elevation_contours(const std::vector<TinTriangle>& triangles, double step) {
    return contour_detail::generate_records(triangles, step, nullptr);
}

}  // namespace korvel
