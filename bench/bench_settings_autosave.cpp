// The autosave runs on the GUI thread: how long the window freezes for a
// project of N points (document text and the written file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "app/autosave_file.h"

namespace {

korvel::PointList make_points(size_t n) {
    // A constant seed, so repeated runs of one build get the same points. The draws are arguments
    // of a single call, whose order of evaluation C++ leaves open, so another compiler may assign
    // them differently.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coord(0.0, 1000.0), height(100.0, 200.0);
    korvel::PointList points;
    points.reserve(n);
    // Points 1, 11, 21 and so on carry a Cyrillic annotation, so the written text is not ASCII
    // alone.
    for (size_t i = 0; i < n; ++i)
        points.push_back(korvel::make_point(std::to_string(i + 1), 5400000.0 + coord(rng), 7400000.0 + coord(rng),
                                            height(rng), i % 10 == 0 ? "угол забора" : ""));
    return points;
}

// Keeps only the address of the list, so the points must outlive the content; do not pass a
// temporary.
korvel::AutosaveContent content_for(const korvel::PointList& points) {
    korvel::AutosaveContent c;
    c.name = "bench";
    c.folder = "/tmp";
    c.survey_scale = "500";
    c.contour_height = "0.5";
    c.thick_contour_step = "2.5";
    c.points = &points;
    c.settings = {"AutoSave", 10, 15, "Русский"};
    c.created = "2025-09-07T14:03:05.123456";
    return c;
}

void BM_AutosaveWrite(benchmark::State& state) {
    const auto points = make_points(static_cast<size_t>(state.range(0)));
    const auto content = content_for(points);
    const auto folder = std::filesystem::temp_directory_path() / "korvel_bench_autosave";
    size_t bytes = 0;
    for (auto _ : state) {
        std::string error = korvel::write_autosave(folder, content);
        if (!error.empty()) state.SkipWithError(error.c_str());
        // Every pass writes the same content, so the last size stands for all of them in the
        // throughput below.
        bytes = std::filesystem::file_size(korvel::autosave_file_path(folder, content.name));
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutosaveWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
