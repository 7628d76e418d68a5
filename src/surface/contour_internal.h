#pragma once
// Pieces of the contour generator shared by its source files.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "model/scene.h"

namespace korvel::contour_detail {

// Runs f(0) ... f(count - 1) on up to eight threads; each index on one thread.
template <class F>
inline void for_each_index(std::size_t count, std::size_t min_per_thread, F&& f) {
    const std::size_t hw = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({hw, 8, count / std::max<std::size_t>(min_per_thread, 1)});
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) f(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

struct Segment {
    EastNorth a, b;
};

struct LevelSegments {
    double elevation = 0.0;
    std::vector<Segment> segments;
    std::vector<EastNorth> vertices;
};

// Levels, intersection, splitting at level vertices and snapping, per level in
// the generator's order.
std::vector<LevelSegments> level_segments(const std::vector<TinTriangle>& triangles, double step);

// The levels of a TIN and the tolerances that depend on its extent.
struct LevelPlan {
    std::vector<double> levels;  // ascending, each rounded to 6 decimals
    double eps = 0.0;            // the dead band
    double split_tol = 0.0, end_tol = 0.0;
    // The bounds of the corners of the usable triangles they come from.
    double zmin = 0.0, zmax = 0.0, emin = 0.0, emax = 0.0, nmin = 0.0, nmax = 0.0;
};
// False when no triangle takes part or the step is not usable.
bool plan_levels(const std::vector<TinTriangle>& triangles, double step, LevelPlan& out);

// A triangle takes part when it has three corners with finite coordinates.
bool usable_triangle(const TinTriangle& t);

// The levels one triangle touches: [first, last) into plan.levels.
struct LevelRange {
    std::size_t first = 0, last = 0;
};
LevelRange triangle_levels(const TinTriangle& t, const LevelPlan& plan);

// The segments and level vertices of one level, in the order of creation.
struct LevelPieces {
    std::vector<Segment> segments;
    std::vector<EastNorth> vertices;
};
// Adds what a usable triangle contributes to one level; the result tells
// whether it added a level vertex (bit 0) and a segment (bit 1).
int intersect_level(const TinTriangle& t, double level, double eps, LevelPieces& out);

// Splitting at level vertices and snapping, for a level with vertices.
void finish_level(LevelPieces& level, double split_tol, double end_tol);

// The contour record of one level: chaining, one Chaikin iteration and the
// level vertices put back (`thick` not set).
ElevationContour level_record(double elevation, LevelPieces&& level);

// Where each level of a full generation came from, for a later update of a
// few levels: the triangles touching it, in list order, and the triangles of
// its first vertex and first segment.
struct LevelIndex {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    LevelPlan plan;
    std::vector<std::vector<std::uint32_t>> triangles;  // per level
    std::vector<std::uint32_t> first_vertex, first_segment;
};
// generate_elevation_contours with the index of its levels filled in.
std::vector<ElevationContour> generate_indexed(const std::vector<TinTriangle>& triangles, double step,
                                               LevelIndex& index);
// The same, the index only when given. The triangles are intersected in runs
// of `chunk` on several threads, the levels finished on several threads; the
// result does not depend on `chunk`.
inline constexpr std::size_t kContourChunk = 1u << 16;
std::vector<ElevationContour> generate_records(const std::vector<TinTriangle>& triangles, double step,
                                               LevelIndex* index, std::size_t chunk = kContourChunk);

// Chains of one level's segments by their 0.001 keys, forward then backward.
std::vector<Polyline> chain_segments(const std::vector<Segment>& segments);

// Projection of v onto a-b: the parameter clamped to [0, 1] and the distance.
inline void project_on_segment(const EastNorth& v, const EastNorth& a, const EastNorth& b, double& t, double& d2) {
    const double dx = b.east - a.east, dy = b.north - a.north;
    const double len2 = dx * dx + dy * dy;
    double px, py;
    if (len2 <= 1e-18) {
        t = 0.0;
        px = a.east, py = a.north;
    } else {
        t = ((v.east - a.east) * dx + (v.north - a.north) * dy) / len2;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        px = a.east + t * dx, py = a.north + t * dy;
    }
    d2 = (v.east - px) * (v.east - px) + (v.north - py) * (v.north - py);  // squared distance
}

inline bool strictly_inside(double t) { return t > 1e-6 && t < 0.999999; }

}  // namespace korvel::contour_detail
