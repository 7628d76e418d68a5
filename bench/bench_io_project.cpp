// Project file speed: streaming write and read of a project with 1,000,000
// points and about 2,000,000 triangles, and save + open of 100,000 points
// with their TIN. Throughput counts the bytes of the file.
//
//   build-io/bench/korvel_bench --benchmark_filter=Project
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "model/file_replace.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "surface/surface_geometry.h"
#include "survey_generator.h"

namespace {

namespace fs = std::filesystem;

// A side x side grid of points, two triangles per cell, a boundary around it
// and a few contour lines.
korvel::Scene grid_scene(int side) {
    korvel::Scene s;
    // The cast comes before the multiplication so that the product is computed in size_t.
    s.points.reserve(static_cast<size_t>(side) * side);
    // Row by row, so point (r, c) lies at index r * side + c, which the lookup below depends on,
    // and is named one higher. With side 1000, r = 2 and c = 3 give index 2003, name "2004", north
    // 5432102.5, east 6789004.5 and height 100.299.
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            s.points.push_back(korvel::make_point(std::to_string(r * side + c + 1), 5432100.0 + r * 1.25,
                                                  6789000.0 + c * 1.5, 100.0 + ((r * 7 + c * 3) % 1000) * 0.013));
    // Returns a copy of the list's pointer, so the triangles and the boundary refer to the same
    // Point objects as s.points.
    auto at = [&](int r, int c) { return s.points[static_cast<size_t>(r) * side + c]; };
    // Side 1000 gives 999 * 999 * 2 = 1,996,002, the count BM_ProjectRead1M checks for.
    s.tin_triangles.reserve(static_cast<size_t>(side - 1) * (side - 1) * 2);
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            // Both triangles of a cell share the diagonal from (r, c) to (r + 1, c + 1) and run
            // counterclockwise with east to the right and north up.
            s.tin_triangles.push_back({at(r, c), at(r, c + 1), at(r + 1, c + 1)});
            s.tin_triangles.push_back({at(r, c), at(r + 1, c + 1), at(r + 1, c)});
        }
    // Only the four corners, in order round the grid; the first is not repeated at the end.
    s.completed_contours.push_back({at(0, 0), at(0, side - 1), at(side - 1, side - 1), at(side - 1, 0)});
    // These lines do not follow the heights of the grid: each runs straight along one northing
    // with `side` vertices, 10 apart. Their levels are 100 to 109, and the flag is set for 100 and
    // 105.
    for (int k = 0; k < 10; ++k) {
        korvel::ElevationContour c{100.0 + k, {}, k % 5 == 0};
        c.polylines.push_back({});
        // A polyline vertex takes east first, the reverse of make_point, which takes north first.
        for (int i = 0; i < side; ++i) c.polylines.back().push_back({6789000.0 + i * 1.5, 5432100.0 + k * 10.0});
        s.elevation_contours.push_back(std::move(c));
    }
    return s;
}

// The timestamp is a constant, so repeated saves of one scene get the same header.
korvel::ProjectFileHeader header() {
    korvel::ProjectFileHeader h;
    h.project.project_name = "bench";
    h.project.project_folder = fs::temp_directory_path().string();
    h.timestamp = "2026-12-20 00:00:00";
    return h;
}

// Built at the first call and kept until the process ends. The benchmarks call it before their
// timed loop, so the building is not measured, and a filtered run that does not need it does not
// pay for it.
const korvel::Scene& big_scene() {
    static const korvel::Scene s = grid_scene(1000);  // 1,000,000 points, 1,996,002 triangles
    return s;
}

// Saved once, at the first call, which also builds big_scene(). Both the read and the write floor
// use this file, so neither may remove it.
const fs::path& big_file() {
    static const fs::path p = [] {
        fs::path f = fs::temp_directory_path() / "korvel_bench_project_1m.json";
        korvel::save_project_file(f, big_scene(), header());
        return f;
    }();
    return p;
}

