// Export speed: the four writers on large plans, and the bare formatting of
// the OBJ numbers as the floor the OBJ writer is measured against. The
// reference programs (python3-ezdxf, python3-reportlab, ogr2ogr) run beside
// these in bench/export_compare.sh.
//
//   build/bench/korvel_bench --benchmark_filter=Export
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <unordered_map>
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

// A real as the OBJ writer writes it, with std::to_chars alone: the shortest
// round-trip text, fixed with a fraction from 1e-4 up to 1e16, with an
// exponent outside (100.0, 0.25, 1e-05, 1e+16).
char* floor_real(char* p, double v) {
    const double a = std::fabs(v);
    if ((a >= 1e-4 && a < 1e16) || a == 0.0) {
        char* end = std::to_chars(p, p + 40, v, std::chars_format::fixed).ptr;
        if (!std::memchr(p, '.', static_cast<size_t>(end - p))) *end++ = '.', *end++ = '0';
        return end;
    }
    return std::to_chars(p, p + 40, v, std::chars_format::scientific).ptr;
}

// The floor: the same vertex and face lines formatted with std::to_chars
// straight from arrays that are already numbered, and written to a file; no
// vertex numbering, no checks. Its file is compared with the writer's: the
// same bytes.
void BM_ExportObj_BareToCharsFloor(benchmark::State& state) {
    const korvel::Scene s = grid_plan(1000);
    // Numbered beforehand, as the writer numbers them: in order of first use.
    std::unordered_map<const korvel::Point*, uint32_t> number;
    std::vector<double> xyz;
    std::vector<uint32_t> faces;
    for (const korvel::TinTriangle& t : s.tin_triangles)
        for (const korvel::Point* p : {t.a.get(), t.b.get(), t.c.get()}) {
            auto [it, fresh] = number.try_emplace(p, static_cast<uint32_t>(number.size() + 1));
            if (fresh) xyz.insert(xyz.end(), {p->east, p->north, p->height});
            faces.push_back(it->second);
        }
    const fs::path path = target("floor.obj");
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::string buf;
        buf.resize((1 << 20) + 4096);
        char* const start = buf.data();
        char* c = start;
        auto flush = [&] {
            std::fwrite(start, 1, static_cast<size_t>(c - start), f);
            c = start;
        };
        static const char kComment[] = "# OBJ exported by Korvel\n";
        c = std::copy(kComment, kComment + sizeof kComment - 1, c);
        for (size_t i = 0; i < xyz.size(); i += 3) {
            *c++ = 'v';
            for (int k = 0; k < 3; ++k) {
                *c++ = ' ';
                c = floor_real(c, xyz[i + k]);
            }
            *c++ = '\n';
            if (c - start > (1 << 20)) flush();
        }
        for (size_t i = 0; i < faces.size(); i += 3) {
            *c++ = 'f';
            for (int k = 0; k < 3; ++k) {
                *c++ = ' ';
                c = std::to_chars(c, c + 12, faces[i + k]).ptr;
            }
            *c++ = '\n';
            if (c - start > (1 << 20)) flush();
        }
        flush();
        std::fclose(f);
    }
    const fs::path writer = target("writer.obj");
    if (!korvel::write_obj(s, korvel::ExportOptions{}, writer).empty()) state.SkipWithError("write failed");
    std::ifstream a(path, std::ios::binary), b(writer, std::ios::binary);
    const std::string fa{std::istreambuf_iterator<char>(a), {}}, fb{std::istreambuf_iterator<char>(b), {}};
    if (fa != fb) state.SkipWithError("the floor's file differs from the writer's");
    fs::remove(writer);
    report_size(state, path);
}
BENCHMARK(BM_ExportObj_BareToCharsFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
