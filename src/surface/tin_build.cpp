// The TIN build over all boundaries.
#include "surface/tin_build.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "surface/surface_geometry.h"

namespace korvel {

namespace {

// Real indices start at 0, so a negative value cannot be mistaken for one.
constexpr std::int64_t kUnresolved = -1;

// Twice the signed area of the triangle: positive when c lies to the left of the direction from a
// to b.
double orient(const EastNorth& a, const EastNorth& b, const EastNorth& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}
// The tolerance is absolute and applies to an area, not to a distance: 5e-10 counts as no turn at
// all.
int sign(double v) { return v > 1e-9 ? 1 : (v < -1e-9 ? -1 : 0); }
// The box check limits the nearly collinear points to the stretch between a and b; the area check
// alone would accept the whole line.
bool on_segment(const EastNorth& a, const EastNorth& b, const EastNorth& p) {
    return p.east >= std::min(a.east, b.east) - 1e-9 && p.east <= std::max(a.east, b.east) + 1e-9 &&
           p.north >= std::min(a.north, b.north) - 1e-9 && p.north <= std::max(a.north, b.north) + 1e-9 &&
           std::fabs(orient(a, b, p)) <= 1e-9;
}
// Touching and collinear overlap count as intersecting through the first test; the last line finds
// true crossings, where each segment's ends lie on different sides of the other. For (0,0)-(2,2)
// and (0,2)-(2,0) the signs are 1, -1 and -1, 1, so they cross.
bool segments_intersect(const EastNorth& a, const EastNorth& b, const EastNorth& c, const EastNorth& d) {
    const int o1 = sign(orient(a, b, c)), o2 = sign(orient(a, b, d));
    const int o3 = sign(orient(c, d, a)), o4 = sign(orient(c, d, b));
    if ((o1 == 0 && on_segment(a, b, c)) || (o2 == 0 && on_segment(a, b, d)) || (o3 == 0 && on_segment(c, d, a)) ||
        (o4 == 0 && on_segment(c, d, b)))
        return true;
    return o1 != o2 && o3 != o4;
}
// The tolerance grows with the coordinate of q, about 0.01 at 1000, so the order of the arguments
// matters. The callers here pass the ring's vertex as q.
bool close(const EastNorth& p, const EastNorth& q) {
    return std::fabs(p.east - q.east) <= 1e-8 + 1e-5 * std::fabs(q.east) &&
           std::fabs(p.north - q.north) <= 1e-8 + 1e-5 * std::fabs(q.north);
}
// Direction does not matter: an edge drawn from end to start is still the same edge.
bool same_edge(const EastNorth& p, const EastNorth& q, const EastNorth& e0, const EastNorth& e1) {
    return (close(p, e0) && close(q, e1)) || (close(p, e1) && close(q, e0));
}

// Runs fn(from, to) over [0, n) in up to `threads` chunks, the first on the
// calling thread; without threads (or for small n) all on the calling one.
template <class Fn>
void parallel_chunks(std::size_t n, unsigned threads, Fn&& fn) {
    constexpr std::size_t kMinChunk = 1 << 15;
    // A chunk has to be worth a thread, so fewer than 65536 entries stay on the calling one. With
    // 100000 entries and 8 threads there are 3 chunks, starting at 0, 33334 and 66668.
    const std::size_t chunks = std::max<std::size_t>(1, std::min<std::size_t>(threads, n / kMinChunk));
    if (chunks <= 1) {
        fn(0, n);
        return;
    }
    std::vector<std::future<void>> rest;
    const std::size_t step = (n + chunks - 1) / chunks;
    std::size_t inline_to = std::min(n, step);
    for (std::size_t from = step; from < n; from += step) {
        const std::size_t to = std::min(n, from + step);
        try {
            // fn is captured by reference. That holds even when the calling thread's own chunk
            // throws, because the destructor of a future from std::async waits for its task.
            rest.push_back(std::async(std::launch::async, [&fn, from, to] { fn(from, to); }));
        } catch (const std::system_error&) {
            fn(from, to);  // no thread to be had: on this one
        }
    }
    fn(0, inline_to);
    // get() also rethrows what a chunk threw, so a failure on another thread reaches the caller.
    for (auto& f : rest) f.get();
}

// Runs `work` on `count` threads, one of them the calling thread.
template <class Fn>
void run_workers(unsigned count, Fn&& work) {
    // Fewer than `count` calls may take place when threads run out, so `work` has to draw its
    // items from a shared source instead of relying on a fixed share per call.
    std::vector<std::future<void>> rest;
    for (unsigned k = 1; k < count; ++k) {
        try {
            rest.push_back(std::async(std::launch::async, [&work] { work(); }));
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (auto& f : rest) f.get();
}

// PositionIndex hashes the bit patterns, and the two zeros compare equal but differ in bits;
// without the addition one position could become two vertices.
EastNorth position(const Point& p) { return {p.east + 0.0, p.north + 0.0}; }  // -0.0 reads as 0.0

// Exact positions to local vertex indices (open addressing).
class PositionIndex {
public:
    // The capacity is a power of two so that a bit mask can replace the modulo, and at least twice
    // the expected count: 100 expected positions give 256 slots.
    explicit PositionIndex(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < 2 * expected) cap <<= 1;
        slots_.assign(cap, kEmpty);
    }
    // The index of the position, inserting `next` when it is new.
    std::uint32_t find_or_add(const EastNorth& p, std::uint32_t next, bool& added) {
        // Growing before the insertion keeps the table at most half full, which guarantees that
        // the probing below meets an empty slot.
        if (2 * (count_ + 1) > slots_.size()) grow();
        std::size_t h = hash(p) & (slots_.size() - 1);
        while (slots_[h] != kEmpty) {
            if (keys_[slots_[h]] == p) {
                added = false;
                return values_[slots_[h]];
            }
            h = (h + 1) & (slots_.size() - 1);
        }
        // The slot stores the entry's place in keys_ and values_, so growing rebuilds only the
        // slots and leaves both lists alone.
        slots_[h] = static_cast<std::uint32_t>(keys_.size());
        keys_.push_back(p);
        values_.push_back(next);
        ++count_;
        added = true;
        return next;
    }

private:
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
    // Round coordinates have zeros in their low mantissa bits, while the slot is chosen from the
    // low bits of the hash; the shifts and multiplications bring the high bits down to avoid long
    // runs of collisions.
    static std::uint64_t hash(const EastNorth& p) {
        std::uint64_t a, b;
        std::memcpy(&a, &p.east, 8);
        std::memcpy(&b, &p.north, 8);
        std::uint64_t h = a * 0x9E3779B97F4A7C15ULL ^ (b + 0x632BE59BD9B4E019ULL + (a << 6) + (a >> 2));
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ULL;
        h ^= h >> 32;
        return h;
    }
    void grow() {
        std::vector<std::uint32_t> slots(slots_.size() * 2, kEmpty);
        // The keys are already distinct, so each one goes to the first free slot without being
        // compared.
        for (std::uint32_t k = 0; k < keys_.size(); ++k) {
            std::size_t h = hash(keys_[k]) & (slots.size() - 1);
            while (slots[h] != kEmpty) h = (h + 1) & (slots.size() - 1);
            slots[h] = k;
        }
        slots_.swap(slots);
    }
    std::vector<std::uint32_t> slots_;
    std::vector<EastNorth> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t count_ = 0;
};

// One boundary's planar straight-line graph.
struct LocalGraph {
    std::vector<EastNorth> vertices;
    // Parallel to vertices: the scene index of the point that first took each position. The
    // triangulation's local indices are translated back through it.
    std::vector<std::size_t> scene_index;
    // In order of insertion and with the given direction; segment_set holds the same pairs in
    // ascending order, only to recognise repeats.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> segments;
    std::set<std::pair<std::uint32_t, std::uint32_t>> segment_set;
    // Has to stay in step with vertices, since a new position gets the current vertex count as its
    // index.
    PositionIndex index;
    explicit LocalGraph(std::size_t expected) : index(expected) {}

    // The first point added at a position keeps it and later ones get its vertex back, so the
    // order of the calls decides which scene point appears in the triangles.
    std::uint32_t add(const EastNorth& p, std::size_t scene) {
        bool added = false;
        std::uint32_t k = index.find_or_add(p, static_cast<std::uint32_t>(vertices.size()), added);
        if (added) vertices.push_back(p), scene_index.push_back(scene);
        return k;
    }
    void add_segment(std::uint32_t a, std::uint32_t b) {
        // A ring that repeats a point in succession would otherwise give a segment of zero length.
        if (a == b) return;
        // Ordering the pair makes 2-5 and 5-2 the same segment.
        auto key = std::minmax(a, b);
        if (segment_set.insert(key).second) segments.emplace_back(a, b);
    }
};

// Converts to steps of 1e-6: 1.2345678 becomes 1234568. Values beyond the 64-bit range are pinned
// to its ends because the cast would be undefined there; the argument must not be NaN.
std::int64_t rounded_key(double v) {
    const double k = std::nearbyint(v * 1e6);
    return k > 9e18 ? INT64_MAX : (k < -9e18 ? INT64_MIN : static_cast<std::int64_t>(k));
}

// Resolution of ring points to scene indices: the same object; the last point
// of the same name; the last point at the same position rounded to 6
// decimals; the first point within 1e-6 in both coordinates.
std::unordered_map<const Point*, std::int64_t> resolve_ring_points(const PointList& points,
                                                                   const std::vector<Boundary>& boundaries) {
    // Keyed by object, so a point shared by several rings is resolved once. Each rule first
    // gathers the keys still wanted and then passes over the point list once, instead of searching
    // the list for every ring point.
    std::unordered_map<const Point*, std::int64_t> resolved;
    for (const Boundary& b : boundaries)
        if (b.size() >= 3)
            for (const PointRef& p : b)
                if (p) resolved.emplace(p.get(), kUnresolved);
    if (resolved.empty()) return resolved;
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto it = resolved.find(points[i].get());
        // Only an open entry is filled, so an object listed twice resolves to its first index,
        // while the name and rounding passes overwrite and keep the last.
        if (it != resolved.end() && it->second == kUnresolved) it->second = static_cast<std::int64_t>(i);
    }
    std::unordered_map<std::string, std::int64_t> by_name;
    for (const auto& [p, idx] : resolved)
        if (idx == kUnresolved && !p->name.empty()) by_name.emplace(p->name, kUnresolved);
    if (!by_name.empty())
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto it = by_name.find(points[i]->name);
            // Overwriting is intended: with one name at entries 2 and 8 the result is 8.
            if (it != by_name.end()) it->second = static_cast<std::int64_t>(i);
        }
    struct PairHash {
        std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& k) const {
            return std::hash<std::int64_t>()(k.first * 1000003 ^ k.second);
        }
    };
    std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::int64_t, PairHash> by_rounded;
    std::vector<const Point*> need_scan;
    // A name match wins over position, even if the named point lies elsewhere. What stays open and
    // has finite coordinates registers its rounded position for the next pass.
    for (auto& [p, idx] : resolved) {
        if (idx != kUnresolved) continue;
        if (!p->name.empty()) {
            auto it = by_name.find(p->name);
            if (it != by_name.end() && it->second != kUnresolved) {
                idx = it->second;
                continue;
            }
        }
        if (std::isfinite(p->east) && std::isfinite(p->north))
            by_rounded.emplace(std::make_pair(rounded_key(p->east), rounded_key(p->north)), kUnresolved);
    }
    if (!by_rounded.empty())
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto it = by_rounded.find({rounded_key(points[i]->east), rounded_key(points[i]->north)});
            if (it != by_rounded.end()) it->second = static_cast<std::int64_t>(i);
        }
    // Needs its own loop, because the rounded positions get their indices only after all of them
    // were gathered and the list was scanned.
    for (auto& [p, idx] : resolved) {
        if (idx != kUnresolved || !std::isfinite(p->east) || !std::isfinite(p->north)) continue;
        auto it = by_rounded.find({rounded_key(p->east), rounded_key(p->north)});
        if (it != by_rounded.end() && it->second != kUnresolved) {
            idx = it->second;
            continue;
        }
        // Close neighbours can fall on different sides of a rounding step: 0.0000004 becomes 0 and
        // 0.0000006 becomes 1, although they are only 2e-7 apart. This scan still matches them.
        for (std::size_t i = 0; i < points.size(); ++i)  // the last resort scans all points
            if (std::fabs(points[i]->east - p->east) < 1e-6 && std::fabs(points[i]->north - p->north) < 1e-6) {
                idx = static_cast<std::int64_t>(i);
                break;
            }
    }
    return resolved;
}

