// The plan printed to scale and the contour labels on a generated survey of
// 100,000 points with its TIN and contours (interval 0.5 m, index step 5 m):
// placing the labels; the sheets at 1:500 on A4 (88 sheets) and A1 beside
// the one-page PDF export of the same plan; the DXF drawing with and
// without its labels.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "export/dxf_writer.h"
#include "export/pdf_writer.h"
#include "export/plan_sheet_writer.h"
#include "surface/contour_label_cache.h"
#include "surface/contour_labels.h"
#include "surface/elevation_contours.h"
#include "surface/surface_geometry.h"
#include "surface/tin_build.h"
#include "survey_generator.h"

namespace {

using namespace korvel;

struct Plan {
    Scene scene;
    ProjectState project;
    ExportOptions options;
};

const Plan& plan() {
    static std::unique_ptr<Plan> p;
    if (p) return *p;
    p = std::make_unique<Plan>();
    Scene& s = p->scene;
    s.points = survey::generate_hilly_survey(100000, 7);
    s.completed_contours = {compute_convex_hull_points(s.points)};
    s.tin_triangles = build_tin_surface(s.points, s.completed_contours, {}).triangles;
    p->project.survey_scale = "500";
    regenerate_elevation_contours(s, p->project, ContourRegeneration::WithFallbacks);
    p->options.survey_scale = "500";
    p->options.project_name = "bench";
    return *p;
}

std::filesystem::path target(const char* name) { return std::filesystem::temp_directory_path() / name; }

void BM_PlaceContourLabels_100kPoints(benchmark::State& state) {
    const Plan& p = plan();
    std::size_t n = 0;
    for (auto _ : state) n = place_contour_labels(p.scene, contour_label_settings(p.project)).labels.size();
    state.counters["labels"] = static_cast<double>(n);
}

// What the canvas pays at a repaint of its cached layers to learn that the
// labels it has are still those of the plan.
void BM_ContourLabelDigest_100kPoints(benchmark::State& state) {
    const Plan& p = plan();
    const ContourLabelSettings settings = contour_label_settings(p.project);
    for (auto _ : state) benchmark::DoNotOptimize(contour_label_digest(p.scene, settings));
}

void BM_PlanSheets_100kPoints(benchmark::State& state) {
    const Plan& p = plan();
    const PlanSheetOptions sheets{state.range(0) == 4 ? Paper::A4 : Paper::A1, false, 500.0, "2026-12-21"};
    for (auto _ : state)
        if (!write_plan_sheets(p.scene, p.options, sheets, target("korvel-bench-sheets.pdf")).empty())
            state.SkipWithError("not written");
    state.counters["sheets"] = plan_sheet_layout(p.scene, sheets, Language::English)->count();
}

void BM_OnePagePdf_100kPoints(benchmark::State& state) {
    const Plan& p = plan();
    for (auto _ : state)
        if (!write_pdf(p.scene, p.options, target("korvel-bench-page.pdf")).empty()) state.SkipWithError("not written");
}

void BM_Dxf_100kPoints(benchmark::State& state) {
    const Plan& p = plan();
    ExportOptions o = p.options;
    ContourLabels none;
    if (state.range(0) == 0) o.contour_labels = &none;
    for (auto _ : state)
        if (!write_dxf(p.scene, o, target("korvel-bench-labels.dxf")).empty()) state.SkipWithError("not written");
}

}  // namespace

BENCHMARK(BM_PlaceContourLabels_100kPoints)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ContourLabelDigest_100kPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanSheets_100kPoints)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OnePagePdf_100kPoints)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Dxf_100kPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
