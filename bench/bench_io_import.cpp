// Point import speed: a 1,000,000-line points file (about 40 MB) read,
// decoded and parsed up to the Point objects.
//
//   build-io/bench/korvel_bench --benchmark_filter=Import
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "model/point_import.h"

namespace {

const std::string& points_file() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "korvel_bench_points_1m.txt").string();
        std::string text;
        text.reserve(45'000'000);
        char buf[128];
        for (int i = 0; i < 1'000'000; ++i) {
            int n = std::snprintf(buf, sizeof buf, "P%d %.3f %.3f %.3f %s\n", i, 5432100.0 + (i % 1000) * 1.137,
                                  6789000.0 + (i / 1000) * 0.913, 100.0 + (i % 777) * 0.011, (i % 5) ? "" : "fence");
            text.append(buf, static_cast<size_t>(n));
        }
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_ImportTextFile1M(benchmark::State& state) {
    const std::string& path = points_file();
    size_t bytes = std::filesystem::file_size(path);
    std::ostringstream sink;
    korvel::PointList pts;
    for (auto _ : state) {
        state.PauseTiming();
        pts.clear();  // freeing the previous result is not part of the import
        state.ResumeTiming();
        auto text = korvel::read_point_text_file(path);
        pts = korvel::parse_points_from_text(*text, sink);
        if (pts.size() != 1'000'000) state.SkipWithError("wrong point count");
        benchmark::DoNotOptimize(pts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ImportTextFile1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the three numbers of every line read with from_chars alone.
void BM_ImportBareFromChars1M(benchmark::State& state) {
    auto text = korvel::read_file_bytes(points_file());
    for (auto _ : state) {
        double sum = 0;
        const char* p = text->data();
        const char* end = p + text->size();
        while (p < end) {
            while (p < end && *p != ' ') ++p;  // name
            for (int k = 0; k < 3; ++k) {
                ++p;
                double v;
                auto r = std::from_chars(p, end, v);
                p = r.ptr;
                sum += v;
            }
            while (p < end && *p != '\n') ++p;
            ++p;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ImportBareFromChars1M)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
