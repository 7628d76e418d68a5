// Opening a project whose boundary points all share one position with the
// loaded points (a survey whose coordinates collapsed to zero), against the
// same project with ordinary distinct positions: N points and one boundary
// through all N of them.
//
//   build/bench/korvel_bench --benchmark_filter=ProjectOpenBoundary
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace {

namespace fs = std::filesystem;

fs::path boundary_project(size_t n, bool coincident) {
    const fs::path f = fs::temp_directory_path() /
                       ("korvel_bench_boundary_" + std::string(coincident ? "c" : "o") + std::to_string(n) + ".json");
    korvel::Scene s;
    s.points.reserve(n);
    const size_t side = static_cast<size_t>(std::sqrt(static_cast<double>(n))) + 1;
    for (size_t i = 0; i < n; ++i) {
        const double north = coincident ? 0.0 : 5432100.0 + static_cast<double>(i / side) * 1.25;
        const double east = coincident ? 0.0 : 6789000.0 + static_cast<double>(i % side) * 1.5;
        s.points.push_back(korvel::make_point(std::to_string(i + 1), north, east, 100.0));
    }
    s.completed_contours.push_back(s.points);
    korvel::ProjectFileHeader h;
    h.project.project_name = "bench";
    h.project.project_folder = fs::temp_directory_path().string();
    h.timestamp = "2026-12-20 00:00:00";
    korvel::save_project_file(f, s, h);
    return f;
}

void BM_ProjectOpenBoundary(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const bool coincident = state.range(1) != 0;
    const fs::path f = boundary_project(n, coincident);
    for (auto _ : state) {
        korvel::ProjectFileData data;
        auto r = korvel::read_project_file(f, data);
        if (!r.ok() || data.scene.completed_contours.size() != 1) state.SkipWithError("the project did not read");
        benchmark::DoNotOptimize(data.scene.points.data());
    }
    state.SetLabel(coincident ? "all at (0, 0)" : "distinct positions");
    state.counters["points"] = static_cast<double>(n);
    fs::remove(f);
}
BENCHMARK(BM_ProjectOpenBoundary)
    ->ArgsProduct({{40000, 1000000}, {1, 0}})
    ->ArgNames({"n", "coincident"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
