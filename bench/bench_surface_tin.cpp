// The TIN build against the two library calls it must make, on generated
// hilly surveys with the convex hull as the one boundary: each call bare (in
// list order), Qhull as the build calls it (Hilbert order, on a thread of its
// own beside the boundary work), its two steps, the whole constrained
// triangulation of the boundary and the triangle list the build ends with.
// The build's CPU column is its own thread: the boundary work and that list.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/hilbert_sort.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <map>
#include <memory>

#include "surface/surface_geometry.h"
#include "surface/tin_build.h"
#include "survey_generator.h"

namespace {

struct Survey {
    korvel::PointList points;
    korvel::Boundary ring;
    std::vector<korvel::EastNorth> vertices;  // distinct positions
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ring_segments;
    std::vector<double> relative_xy;
    std::vector<korvel::EastNorth> positions;  // of every point, in list order, as the build takes them
};

using HilbertPoint = CGAL::Exact_predicates_inexact_constructions_kernel::Point_2;

// The positions relative to the middle of their extent in Hilbert order, as
// the build's Qhull call sorts them.
std::vector<HilbertPoint> hilbert_sorted(const std::vector<korvel::EastNorth>& positions) {
    std::vector<HilbertPoint> relative;
    relative.reserve(positions.size());
    double e0 = positions[0].east, e1 = e0, n0 = positions[0].north, n1 = n0;
    for (const auto& p : positions) {
        e0 = std::min(e0, p.east), e1 = std::max(e1, p.east);
        n0 = std::min(n0, p.north), n1 = std::max(n1, p.north);
    }
    const double oe = std::round((e0 + e1) / 2), on = std::round((n0 + n1) / 2);
    for (const auto& p : positions) relative.emplace_back(p.east - oe, p.north - on);
    CGAL::hilbert_sort(relative.begin(), relative.end());
    return relative;
}

const Survey& survey(std::size_t n, korvel::survey::Order order) {
    static std::map<std::pair<std::size_t, int>, std::unique_ptr<Survey>> cache;
    auto& slot = cache[{n, static_cast<int>(order)}];
    if (!slot) {
        cache.clear();  // keep one survey in memory at a time
        auto s = std::make_unique<Survey>();
        s->points = korvel::survey::generate_hilly_survey(n, 7, order);
        s->ring = korvel::compute_convex_hull_points(s->points);
        std::map<std::pair<double, double>, std::uint32_t> seen;
        std::map<const korvel::Point*, std::uint32_t> local;
        for (const auto& p : s->points) {
            auto [it, added] = seen.emplace(std::make_pair(p->east, p->north), s->vertices.size());
            if (added) s->vertices.push_back({p->east, p->north});
            local[p.get()] = it->second;
        }
        for (std::size_t i = 0; i < s->ring.size(); ++i)
            s->ring_segments.emplace_back(local[s->ring[i].get()], local[s->ring[(i + 1) % s->ring.size()].get()]);
        double oe = std::round(s->vertices[0].east), on = std::round(s->vertices[0].north);
        for (const auto& p : s->points) s->relative_xy.push_back(p->east - oe), s->relative_xy.push_back(p->north - on);
        for (const auto& p : s->points) s->positions.push_back({p->east, p->north});
        cache[{n, static_cast<int>(order)}] = std::move(s);
        return *cache[{n, static_cast<int>(order)}];
    }
    return *slot;
}

korvel::survey::Order order_of(const benchmark::State& state) {
    return state.range(1) ? korvel::survey::Order::Random : korvel::survey::Order::Spatial;
}

void BM_SurfaceQhullBare(benchmark::State& state) {
    const Survey& s = survey(static_cast<std::size_t>(state.range(0)), order_of(state));
    std::size_t triangles = 0;
    for (auto _ : state) {
        std::vector<double> xy = s.relative_xy;
        std::string error = korvel::qhull_delaunay_bare(xy, &triangles);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_SurfaceCdtBare(benchmark::State& state) {
    const Survey& s = survey(static_cast<std::size_t>(state.range(0)), order_of(state));
    std::size_t faces = 0;
    for (auto _ : state) faces = korvel::constrained_triangulation_bare(s.vertices, s.ring_segments);
    state.counters["faces"] = static_cast<double>(faces);
}

// Qhull as the build calls it: the Hilbert sort and Qhull, on a thread of
// its own with a copy of the positions.
void BM_SurfaceQhullAsBuilt(benchmark::State& state) {
    const Survey& s = survey(static_cast<std::size_t>(state.range(0)), order_of(state));
    for (auto _ : state) {
        auto run = std::async(std::launch::async, [copy = s.positions]() { return korvel::qhull_delaunay(copy); });
        const std::string error = run.get();
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
}

// The two steps of that call: the Hilbert sort alone, and Qhull on points
// already in Hilbert order.
void BM_SurfaceHilbertSort(benchmark::State& state) {
    const Survey& s = survey(static_cast<std::size_t>(state.range(0)), order_of(state));
    for (auto _ : state) benchmark::DoNotOptimize(hilbert_sorted(s.positions).data());
}

void BM_SurfaceQhullHilbertBare(benchmark::State& state) {
    const Survey& s = survey(static_cast<std::size_t>(state.range(0)), order_of(state));
    std::vector<double> sorted_xy;
    for (const HilbertPoint& p : hilbert_sorted(s.positions)) sorted_xy.push_back(p.x()), sorted_xy.push_back(p.y());
    for (auto _ : state) {
        std::vector<double> xy = sorted_xy;
        std::string error = korvel::qhull_delaunay_bare(xy);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
}

// The whole constrained triangulation of the boundary: the library's
// insertion, the removal of the outside and the triangle list.
void BM_SurfaceCdt(benchmark::State& state) {
    const Survey& s = survey(static_cast<std::size_t>(state.range(0)), order_of(state));
    std::size_t triangles = 0;
    for (auto _ : state) {
        korvel::ConstrainedTriangulation cdt = korvel::constrained_triangulation(s.vertices, s.ring_segments);
        if (!cdt.ok) state.SkipWithError(cdt.error.c_str());
        triangles = cdt.triangles.size();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

// The build's last step after both triangulations: the boundary's
// triangles as sorted triples of list indices, then the triangle list of
// the scene's points (three shared references each).
void BM_SurfaceTriangleList(benchmark::State& state) {
    const Survey& s = survey(static_cast<std::size_t>(state.range(0)), order_of(state));
    const korvel::ConstrainedTriangulation cdt = korvel::constrained_triangulation(s.vertices, s.ring_segments);
    std::vector<std::size_t> scene_index(s.vertices.size(), 0);  // the first point at each position
    {
        std::vector<bool> seen(s.vertices.size(), false);
        std::map<std::pair<double, double>, std::uint32_t> local;
        for (std::uint32_t k = 0; k < s.vertices.size(); ++k) local[{s.vertices[k].east, s.vertices[k].north}] = k;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const std::uint32_t k = local[{s.points[i]->east, s.points[i]->north}];
            if (!seen[k]) seen[k] = true, scene_index[k] = i;
        }
    }
    for (auto _ : state) {
        std::vector<std::array<std::size_t, 3>> triples;
        for (const auto& t : cdt.triangles) {
            std::array<std::size_t, 3> x = {scene_index[t[0]], scene_index[t[1]], scene_index[t[2]]};
            std::sort(x.begin(), x.end());
            triples.push_back(x);
        }
        std::vector<korvel::TinTriangle> triangles;
        triangles.reserve(triples.size());
        for (const auto& x : triples) triangles.push_back({s.points[x[0]], s.points[x[1]], s.points[x[2]]});
        benchmark::DoNotOptimize(triangles.data());
    }
}

void BM_SurfaceBuildTin(benchmark::State& state) {
    const Survey& s = survey(static_cast<std::size_t>(state.range(0)), order_of(state));
    const std::vector<korvel::Boundary> boundaries{s.ring};
    std::size_t triangles = 0;
    for (auto _ : state) {
        korvel::TinBuildResult r = korvel::build_tin_surface(s.points, boundaries, {});
        if (r.status != korvel::TinBuildResult::Status::Built) state.SkipWithError(r.error.c_str());
        triangles = r.triangles.size();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

// Arguments: points, order (0 spatial, 1 random). The three run back to back
// per size so that they share one survey.
void sizes(benchmark::internal::Benchmark* b) {
    for (int order : {0, 1}) {
        b->Args({10000, order});
        b->Args({100000, order});
    }
}
void large(benchmark::internal::Benchmark* b) {
    for (int order : {0, 1}) b->Args({1000000, order});
    b->Iterations(1);
}

}  // namespace

// The cases of one size run back to back and share its survey: the 10k and
// 100k surveys first, then the 1M ones.
#define KORVEL_TIN_CASE(fn) BENCHMARK(fn)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()
#define KORVEL_TIN_CASE_1M(fn) \
    BENCHMARK(fn)->Name(#fn "_1M")->Apply(large)->Unit(benchmark::kMillisecond)->UseRealTime()

KORVEL_TIN_CASE(BM_SurfaceQhullBare);
KORVEL_TIN_CASE(BM_SurfaceCdtBare);
KORVEL_TIN_CASE(BM_SurfaceQhullAsBuilt);
KORVEL_TIN_CASE(BM_SurfaceHilbertSort);
KORVEL_TIN_CASE(BM_SurfaceQhullHilbertBare);
KORVEL_TIN_CASE(BM_SurfaceCdt);
KORVEL_TIN_CASE(BM_SurfaceTriangleList);
KORVEL_TIN_CASE(BM_SurfaceBuildTin);
KORVEL_TIN_CASE_1M(BM_SurfaceQhullBare);
KORVEL_TIN_CASE_1M(BM_SurfaceCdtBare);
KORVEL_TIN_CASE_1M(BM_SurfaceQhullAsBuilt);
KORVEL_TIN_CASE_1M(BM_SurfaceHilbertSort);
KORVEL_TIN_CASE_1M(BM_SurfaceQhullHilbertBare);
KORVEL_TIN_CASE_1M(BM_SurfaceCdt);
KORVEL_TIN_CASE_1M(BM_SurfaceTriangleList);
KORVEL_TIN_CASE_1M(BM_SurfaceBuildTin);
