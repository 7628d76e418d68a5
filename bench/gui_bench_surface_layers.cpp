// Each heavy layer of the surface plan alone (bench/gui_bench_support.h:
// 100,000 points, their TIN and 0.5 m contours at 1920 x 1080), painted
// over the background into the ARGB32 premultiplied target: what each costs
// in the full pass.
#include <benchmark/benchmark.h>

#include <QPainter>

#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"
#include "gui_bench_support.h"
#include "instruction_counter.h"

namespace {

using Draw = void (DrawingWidget::*)(QPainter&, const PaintContext&);

void BM_SurfaceLayer(benchmark::State& state) {
    auto& p = korvel_bench::lasting<korvel_bench::SurveyPlan>();
    struct Case {
        const char* name;
        Draw draw;
    };
    static const Case cases[] = {{"points and labels", &DrawingWidget::draw_points},
                                 {"TIN", &DrawingWidget::draw_tin},
                                 {"elevation contours", &DrawingWidget::draw_elevation_contours},
                                 {"background", &DrawingWidget::draw_background}};
    const Case& c = cases[state.range(0)];
    const PaintContext ctx = make_paint_context(*p.canvas);
    korvel_bench::InstructionCounter instructions;
    for (auto _ : state) {
        QPainter painter(&p.target);
        painter.setRenderHint(QPainter::Antialiasing, true);
        p.canvas->draw_background(painter, ctx);
        (p.canvas.get()->*c.draw)(painter, ctx);
    }
    instructions.report(state);
    state.SetLabel(c.name);
    p.report(state);
}
BENCHMARK(BM_SurfaceLayer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