// Adds the usable locked edges of one ring as segments.
void add_locked_edges(LocalGraph& graph, const Boundary& ring, const RingInsideTester& inside, const PointList& points,
                      const std::set<LockedEdge>& locked_edges,
                      const std::unordered_map<std::string, std::size_t>& last_named) {
    // Collects the ring's sides first, since each locked edge is compared with all of them. An
    // edge is used only if both ends are known and inside, it is not itself a side, it meets no
    // side away from its own ends, and its midpoint is inside.
    std::vector<std::pair<EastNorth, EastNorth>> ring_edges;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // A ring with a missing point has no complete outline to check against, so it receives no
        // locked edges.
        if (!ring[i] || !ring[(i + 1) % ring.size()]) return;
        ring_edges.emplace_back(position(*ring[i]), position(*ring[(i + 1) % ring.size()]));
    }
    for (const LockedEdge& edge : locked_edges) {
        // Locked edges refer to points by name; an edge naming a point that is not in the list is
        // skipped.
        auto ia = last_named.find(edge.first);
        auto ib = last_named.find(edge.second);
        if (ia == last_named.end() || ib == last_named.end()) continue;
        const EastNorth p = position(*points[ia->second]);
        const EastNorth q = position(*points[ib->second]);
        if (!inside.contains(p.east, p.north) || !inside.contains(q.east, q.north)) continue;
        bool usable = true;
        // A side of the ring is already a segment of the graph, so locking it adds nothing.
        for (const auto& [e0, e1] : ring_edges)
            if (same_edge(p, q, e0, e1)) {
                usable = false;
                break;
            }
        for (std::size_t k = 0; usable && k < ring_edges.size(); ++k) {
            const auto& [e0, e1] = ring_edges[k];
            // Sides that share an end with the edge touch it there, and the intersection test
            // counts touching; without this skip any edge starting at a ring vertex would be
            // refused.
            if (close(p, e0) || close(p, e1) || close(q, e0) || close(q, e1)) continue;
            if (segments_intersect(p, q, e0, e1)) usable = false;
        }
        // A chord between two ring points crosses no ring edge of its own
        // ends' and may still run outside, across a notch of a concave
        // ring: its midpoint tells, as nothing else meets it on the way.
        if (usable && !inside.contains((p.east + q.east) / 2, (p.north + q.north) / 2)) usable = false;
        if (!usable) continue;
        // Both ends passed the inside test and were therefore added with the other inside points,
        // so this normally just looks up their vertices.
        const std::uint32_t a = graph.add(p, ia->second);
        const std::uint32_t b = graph.add(q, ib->second);
        graph.add_segment(a, b);
    }
}

