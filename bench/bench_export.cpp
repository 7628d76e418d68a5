// Export speed: the four writers on large plans, and the bare formatting of
// the OBJ numbers as the floor the OBJ writer is measured against. The
// reference programs (python3-ezdxf, python3-reportlab, ogr2ogr) run beside
// these in bench/export_compare.sh.
//
//   build/bench/korvel_bench --benchmark_filter=Export
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "export/dxf_writer.h"
#include "export/geojson_writer.h"
#include "export/obj_writer.h"
#include "export/pdf_writer.h"
#include "export_bench_scene.h"

namespace {

namespace fs = std::filesystem;
using korvel::export_bench::grid_plan;

fs::path target(const char* name) {
    return fs::temp_directory_path() / ("korvel-bench-" + std::to_string(::getpid()) + "-" + name);
}

void report_size(benchmark::State& state, const fs::path& path) {
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    fs::remove(path);
}

// 317 x 317 = 100,489 points (POINT and two TEXTs each) and 199,712 3DFACEs.
void BM_ExportDxf_100kPoints_200kFaces(benchmark::State& state) {
    const korvel::Scene s = grid_plan(317);
    const fs::path path = target("plan.dxf");
    for (auto _ : state)
        if (!korvel::write_dxf(s, korvel::ExportOptions{}, path).empty()) state.SkipWithError("write failed");
    report_size(state, path);
}
BENCHMARK(BM_ExportDxf_100kPoints_200kFaces)->Unit(benchmark::kMillisecond)->Iterations(3);

// 184 x 184 points, 66,978 triangles: 200,934 TIN segments on the page, no labels.
void BM_ExportPdf_200kSegments(benchmark::State& state) {
    const korvel::Scene s = grid_plan(184);
    korvel::ExportOptions o;
    o.view.show_points = false;
    const fs::path path = target("plan.pdf");
    for (auto _ : state)
        if (!korvel::write_pdf(s, o, path).empty()) state.SkipWithError("write failed");
    report_size(state, path);
}
BENCHMARK(BM_ExportPdf_200kSegments)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1000 x 1000 points as Point features.
void BM_ExportGeoJson_1MPoints(benchmark::State& state) {
    const korvel::Scene s = grid_plan(1000, /*with_tin=*/false);
    const fs::path path = target("points.geojson");
    for (auto _ : state)
        if (!korvel::write_geojson(s, korvel::ExportOptions{}, path).empty()) state.SkipWithError("write failed");
    report_size(state, path);
}
BENCHMARK(BM_ExportGeoJson_1MPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1000 x 1000 vertices, 1,996,002 faces.
void BM_ExportObj_1MVertices_2MFaces(benchmark::State& state) {
    const korvel::Scene s = grid_plan(1000);
    const fs::path path = target("tin.obj");
    for (auto _ : state)
        if (!korvel::write_obj(s, korvel::ExportOptions{}, path).empty()) state.SkipWithError("write failed");
    report_size(state, path);
}
BENCHMARK(BM_ExportObj_1MVertices_2MFaces)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same vertex and face lines formatted with std::to_chars
// (shortest reals, plain integers) straight from arrays that are already
// numbered, and written to a file; no vertex numbering, no checks.
void BM_ExportObj_BareToCharsFloor(benchmark::State& state) {
    const korvel::Scene s = grid_plan(1000);
    std::vector<double> xyz;
    for (const korvel::PointRef& p : s.points) xyz.insert(xyz.end(), {p->east, p->north, p->height});
    std::vector<uint32_t> faces;
    const int side = 1000;
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            const uint32_t a = r * side + c + 1, b = a + 1, d = a + side, e = d + 1;
            faces.insert(faces.end(), {a, b, e, a, e, d});
        }
    const fs::path path = target("floor.obj");
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::string buf;
        buf.reserve(1 << 21);
        char tmp[32];
        auto flush = [&] {
            std::fwrite(buf.data(), 1, buf.size(), f);
            buf.clear();
        };
        buf += "# OBJ exported by Korvel\n";
        for (size_t i = 0; i < xyz.size(); i += 3) {
            buf += "v ";
            for (int k = 0; k < 3; ++k) {
                auto r = std::to_chars(tmp, tmp + sizeof tmp, xyz[i + k]);
                buf.append(tmp, static_cast<size_t>(r.ptr - tmp));
                buf += k < 2 ? ' ' : '\n';
            }
            if (buf.size() > (1 << 20)) flush();
        }
        for (size_t i = 0; i < faces.size(); i += 3) {
            buf += "f ";
            for (int k = 0; k < 3; ++k) {
                auto r = std::to_chars(tmp, tmp + sizeof tmp, faces[i + k]);
                buf.append(tmp, static_cast<size_t>(r.ptr - tmp));
                buf += k < 2 ? ' ' : '\n';
            }
            if (buf.size() > (1 << 20)) flush();
        }
        flush();
        std::fclose(f);
    }
    report_size(state, path);
}
BENCHMARK(BM_ExportObj_BareToCharsFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
