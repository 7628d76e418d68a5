// Wheel zoom and fit on the generated survey (bench/gui_bench_support.h:
// KORVEL_BENCH_POINTS points with their boundary, TIN and 0.5 m contours at
// 1920 × 1080): the step as the user sees it, the first frame (the image of
// the view before, moved and scaled) and then the exact pass that the event
// loop runs next. The time is the whole step; the counters split it.
#include <benchmark/benchmark.h>

#include <QWheelEvent>
#include <chrono>

#include "gui_bench_support.h"

namespace {

using ViewPlan = korvel_bench::SurveyPlan;
ViewPlan& view_plan() { return korvel_bench::lasting<ViewPlan>(); }

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void wheel(ViewPlan& p, QPoint pos, int delta) {
    QWheelEvent event{QPointF(pos), QPointF(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false};
    QApplication::sendEvent(p.canvas.get(), &event);
}

// The first frame and the exact pass after a view change: counted apart.
struct Split {
    double first = 0, exact = 0;
    void frames(ViewPlan& p) {
        const auto t0 = Clock::now();
        p.paint();
        const auto t1 = Clock::now();
        p.canvas->end_view_preview();  // what the event loop runs next
        p.paint();
        first += ms(t1 - t0), exact += ms(Clock::now() - t1);
    }
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["first_frame_ms"] = first / n;
        state.counters["exact_ms"] = exact / n;
    }
};

// One wheel step about the pointer, in and out by turns, then its frames.
void BM_WheelZoomStep(benchmark::State& state) {
    ViewPlan& p = view_plan();
    p.canvas->fit_to_content();
    p.canvas->end_view_preview();
    p.paint();
    Split split;
    int i = 0;
    for (auto _ : state) {
        const QPoint at(700 + (i % 7) * 40, 400 + (i % 5) * 30);
        wheel(p, at, (i++ % 2) ? -120 : 120);
        split.frames(p);
    }
    split.report(state);
    p.canvas->fit_to_content();  // the view as the other benchmarks of the plan expect it
    p.canvas->end_view_preview();
    p.report(state);
}
BENCHMARK(BM_WheelZoomStep)->Unit(benchmark::kMillisecond);

// Fit from a view zoomed in 3 times off the centre, then its frames.
void BM_FitView(benchmark::State& state) {
    ViewPlan& p = view_plan();
    p.canvas->fit_to_content();
    p.canvas->end_view_preview();
    const korvel::ViewState fitted = p.canvas->view_state();
    const korvel::ViewState zoomed{3.0, fitted.offset_x * 3 - 900, fitted.offset_y * 3 - 500};
    Split split;
    for (auto _ : state) {
        state.PauseTiming();
        p.canvas->set_view_state(zoomed);
        p.canvas->refresh_view_only();
        p.paint();
        state.ResumeTiming();
        p.canvas->fit_to_content();
        split.frames(p);
    }
    split.report(state);
    p.report(state);
}
BENCHMARK(BM_FitView)->Unit(benchmark::kMillisecond);

}  // namespace
