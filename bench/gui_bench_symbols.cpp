// The canvas paint pass over a plan of 200 area symbols of 1 ha each at
// 1:500 (40 of every kind: forest, grass, bushes, lawn, stones; and all 200
// stones), 1920 × 1080, the whole plan in view: the full pass (every pattern
// recomputed), the rebuild of the cached static layers, and the repaint
// after a pointer move.
#include <benchmark/benchmark.h>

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

namespace {

struct AreaPlan {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DrawingWidget> canvas;
    QImage target{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    // 20 columns × 10 rows of 100 m squares, 10 m apart, kinds in turn (or
    // all of them stones, the densest pattern).
    explicit AreaPlan(bool stones_only) {
        QDir::setCurrent(dir.path());
        window = std::make_unique<MainWindow>();
        window->project.survey_scale = "500";
        korvel::Scene& s = window->scene;
        std::vector<korvel::AreaSymbol>* lists[] = {&s.forest_areas, &s.grass_areas, &s.bush_areas, &s.lawn_areas,
                                                    &s.stone_areas};
        int n = 0;
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 20; ++col, ++n) {
                const double e = 500000.0 + col * 110.0, north = 7000000.0 + row * 110.0;
                korvel::PointList ring;
                const double corners[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
                for (int c = 0; c < 4; ++c) {
                    ring.push_back(korvel::make_point("A" + std::to_string(n) + "_" + std::to_string(c),
                                                      north + corners[c][1], e + corners[c][0], 100.0));
                    s.points.push_back(ring.back());
                }
                lists[stones_only ? 4 : n % 5]->push_back({ring});
            }
        }
        canvas = std::make_unique<DrawingWidget>(window.get());
        canvas->resize(1920, 1080);
        canvas->fit_to_content();
        canvas->mouse_position = QPoint(960, 540);
    }
    void move_to(QPoint pos) {
        QMouseEvent event(QEvent::MouseMove, pos, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &event);
    }
};

// Lives until the process ends (see gui_bench_paint.cpp).
AreaPlan& area_plan(bool stones_only = false) {
    static AreaPlan* plans[2] = {};
    AreaPlan*& p = plans[stones_only];
    if (!p) {
        p = new AreaPlan(stones_only);
        p->dir.setAutoRemove(false);
        static QStringList paths;
        if (paths.isEmpty())
            std::atexit([] {
                for (const QString& path : paths) QDir(path).removeRecursively();
            });
        paths << p->dir.path();
    }
    return *p;
}

void BM_AreaSymbolsFullPass(benchmark::State& state) {
    AreaPlan& p = area_plan();
    for (auto _ : state) {
        QPainter painter(&p.target);
        p.canvas->render_full_pass(painter);
    }
}
BENCHMARK(BM_AreaSymbolsFullPass)->Unit(benchmark::kMillisecond);

void BM_AreaSymbolsFullPassAllStones(benchmark::State& state) {
    AreaPlan& p = area_plan(true);
    for (auto _ : state) {
        QPainter painter(&p.target);
        p.canvas->render_full_pass(painter);
    }
}
BENCHMARK(BM_AreaSymbolsFullPassAllStones)->Unit(benchmark::kMillisecond);

// Zoomed in 4 times about the centre: the patterns of the areas in view.
void BM_AreaSymbolsFullPassZoomedIn(benchmark::State& state) {
    AreaPlan& p = area_plan();
    const korvel::ViewState before = p.canvas->view_state();
    for (int i = 0; i < 8; ++i) p.canvas->zoom_in_view();
    for (auto _ : state) {
        QPainter painter(&p.target);
        p.canvas->render_full_pass(painter);
    }
    p.canvas->set_view_state(before);
    p.canvas->refresh_view();
}
BENCHMARK(BM_AreaSymbolsFullPassZoomedIn)->Unit(benchmark::kMillisecond);

void BM_AreaSymbolsSceneChangeRepaint(benchmark::State& state) {
    AreaPlan& p = area_plan();
    for (auto _ : state) {
        p.canvas->refresh_view();
        QPainter painter(&p.target);
        p.canvas->render_view(painter);
    }
}
BENCHMARK(BM_AreaSymbolsSceneChangeRepaint)->Unit(benchmark::kMillisecond);

void BM_AreaSymbolsPointerMoveRepaint(benchmark::State& state) {
    AreaPlan& p = area_plan();
    {
        QPainter painter(&p.target);
        p.canvas->render_view(painter);  // the cache is filled once
    }
    int i = 0;
    for (auto _ : state) {
        p.move_to(QPoint(200 + (i++ % 1500), 300 + (i % 500)));
        QPainter painter(&p.target);
        p.canvas->render_view(painter);
    }
}
BENCHMARK(BM_AreaSymbolsPointerMoveRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