// What one boundary gives: its triangles as ascending triples of scene
// indices, or the failure of its triangulation.
struct BoundaryOutcome {
    bool counted = false;  // a boundary of at least 3 points
    // Set when the triangulation reports an error itself; something thrown on the way is kept in
    // `exception` instead.
    bool failed = false;
    std::string error;
    // Carries the exception from a worker to the thread that merges the outcomes, where it is
    // thrown again in list order.
    std::exception_ptr exception;
    std::vector<std::array<std::uint32_t, 3>> triples;
};

// The inside test of every point against one ring, over chunks of the list
// on `threads` threads; the flags come out as the serial loop would give them.
std::vector<char> inside_flags(const RingInsideTester& inside, const std::vector<EastNorth>& positions,
                               unsigned threads) {
    // One char per point, not std::vector<bool>: the chunks write neighbouring flags at the same
    // time, and packed bits would share memory between threads.
    std::vector<char> flags(positions.size(), 0);
    auto run = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) flags[i] = inside.contains(positions[i].east, positions[i].north);
    };
    parallel_chunks(positions.size(), threads, run);
    return flags;
}

// Builds the graph in a fixed order: ring points and sides, then the inside points, then the
// locked edges. Ring points come first so that they keep their own scene index when another point
// lies at the same position.
BoundaryOutcome triangulate_boundary(const Boundary& ring, const PointList& points,
                                     const std::vector<EastNorth>& positions,
                                     const std::unordered_map<const Point*, std::int64_t>& resolved,
                                     const std::set<LockedEdge>& locked_edges,
                                     const std::unordered_map<std::string, std::size_t>& last_named, unsigned threads) {
    BoundaryOutcome out;
    if (ring.size() < 3) return out;
    // Set before any work, so a ring whose points cannot be resolved still counts as an area, with
    // no triangles.
    out.counted = true;
    try {
        // The expected size is capped to limit the memory reserved for each boundary; the index
        // grows if more positions arrive.
        LocalGraph graph(std::min<std::size_t>(points.size(), 1 << 20));
        std::vector<std::uint32_t> ring_local;
        for (const PointRef& rp : ring) {
            if (!rp) continue;
            auto it = resolved.find(rp.get());
            // An unresolved ring point is left out and its neighbours are joined directly: A, B,
            // C, D without C gives the sides A-B, B-D and D-A.
            if (it == resolved.end() || it->second == kUnresolved) continue;
            const auto idx = static_cast<std::size_t>(it->second);
            ring_local.push_back(graph.add(positions[idx], idx));
        }
        if (ring_local.size() < 3) return out;
        for (std::size_t i = 0; i < ring_local.size(); ++i)
            graph.add_segment(ring_local[i], ring_local[(i + 1) % ring_local.size()]);
        // Tests against the ring's own coordinates, while the graph's vertices take the positions
        // of the resolved scene points.
        const RingInsideTester inside(ring);
        {
            const std::vector<char> flags = inside_flags(inside, positions, threads);
            // The tests may run in parallel, but adding is serial: the graph has no locking, and
            // the vertices should follow the order of the list.
            for (std::size_t i = 0; i < points.size(); ++i)
                if (flags[i]) graph.add(positions[i], i);
        }
        if (!locked_edges.empty()) {
            try {
                add_locked_edges(graph, ring, inside, points, locked_edges, last_named);
            } catch (...) {
                // Unusable locked edges are skipped; the segments gathered so far stay.
            }
        }
        // Repeated positions share a vertex, so three ring entries can still leave too few
        // vertices for a triangle.
        if (graph.vertices.size() < 3) return out;
        ConstrainedTriangulation cdt = constrained_triangulation(graph.vertices, graph.segments);
        if (!cdt.ok) {
            out.failed = true;
            out.error = cdt.error;
            return out;
        }
        out.triples.resize(cdt.triangles.size());
        for (std::size_t k = 0; k < cdt.triangles.size(); ++k) {
            const auto& t = cdt.triangles[k];
            std::array<std::uint32_t, 3> s = {static_cast<std::uint32_t>(graph.scene_index[t[0]]),
                                              static_cast<std::uint32_t>(graph.scene_index[t[1]]),
                                              static_cast<std::uint32_t>(graph.scene_index[t[2]])};
            // Three compare-and-swap steps sort the triple: 7, 2, 5 becomes 2, 7, 5 and then 2, 5,
            // 7. The winding direction of the triangle is lost in this.
            if (s[0] > s[1]) std::swap(s[0], s[1]);
            if (s[1] > s[2]) std::swap(s[1], s[2]);
            if (s[0] > s[1]) std::swap(s[0], s[1]);
            out.triples[k] = s;
        }
    } catch (...) {
        out.exception = std::current_exception();
    }
    return out;
}

}  // namespace