// On Linux ru_maxrss is in kilobytes, hence the 1024. It is the highest value of the whole process
// so far and never falls, so it includes the scenes held in memory and whatever ran earlier; run
// one benchmark alone for a figure of its own.
void report_memory(benchmark::State& state) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void BM_ProjectWrite1M(benchmark::State& state) {
    const korvel::Scene& s = big_scene();
    const fs::path f = fs::temp_directory_path() / "korvel_bench_project_write.json";
    for (auto _ : state) {
        std::string err = korvel::save_project_file(f, s, header());
        if (!err.empty()) state.SkipWithError(err.c_str());
    }
    // Each pass replaces the file with the same content, so the final size times the iterations is
    // the total. The size has to be taken before the file is removed.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f)));
    state.counters["file_MB"] = static_cast<double>(fs::file_size(f)) / 1e6;
    report_memory(state);
    fs::remove(f);
}
// Wall-clock time, because CPU time would leave out the waits for the disk.
BENCHMARK(BM_ProjectWrite1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The write's floor: as many bytes as that file, from memory (its first
// 16 MB over and over), through the same temporary file and rename as a
// save. The kernel's side of the write (page cache) is all it measures.
void BM_ProjectWriteFloor1M(benchmark::State& state) {
    const fs::path& src = big_file();
    const size_t size = fs::file_size(src);
    std::string block(size_t{16} << 20, '\0');
    {
        std::FILE* in = std::fopen(src.c_str(), "rb");
        // The block shrinks to what was really read, so a file under 16 MB is repeated whole,
        // without the zero bytes the string was filled with.
        block.resize(std::fread(block.data(), 1, block.size(), in));
        std::fclose(in);
    }
    const fs::path f = fs::temp_directory_path() / "korvel_bench_project_write_floor.json";
    for (auto _ : state) {
        std::string err = korvel::replace_file(f, [&](std::FILE* out) {
            // The last piece is cut to fit. For 40,000,000 bytes the loop writes 16,777,216 twice
            // and then 6,445,568, so the output has exactly the size of the source file.
            for (size_t done = 0; done < size; done += block.size())
                std::fwrite(block.data(), 1, std::min(block.size(), size - done), out);
        });
        if (!err.empty()) state.SkipWithError(err.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f)));
    fs::remove(f);
}
BENCHMARK(BM_ProjectWriteFloor1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ProjectRead1M(benchmark::State& state) {
    const fs::path& f = big_file();
    for (auto _ : state) {
        // A fresh result for each pass; it is destroyed at the end of the loop body, so freeing
        // the points and triangles is part of the measured time.
        korvel::ProjectFileData d;
        auto r = korvel::read_project_file(f, d);
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        // Tied to the side of 1000 in big_scene(); change both together.
        if (d.scene.tin_triangles.size() != 1'996'002) state.SkipWithError("wrong triangle count");
        benchmark::DoNotOptimize(d.scene.points.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f)));
    report_memory(state);
}
BENCHMARK(BM_ProjectRead1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The 1M-point hilly survey (spatial order) with its convex hull as the one
// boundary and no TIN: the points and the matching of the hull's points.
// The file stays in the temporary folder for bench/project_compare.sh.
const fs::path& points_hull_file() {
    // The scene is local to this initializer and is freed once saved, so only the file remains. If
    // the file is made in the same process, its building still counts in the peak memory reported
    // later.
    static const fs::path p = [] {
        korvel::Scene s;
        s.points = korvel::survey::generate_hilly_survey(1'000'000, 7, korvel::survey::Order::Spatial);
        s.completed_contours.push_back(korvel::compute_convex_hull_points(s.points));
        fs::path f = fs::temp_directory_path() / "korvel_bench_project_points_hull_1m.json";
        korvel::save_project_file(f, s, header());
        return f;
    }();
    return p;
}

void BM_ProjectReadPointsHull1M(benchmark::State& state) {
    const fs::path& f = points_hull_file();
    for (auto _ : state) {
        korvel::ProjectFileData d;
        auto r = korvel::read_project_file(f, d);
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        // The hull is the only boundary saved, so any other count means it was lost or split on
        // reading.
        if (d.scene.completed_contours.size() != 1) state.SkipWithError("no boundary");
        benchmark::DoNotOptimize(d.scene.points.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f)));
    report_memory(state);
}
BENCHMARK(BM_ProjectReadPointsHull1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ProjectSaveOpen100k(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count, and the grid should not be rebuilt for each call.
    static const korvel::Scene s = grid_scene(317);  // 100,489 points, ~200,000 triangles
    const fs::path f = fs::temp_directory_path() / "korvel_bench_project_100k.json";
    for (auto _ : state) {
        std::string err = korvel::save_project_file(f, s, header());
        korvel::ProjectFileData d;
        auto r = korvel::read_project_file(f, d);
        korvel::Scene o;
        korvel::ProjectState ps;
        // Moves the data into an empty scene, the last part of opening a project. After this line
        // d must not be used; the result is looked at through o.
        korvel::apply_project_file_data(std::move(d), o, ps);
        if (!err.empty() || !r.ok()) state.SkipWithError("save or open failed");
        benchmark::DoNotOptimize(o.points.data());
    }
    // Only the size is reported, not a throughput, since one pass both writes and reads the file.
    state.counters["file_MB"] = static_cast<double>(fs::file_size(f)) / 1e6;
    fs::remove(f);
}
BENCHMARK(BM_ProjectSaveOpen100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The saving half of BM_ProjectSaveOpen100k on an equal grid, to show how its time divides.
void BM_ProjectSave100k(benchmark::State& state) {
    static const korvel::Scene s = grid_scene(317);
    const fs::path f = fs::temp_directory_path() / "korvel_bench_project_100k_save.json";
    for (auto _ : state) korvel::save_project_file(f, s, header());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f)));
    fs::remove(f);
}
BENCHMARK(BM_ProjectSave100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading half alone: apply_project_file_data is not called here, so this and the save do not
// quite add up to BM_ProjectSaveOpen100k.
void BM_ProjectOpen100k(benchmark::State& state) {
    static const korvel::Scene s = grid_scene(317);
    const fs::path f = fs::temp_directory_path() / "korvel_bench_project_100k_open.json";
    // Saved before the loop, so the write is not timed. The file is removed at the end, and a
    // further call of this function writes it again.
    korvel::save_project_file(f, s, header());
    for (auto _ : state) {
        korvel::ProjectFileData d;
        korvel::read_project_file(f, d);
        benchmark::DoNotOptimize(d.scene.points.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f)));
    fs::remove(f);
}
BENCHMARK(BM_ProjectOpen100k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
