// The TIN build against the two library calls it must make, on generated
// hilly surveys with the convex hull as the one boundary.
#include <benchmark/benchmark.h>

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
};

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

BENCHMARK(BM_SurfaceQhullBare)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurfaceCdtBare)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurfaceBuildTin)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurfaceQhullBare)
    ->Name("BM_SurfaceQhullBare_1M")
    ->Apply(large)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SurfaceCdtBare)->Name("BM_SurfaceCdtBare_1M")->Apply(large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurfaceBuildTin)
    ->Name("BM_SurfaceBuildTin_1M")
    ->Apply(large)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