// Checks the input, starts the Delaunay check if it is needed, triangulates the boundaries in
// parallel and then merges the outcomes in list order on the calling thread. Because of that
// merge, the order of the triangles does not depend on which worker finishes first.
TinBuildResult build_tin_surface(const PointList& points, const std::vector<Boundary>& boundaries,
                                 const std::set<LockedEdge>& locked_edges) {
    TinBuildResult result;
    try {
        std::vector<EastNorth> positions;
        positions.reserve(points.size());
        // All later steps dereference the points and use their coordinates unchecked, so empty
        // entries and values that are not finite have to end the build here.
        for (const PointRef& p : points) {
            if (!p) {
                result.error = "the point list holds an empty entry";
                return result;
            }
            if (!std::isfinite(p->east) || !std::isfinite(p->north)) {
                result.error = "the point \"" + p->name + "\" has a coordinate that is not a finite number";
                return result;
            }
            positions.push_back(position(*p));
        }
        // Vertices and triples use 32-bit indices, and the largest 32-bit value marks an empty
        // slot in PositionIndex; the limit keeps every index well below it.
        if (points.size() >= std::numeric_limits<std::uint32_t>::max() / 2) {
            result.error = "too many points";
            return result;
        }
        // The Delaunay triangulation of all points decides whether the build
        // may go on; it fails for degenerate input such as points on one
        // line. Where the points are certainly spread widely enough for it
        // to succeed it is not run. Otherwise it needs nothing of the
        // boundary work, so it runs beside it on a copy of the positions; its
        // failure still decides first.
        std::future<std::string> qhull_run;
        if (!qhull_delaunay_certain(positions)) {
            try {
                qhull_run = std::async(std::launch::async, [copy = positions]() { return qhull_delaunay(copy); });
            } catch (const std::system_error&) {
                std::promise<std::string> done;
                // Without a thread the check runs right here, and the promise wraps its text so
                // that it is read the same way in both cases.
                done.set_value(qhull_delaunay(positions));
                qhull_run = done.get_future();
            }
        }
        // Waits for the check and clears the result if it failed. A future gives its value only
        // once, so this is called once on each way out; when the check was not started the future
        // is not valid and counts as success.
        auto qhull_failed = [&]() {
            std::string error = qhull_run.valid() ? qhull_run.get() : std::string();
            if (error.empty()) return false;
            result = {};
            result.error = error;
            return true;
        };

        // Done once for all boundaries before the workers start, which then only read it.
        const auto resolved = resolve_ring_points(points, boundaries);
        std::unordered_map<std::string, std::size_t> last_named;
        if (!locked_edges.empty()) {
            std::unordered_set<std::string> names;
            for (const LockedEdge& e : locked_edges) names.insert(e.first), names.insert(e.second);
            // Later points overwrite earlier ones, so a name used twice stands for its last point,
            // as it does for ring points.
            for (std::size_t i = 0; i < points.size(); ++i)
                if (names.count(points[i]->name)) last_named[points[i]->name] = i;
        }

        // The boundaries are independent of each other: up to `workers` of
        // them at a time, each point list scan split over what threads remain.
        const unsigned hardware = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
        std::size_t rings = 0;
        for (const Boundary& ring : boundaries) rings += ring.size() >= 3;
        const unsigned workers = static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(rings, 4)));
        // With 16 threads, four or more rings run as 4 workers with 4 scan threads each, while a
        // single ring gets all 16 for its scan.
        const unsigned scan_threads = std::max(1u, hardware / workers);
        // Sized before the workers start; each worker writes only the entry of the boundary it
        // took, so no lock is needed.
        std::vector<BoundaryOutcome> outcomes(boundaries.size());
        {
            std::atomic<std::size_t> next{0};
            std::atomic<bool> stop{false};
            auto work = [&]() {
                // Numbers are handed out in ascending order and a boundary once taken is finished.
                // When one fails, all those before it therefore have their outcome, which the
                // merge in list order relies on.
                for (std::size_t b; !stop && (b = next++) < boundaries.size();) {
                    outcomes[b] = triangulate_boundary(boundaries[b], points, positions, resolved, locked_edges,
                                                       last_named, scan_threads);
                    if (outcomes[b].failed || outcomes[b].exception) stop = true;  // later ones are not needed
                }
            };
            run_workers(workers, work);
        }
        // In list order, as one boundary after another: the first failure
        // ends the build.
        std::size_t total = 0;
        std::vector<std::size_t> area_number(outcomes.size(), 0);  // the boundary each outcome counts as
        for (std::size_t b = 0; b < outcomes.size(); ++b) {
            BoundaryOutcome& o = outcomes[b];
            if (o.exception) std::rethrow_exception(o.exception);
            result.area_count += o.counted;
            // Numbers the areas from 1 and counts only boundaries of at least 3 points: rings of
            // 5, 2 and 4 points get 1, 1 and 2.
            area_number[b] = result.area_count;
            if (o.failed) {
                if (qhull_failed()) return result;
                result.error = o.error;
                return result;
            }
            total += o.triples.size();
        }
        // Asked before the empty case, so that points on one line are reported as the check's
        // error and not as a lack of triangles.
        if (qhull_failed()) return result;
        if (total == 0) {
            result.status = TinBuildResult::Status::NoTriangles;
            return result;
        }
        // The triangle list: each boundary's triples into its own stretch.
        result.triangles.resize(total);
        // Where one boundary's triangles begin in the common list. Outcomes of 4, 0 and 3 triples
        // give stretches at 0 and 4 in a list of 7.
        struct Stretch {
            const BoundaryOutcome* outcome;
            std::size_t start;
        };
        std::vector<Stretch> stretches;
        std::vector<std::size_t> area_of(total);  // the boundary each triangle was built in
        {
            std::size_t at = 0;
            for (std::size_t b = 0; b < outcomes.size(); ++b) {
                const std::size_t n = outcomes[b].triples.size();
                if (n == 0) continue;
                stretches.push_back({&outcomes[b], at});
                std::fill(area_of.begin() + static_cast<std::ptrdiff_t>(at),
                          area_of.begin() + static_cast<std::ptrdiff_t>(at + n), area_number[b]);
                at += n;
            }
        }
        for (const Stretch& stretch : stretches) {
            // The list already has its final size, so this pointer stays valid and the chunks can
            // fill separate parts of it at once.
            TinTriangle* out = result.triangles.data() + stretch.start;
            const auto& triples = stretch.outcome->triples;
            parallel_chunks(triples.size(), hardware, [&](std::size_t from, std::size_t to) {
                for (std::size_t k = from; k < to; ++k) {
                    const auto& s = triples[k];
                    out[k] = {points[s[0]], points[s[1]], points[s[2]]};
                }
            });
        }
        // Frees the triples before the locked edges are applied. The stretches point into these
        // outcomes and must not be used after this line.
        std::vector<BoundaryOutcome>().swap(outcomes);
        // area_of runs parallel to the triangle list, so the two must still have the same order
        // when they are handed over.
        apply_locked_edges(result.triangles, points, locked_edges, area_of);
        result.status = TinBuildResult::Status::Built;
    } catch (const std::bad_alloc&) {
        // Clearing the result first releases the triangles gathered so far and ensures that a
        // failed build returns none.
        result = {};
        result.error = "not enough memory";
    } catch (const std::exception& e) {
        result = {};
        result.error = e.what();
    }
    return result;
}

}  // namespace korvel
