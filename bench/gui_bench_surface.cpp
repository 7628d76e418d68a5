// The paint pass with the surface on a generated survey of 100,000 points
// with its automatic boundary, TIN and 0.5 m contours at 1920 x 1080: the
// full pass, a pointer move, a pointer move and a click during a boundary
// capture.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "gui_bench_support.h"
#include "instruction_counter.h"
#include "surface/surface_actions.h"
#include "survey_generator.h"

namespace {

using SurfacePlan = korvel_bench::SurveyPlan;
SurfacePlan& surface_plan() { return korvel_bench::lasting<SurfacePlan>(); }
void report(benchmark::State& state, const SurfacePlan& p) { p.report(state); }

void BM_SurfaceFullPass(benchmark::State& state) {
    SurfacePlan& p = surface_plan();
    korvel_bench::InstructionCounter instructions;
    for (auto _ : state) {
        QPainter painter(&p.target);
        p.canvas->render_full_pass(painter);
    }
    instructions.report(state);
    report(state, p);
}
BENCHMARK(BM_SurfaceFullPass)->Unit(benchmark::kMillisecond);

void BM_SurfacePointerMove(benchmark::State& state) {
    SurfacePlan& p = surface_plan();
    p.paint();
    int i = 0;
    for (auto _ : state) {
        ++i;
        p.mouse(QEvent::MouseMove, QPoint(200 + i % 1500, 300 + i % 500), Qt::NoButton, Qt::NoButton);
        p.paint();
    }
    report(state, p);
}
BENCHMARK(BM_SurfacePointerMove)->Unit(benchmark::kMillisecond);

// During a capture the cursor looks for the point a click would take.
void BM_SurfacePointerMoveDuringCapture(benchmark::State& state) {
    SurfacePlan& p = surface_plan();
    p.canvas->enter_contour_selection_mode();
    for (std::size_t k : {100u, 50000u, 70000u})
        p.mouse(QEvent::MouseButtonPress, p.screen_of(k), Qt::LeftButton, Qt::LeftButton);
    p.paint();
    int i = 0;
    for (auto _ : state) {
        ++i;
        p.mouse(QEvent::MouseMove, QPoint(200 + i % 1500, 300 + i % 500), Qt::NoButton, Qt::NoButton);
        p.paint();
    }
    p.canvas->exit_contour_selection_mode();
    report(state, p);
}
BENCHMARK(BM_SurfacePointerMoveDuringCapture)->Unit(benchmark::kMillisecond);

// A capture click and the repaint after it: each click adds a point far
// from the last (the capture spans the plan) and the menu's undo drops it
// again, so every iteration measures one click.
void BM_SurfaceCaptureClickRepaint(benchmark::State& state) {
    SurfacePlan& p = surface_plan();
    p.canvas->enter_contour_selection_mode();
    for (std::size_t k : {100u, 50000u})
        p.mouse(QEvent::MouseButtonPress, p.screen_of(k), Qt::LeftButton, Qt::LeftButton);
    p.paint();
    const std::size_t picks[] = {30000, 90000, 12345, 77777};
    int i = 0;
    // Instructions of the timed part only: the undo and its repaint are
    // left out.
    std::uint64_t counted = 0;
    korvel_bench::InstructionCounter instructions;
    for (auto _ : state) {
        const std::uint64_t before = instructions.read();
        p.mouse(QEvent::MouseButtonPress, p.screen_of(picks[i++ % 4]), Qt::LeftButton, Qt::LeftButton);
        p.paint();
        counted += instructions.read() - before;
        state.PauseTiming();
        p.canvas->remove_last_point();
        p.paint();
        state.ResumeTiming();
    }
    if (instructions.available())
        state.counters["instructions"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
    p.canvas->exit_contour_selection_mode();
    report(state, p);
}
BENCHMARK(BM_SurfaceCaptureClickRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The full pass with one heavy layer's toggle off: what each layer costs.
void BM_SurfaceFullPassWithout(benchmark::State& state) {
    SurfacePlan& p = surface_plan();
    QAction* toggles[] = {p.window->action_tin_surface, p.window->action_contours, p.window->action_points};
    QAction* off = toggles[state.range(0)];
    off->setChecked(false);
    for (auto _ : state) {
        QPainter painter(&p.target);
        p.canvas->render_full_pass(painter);
    }
    off->setChecked(true);
    state.SetLabel(off->text().toStdString());
}
BENCHMARK(BM_SurfaceFullPassWithout)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}  // namespace
