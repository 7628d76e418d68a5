// Picking the interior TIN edge under a click on the TIN of a generated
// survey of 100,000 points (about 200,000 triangles) at 1920 x 1080: the
// index of the edges against the scan of every edge, and building the index.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "canvas/view_transform.h"
#include "surface/edge_picking.h"
#include "surface/surface_geometry.h"
#include "surface/tin_build.h"
#include "survey_generator.h"

namespace {

// Compares two ways of finding the edge under a click, and measures what the index costs to build,
// on one TIN shared by the three benchmarks. pick_survey() makes the points, triangles, view and
// clicks at its first call and keeps them until the program ends, outside the timed loops. Both
// picking benchmarks step through the same clicks in the same order, so their times can be set
// side by side.
struct PickSurvey {
    korvel::PointList points;
    std::vector<korvel::TinTriangle> triangles;
    std::unique_ptr<korvel::ViewTransform> view;
    std::vector<std::pair<double, double>> clicks;
};

const PickSurvey& pick_survey() {
    static const std::unique_ptr<PickSurvey> s = [] {
        auto made = std::make_unique<PickSurvey>();
        made->points = korvel::survey::generate_hilly_survey(100000, 7);
        const std::vector<korvel::Boundary> rings = {korvel::compute_convex_hull_points(made->points)};
        made->triangles = korvel::build_tin_surface(made->points, rings, {}).triangles;
        made->view = std::make_unique<korvel::ViewTransform>(
            *korvel::ViewTransform::of_points(made->points, 1920, 1080, {1.0, 0.0, 0.0}));
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> x(100, 1820), y(60, 1020);
        // Rounded to whole pixels, as 512.7 to 513; the fixed seed repeats the same 256 clicks in
        // each run, and the ranges keep them at least 100 pixels from the sides and 60 from the
        // top and bottom.
        for (int i = 0; i < 256; ++i) made->clicks.emplace_back(std::round(x(rng)), std::round(y(rng)));
        return made;
    }();
    return *s;
}

void counters(benchmark::State& state, const PickSurvey& s) {
    state.counters["triangles"] = static_cast<double>(s.triangles.size());
}

void BM_EdgePickIndexed(benchmark::State& state) {
    const PickSurvey& s = pick_survey();
    const korvel::TinEdgeIndex index(s.triangles);
    std::size_t i = 0;
    for (auto _ : state) {
        // The clicks are reused in a circle: iteration 256 takes click 0 again.
        const auto& [x, y] = s.clicks[i++ % s.clicks.size()];
        // As the canvas does it: the index is checked against the TIN first.
        bool fresh = index.matches(s.triangles);
        benchmark::DoNotOptimize(fresh);
        benchmark::DoNotOptimize(index.pick(s.triangles, *s.view, x, y));
    }
    counters(state, s);
}
BENCHMARK(BM_EdgePickIndexed)->Unit(benchmark::kMillisecond);

void BM_EdgePickScan(benchmark::State& state) {
    const PickSurvey& s = pick_survey();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = s.clicks[i++ % s.clicks.size()];
        benchmark::DoNotOptimize(korvel::pick_shared_edge_scan(s.triangles, *s.view, x, y));
    }
    counters(state, s);
}
BENCHMARK(BM_EdgePickScan)->Unit(benchmark::kMillisecond);

void BM_EdgeIndexBuild(benchmark::State& state) {
    const PickSurvey& s = pick_survey();
    // The index is a temporary, so the measured time covers freeing it as well as building it.
    for (auto _ : state) benchmark::DoNotOptimize(korvel::TinEdgeIndex(s.triangles));
    // The indexes of the loop are already gone, so one more is built, untimed, to read its size.
    state.counters["bytes"] = static_cast<double>(korvel::TinEdgeIndex(s.triangles).held_bytes());
    counters(state, s);
}
BENCHMARK(BM_EdgeIndexBuild)->Unit(benchmark::kMillisecond);

}  // namespace
