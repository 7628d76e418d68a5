// Contour generation at interval 0.5 m on the TIN of generated hilly surveys
// (second argument: 0 spatial order, 1 random order, 2 spatial order with
// heights in decimetres, so that many points lie exactly on levels).
// With KORVEL_SURFACE_DUMP_DIR set, each survey's points and triangles are
// also written there for bench/contour_matplotlib.py, which contours the same
// triangles with matplotlib.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "surface/elevation_contours.h"
#include "surface/surface_geometry.h"
#include "surface/tin_build.h"
#include "survey_generator.h"

namespace {

// Times contour generation on a TIN prepared beforehand, so that making the points and
// triangulating them stay outside the measured loop. BM_SurfaceContours asks tin() for a survey by
// point count and order; tin() builds it on the first request, hands it to dump() and keeps it for
// further runs with the same pair. Only one survey is held at a time, so a returned reference
// lasts until tin() is called with a different pair.
struct Tin {
    korvel::PointList points;
    std::vector<korvel::TinTriangle> triangles;
};

void dump(const Tin& t, std::size_t n, int order) {
    const char* dir = std::getenv("KORVEL_SURFACE_DUMP_DIR");
    if (!dir) return;
    const char* kind = order == 1 ? "_random" : (order == 2 ? "_decimetre" : "_spatial");
    const std::string base = std::string(dir) + "/survey_" + std::to_string(n) + kind;
    // Corners are looked up by address, which relies on the triangles holding the same point
    // objects as the list. The map is filled while the points are written, so that block has to
    // come before the triangles.
    std::unordered_map<const korvel::Point*, std::int32_t> index;
    if (FILE* f = std::fopen((base + ".xyz").c_str(), "wb")) {
        for (std::size_t i = 0; i < t.points.size(); ++i) {
            // Each point is three raw doubles in the machine's byte order, with no header, so the
            // record number is the index the triangle file refers to.
            const double v[3] = {t.points[i]->east, t.points[i]->north, t.points[i]->height};
            std::fwrite(v, sizeof v, 1, f);
            index[t.points[i].get()] = static_cast<std::int32_t>(i);
        }
        std::fclose(f);
    }
    if (FILE* f = std::fopen((base + ".tri").c_str(), "wb")) {
        for (const auto& tri : t.triangles) {
            const std::int32_t v[3] = {index[tri.a.get()], index[tri.b.get()], index[tri.c.get()]};
            std::fwrite(v, sizeof v, 1, f);
        }
        std::fclose(f);
    }
}

const Tin& tin(std::size_t n, int order) {
    static std::map<std::pair<std::size_t, int>, std::unique_ptr<Tin>> cache;
    auto key = std::make_pair(n, order);
    if (!cache.count(key)) {
        // Emptied before the new survey is generated, so the old and new ones never take up memory
        // together; going back to an earlier pair builds it again.
        cache.clear();
        auto t = std::make_unique<Tin>();
        t->points = korvel::survey::generate_hilly_survey(
            n, 7, order == 1 ? korvel::survey::Order::Random : korvel::survey::Order::Spatial);
        // For example, 12.46 becomes 124.6, rounds to 125 and ends as 12.5, exactly on a level.
        if (order == 2)  // heights in decimetres: one point in five lies on a level
            for (auto& p : t->points) p->height = std::round(p->height * 10.0) / 10.0;
        auto r = korvel::build_tin_surface(t->points, {korvel::compute_convex_hull_points(t->points)}, {});
        t->triangles = std::move(r.triangles);
        dump(*t, n, order);
        cache[key] = std::move(t);
    }
    return *cache[key];
}

void BM_SurfaceContours(benchmark::State& state) {
    const Tin& t = tin(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t lines = 0, positions = 0;
    for (auto _ : state) {
        auto recs = korvel::generate_elevation_contours(t.triangles, 0.5);
        // Restarted in each iteration, so the counters give the size of one contour set and not a
        // sum that grows with the iteration count.
        lines = positions = 0;
        for (const auto& r : recs) {
            lines += r.polylines.size();
            for (const auto& l : r.polylines) positions += l.size();
        }
        benchmark::DoNotOptimize(recs.data());
    }
    state.counters["triangles"] = static_cast<double>(t.triangles.size());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["positions"] = static_cast<double>(positions);
}

}  // namespace

BENCHMARK(BM_SurfaceContours)->ArgsProduct({{10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurfaceContours)
    ->Name("BM_SurfaceContours_1M")
    ->ArgsProduct({{1000000}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
