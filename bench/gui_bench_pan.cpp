// A middle-button pan on a generated survey of 100,000 points with its
// boundary, TIN and 0.5 m contours at 1920 × 1080: one drag step (the pointer
// moves with the button held, the canvas repaints), and the exact repaint
// after the release.
#include <benchmark/benchmark.h>

#include <QPoint>

#include "gui_bench_support.h"

namespace {

using PanPlan = korvel_bench::SurveyPlan;
PanPlan& pan_plan() { return korvel_bench::lasting<PanPlan>(); }

// One step of a drag: the pointer moves 3 pixels with the middle button held
// and the canvas repaints (back and forth, so the plan stays in view).
void BM_PanStep(benchmark::State& state) {
    PanPlan& p = pan_plan();
    p.paint();
    QPoint pos(960, 540);
    p.mouse(QEvent::MouseButtonPress, pos, Qt::MiddleButton, Qt::MiddleButton);
    int i = 0;
    for (auto _ : state) {
        pos += (i++ / 50) % 2 ? QPoint(-3, -2) : QPoint(3, 2);
        p.mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::MiddleButton);
        p.paint();
    }
    p.mouse(QEvent::MouseButtonRelease, pos, Qt::MiddleButton, Qt::NoButton);
    p.paint();
    p.canvas->fit_to_content();  // the view as the other benchmarks of the plan expect it
    p.canvas->end_view_preview();   // as the event loop would
    p.report(state);
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

// The release: one PanCommand, then the exact pass into a fresh image of
// the static layers.
void BM_PanRelease(benchmark::State& state) {
    PanPlan& p = pan_plan();
    p.paint();
    int i = 0;
    for (auto _ : state) {
        const QPoint from(960, 540), to = from + ((i++ % 2) ? QPoint(-4, 0) : QPoint(4, 0));
        state.PauseTiming();
        p.mouse(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
        p.mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton);
        p.paint();
        state.ResumeTiming();
        p.mouse(QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
        p.paint();
    }
    p.canvas->fit_to_content();  // the view as the other benchmarks of the plan expect it
    p.canvas->end_view_preview();   // as the event loop would
    p.report(state);
}
BENCHMARK(BM_PanRelease)->Unit(benchmark::kMillisecond);

// What every pan step cost before: the whole pass into the image.
void BM_PanStepRepaintingEverything(benchmark::State& state) {
    PanPlan& p = pan_plan();
    int i = 0;
    for (auto _ : state) {
        p.canvas->offset_x += (i++ % 2) ? -3 : 3;
        p.canvas->refresh_view();
        p.paint();
    }
    p.canvas->fit_to_content();  // the view as the other benchmarks of the plan expect it
    p.canvas->end_view_preview();   // as the event loop would
    p.report(state);
}
BENCHMARK(BM_PanStepRepaintingEverything)->Unit(benchmark::kMillisecond);

}  // namespace
