// Point import speed: a 1,000,000-line points file (about 40 MB) read,
// decoded and parsed up to the Point objects; beside it the same points as a
// PENZD file with semicolons and decimal commas read by the import with a
// chosen column order.
//
//   build/bench/korvel_bench --benchmark_filter=Import
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "model/io/column_import.h"
#include "model/point_import.h"

namespace {

// The survey, written as `name north east height [annotation]` lines, or
// with `penzd` as PENZD rows under a header: semicolons, decimal commas and
// an empty last field where there is no annotation.
std::string write_points_file(const char* file_name, bool penzd) {
    std::string p = (std::filesystem::temp_directory_path() / file_name).string();
    std::string text;
    text.reserve(45'000'000);
    if (penzd) text += "Name;East;North;Height;Code\n";
    char buf[128];
    for (int i = 0; i < 1'000'000; ++i) {
        const double north = 5432100.0 + (i % 1000) * 1.137, east = 6789000.0 + (i / 1000) * 0.913;
        const double height = 100.0 + (i % 777) * 0.011;
        const char* annotation = (i % 5) ? "" : "fence";
        int n = penzd ? std::snprintf(buf, sizeof buf, "P%d;%.3f;%.3f;%.3f;%s\n", i, east, north, height, annotation)
                      : std::snprintf(buf, sizeof buf, "P%d %.3f %.3f %.3f %s\n", i, north, east, height, annotation);
        if (penzd)
            for (int k = 0; k < n; ++k)
                if (buf[k] == '.') buf[k] = ',';
        text.append(buf, static_cast<size_t>(n));
    }
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p;
}

const std::string& points_file() {
    static const std::string path = write_points_file("korvel_bench_points_1m.txt", false);
    return path;
}

const std::string& penzd_file() {
    static const std::string path = write_points_file("korvel_bench_points_1m_penzd.csv", true);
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

// The same points through the import with a chosen column order, as the
// editor's OK and korvel-batch run it: read, decode, every row read, the
// unnamed rows named (none here).
void BM_ImportColumnsPenzdDecimalComma1M(benchmark::State& state) {
    const std::string& path = penzd_file();
    size_t bytes = std::filesystem::file_size(path);
    korvel::ColumnImportOptions o;
    o.columns = "PENZD";
    o.decimal_comma = true;
    o.skip_lines = 1;
    korvel::PointList pts;
    for (auto _ : state) {
        state.PauseTiming();
        pts.clear();
        state.ResumeTiming();
        auto raw = korvel::read_file_bytes(path);
        const std::string text = korvel::decode_column_file(std::move(*raw), o.encoding);
        korvel::ColumnImportResult r = korvel::read_point_columns(text, o, {50, 10});
        korvel::assign_free_names({}, r.points);
        pts = std::move(r.points);
        if (pts.size() != 1'000'000 || r.bad_rows) state.SkipWithError("wrong point count");
        benchmark::DoNotOptimize(pts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ImportColumnsPenzdDecimalComma1M)->Unit(benchmark::kMillisecond)->UseRealTime();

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
