// The canvas paint pass over a plan of 200 area symbols of 1 ha each at
// 1:500 (40 of every kind: forest, grass, bushes, lawn, stones; and all 200
// stones), 1920 × 1080, the whole plan in view: the full pass (every pattern
// recomputed), the rebuild of the cached static layers, and the repaint
// after a pointer move.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "gui_bench_support.h"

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
};
struct MixedAreas : AreaPlan {
    MixedAreas() : AreaPlan(false) {}
};
struct StoneAreas : AreaPlan {
    StoneAreas() : AreaPlan(true) {}
};

void BM_AreaSymbolsFullPass(benchmark::State& state) {
    auto& p = korvel_bench::lasting<MixedAreas>();
    korvel_bench::full_passes(state, *p.canvas, p.target);
}
BENCHMARK(BM_AreaSymbolsFullPass)->Unit(benchmark::kMillisecond);

void BM_AreaSymbolsFullPassAllStones(benchmark::State& state) {
    auto& p = korvel_bench::lasting<StoneAreas>();
    korvel_bench::full_passes(state, *p.canvas, p.target);
}
BENCHMARK(BM_AreaSymbolsFullPassAllStones)->Unit(benchmark::kMillisecond);

// Zoomed in 4.3 times about the centre: the patterns of the areas in view.
void BM_AreaSymbolsFullPassZoomedIn(benchmark::State& state) {
    auto& p = korvel_bench::lasting<MixedAreas>();
    const korvel::ViewState before = p.canvas->view_state();
    for (int i = 0; i < 8; ++i) p.canvas->zoom_in_view();
    korvel_bench::full_passes(state, *p.canvas, p.target);
    p.canvas->set_view_state(before);
    p.canvas->refresh_view();
}
BENCHMARK(BM_AreaSymbolsFullPassZoomedIn)->Unit(benchmark::kMillisecond);

void BM_AreaSymbolsSceneChangeRepaint(benchmark::State& state) {
    auto& p = korvel_bench::lasting<MixedAreas>();
    korvel_bench::scene_change_repaints(state, *p.canvas, p.target);
}
BENCHMARK(BM_AreaSymbolsSceneChangeRepaint)->Unit(benchmark::kMillisecond);

void BM_AreaSymbolsPointerMoveRepaint(benchmark::State& state) {
    auto& p = korvel_bench::lasting<MixedAreas>();
    korvel_bench::pointer_move_repaints(state, *p.canvas, p.target);
}
BENCHMARK(BM_AreaSymbolsPointerMoveRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
