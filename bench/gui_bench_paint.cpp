// The canvas paint pass on a generated plan of 100,000 named points at
// 1920 × 1080: a full pass (every layer drawn), the rebuild of the cached
// static layers, and the repaint after a pointer move.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "gui_bench_support.h"

namespace {

struct Plan {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DrawingWidget> canvas;
    QImage target{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    Plan() {
        QDir::setCurrent(dir.path());
        window = std::make_unique<MainWindow>();
        std::mt19937 random(12345);
        std::uniform_real_distribution<double> north(7000000.0, 7002000.0), east(500000.0, 503500.0),
            height(100.0, 180.0);
        for (int i = 0; i < 100000; ++i)
            window->scene.points.push_back(
                korvel::make_point("P" + std::to_string(i + 1), north(random), east(random), height(random)));
        canvas = std::make_unique<DrawingWidget>(window.get());
        canvas->resize(1920, 1080);
        canvas->fit_to_content();
        canvas->mouse_position = QPoint(960, 540);
    }
};

Plan& plan() { return korvel_bench::lasting<Plan>(); }

void BM_FullPaintPass(benchmark::State& state) {
    Plan& p = plan();
    korvel_bench::full_passes(state, *p.canvas, p.target);
}
BENCHMARK(BM_FullPaintPass)->Unit(benchmark::kMillisecond);

// The same pass with the names toggled off: the points alone.
void BM_FullPaintPassWithoutLabels(benchmark::State& state) {
    Plan& p = plan();
    p.window->action_point_name->setChecked(false);
    for (auto _ : state) {
        QPainter painter(&p.target);
        p.canvas->render_full_pass(painter);
    }
    p.window->action_point_name->setChecked(true);
}
BENCHMARK(BM_FullPaintPassWithoutLabels)->Unit(benchmark::kMillisecond);

// Names and heights: "P12345 | 143.27", about 2.5 times the glyphs.
void BM_FullPaintPassNamesAndHeights(benchmark::State& state) {
    Plan& p = plan();
    p.window->action_point_height->setChecked(true);
    for (auto _ : state) {
        QPainter painter(&p.target);
        p.canvas->render_full_pass(painter);
    }
    p.window->action_point_height->setChecked(false);
}
BENCHMARK(BM_FullPaintPassNamesAndHeights)->Unit(benchmark::kMillisecond);

// A full pass zoomed in 8 times about the centre: most points lie outside.
void BM_FullPaintPassZoomedIn(benchmark::State& state) {
    Plan& p = plan();
    const korvel::ViewState before = p.canvas->view_state();
    for (int i = 0; i < 11; ++i) p.canvas->zoom_in_view();
    for (auto _ : state) {
        QPainter painter(&p.target);
        p.canvas->render_full_pass(painter);
    }
    p.canvas->set_view_state(before);
    p.canvas->refresh_view();
}
BENCHMARK(BM_FullPaintPassZoomedIn)->Unit(benchmark::kMillisecond);

void BM_SceneChangeRepaint(benchmark::State& state) {
    Plan& p = plan();
    korvel_bench::scene_change_repaints(state, *p.canvas, p.target);
}
BENCHMARK(BM_SceneChangeRepaint)->Unit(benchmark::kMillisecond);

void BM_PointerMoveRepaint(benchmark::State& state) {
    Plan& p = plan();
    korvel_bench::pointer_move_repaints(state, *p.canvas, p.target);
}
BENCHMARK(BM_PointerMoveRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
