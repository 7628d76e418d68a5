// Cut and fill of the TIN of a generated hilly survey against a level
// halfway up its heights: the whole TIN and the hull boundary, beside a bare
// single-threaded pass that sums the signed volume of every triangle (the
// floor: it reads the same corners and does the least arithmetic).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "surface/surface_geometry.h"
#include "surface/tin_build.h"
#include "surface/tin_volume.h"
#include "survey_generator.h"

namespace {

struct VolumeSurvey {
    korvel::PointList points;
    korvel::Boundary hull;
    std::vector<korvel::TinTriangle> triangles;
    double level = 0;
};

const VolumeSurvey& survey(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<VolumeSurvey>> made;
    auto& s = made[n];
    if (!s) {
        s = std::make_unique<VolumeSurvey>();
        s->points = korvel::survey::generate_hilly_survey(n, 7);
        s->hull = korvel::compute_convex_hull_points(s->points);
        s->triangles = korvel::build_tin_surface(s->points, {s->hull}, {}).triangles;
        double lo = 1e300, hi = -1e300;
        for (const auto& p : s->points) lo = std::min(lo, p->height), hi = std::max(hi, p->height);
        s->level = 0.5 * (lo + hi);
    }
    return *s;
}

void report(benchmark::State& state, const VolumeSurvey& s) {
    state.counters["triangles"] = static_cast<double>(s.triangles.size());
}

void BM_TinVolume(benchmark::State& state) {
    const VolumeSurvey& s = survey(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(korvel::tin_volume(s.triangles, s.level));
    report(state, s);
}

void BM_TinVolumeInBoundary(benchmark::State& state) {
    const VolumeSurvey& s = survey(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(korvel::tin_volume(s.triangles, s.level, &s.hull));
    report(state, s);
}

void BM_TinSignedVolumeFloor(benchmark::State& state) {
    const VolumeSurvey& s = survey(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        for (const auto& t : s.triangles) {
            const double area = 0.5 * std::fabs((t.b->east - t.a->east) * (t.c->north - t.a->north) -
                                                (t.c->east - t.a->east) * (t.b->north - t.a->north));
            sum += area * ((t.a->height + t.b->height + t.c->height) / 3.0 - s.level);
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, s);
}

BENCHMARK(BM_TinVolume)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TinVolumeInBoundary)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TinSignedVolumeFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
