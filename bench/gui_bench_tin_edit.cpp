// TIN edits in the editor on the generated survey of KORVEL_BENCH_POINTS
// points (bench/gui_bench_support.h): the first edge pick after a TIN change,
// an edge flip with its contours and its undo as the user sees them (the
// repaint included with Arg(1)), and the deletion of the TIN inside a
// boundary around the middle fifth of the survey.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <cmath>
#include <random>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "gui_bench_support.h"
#include "surface/contour_update.h"

namespace {

using korvel_bench::SurveyPlan;
SurveyPlan& plan() { return korvel_bench::lasting<SurveyPlan>(); }

double orient(const korvel::Point& a, const korvel::Point& b, const korvel::Point& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

// Clicks that pick an edge whose quadrilateral is convex: the edge-editing
// mode would flip them. The first pick builds the edge index.
struct Flips {
    std::vector<QPoint> clicks;
    Flips() {
        SurveyPlan& p = plan();
        std::mt19937 rng(2);
        std::uniform_int_distribution<int> x(200, 1720), y(150, 930);
        while (clicks.size() < 64) {
            const QPoint c(x(rng), y(rng));
            const auto e = p.canvas->_pick_shared_edge_at_screen(c);
            if (e && orient(*e->p1, *e->p2, *e->opp1) * orient(*e->p1, *e->p2, *e->opp2) < 0 &&
                orient(*e->opp1, *e->opp2, *e->p1) * orient(*e->opp1, *e->opp2, *e->p2) < 0)
                clicks.push_back(c);
        }
    }
};
Flips& flips() {
    static Flips f;
    return f;
}

// The flip the mode performs after "Edit edge" in its menu.
bool flip_at(SurveyPlan& p, const QPoint& click) {
    const auto e = p.canvas->_pick_shared_edge_at_screen(click);
    if (!e) return false;
    p.canvas->edge_edit._edge_preview = *e;
    p.canvas->_apply_edge_flip_from_preview();
    return true;
}

// Beside the times: the memory of the remembered contour levels.
void counters(benchmark::State& state, SurveyPlan& p) {
    p.report(state);
    state.counters["levels_MB"] = static_cast<double>(korvel::remembered_contour_levels_bytes(p.window->scene)) / 1e6;
}

void BM_EdgePickAfterTinChange(benchmark::State& state) {
    SurveyPlan& p = plan();
    Flips& f = flips();
    std::size_t i = 0;
    bool flipped = false;
    for (auto _ : state) {
        state.PauseTiming();
        // The TIN change: a flip, or the undo of the last one.
        if (flipped)
            p.window->undo_last_action();
        else
            flip_at(p, f.clicks[i % f.clicks.size()]);
        flipped = !flipped;
        state.ResumeTiming();
        benchmark::DoNotOptimize(p.canvas->_pick_shared_edge_at_screen(f.clicks[(i * 7 + 3) % f.clicks.size()]));
        ++i;
    }
    if (flipped) p.window->undo_last_action();
    counters(state, p);
}
BENCHMARK(BM_EdgePickAfterTinChange)->Unit(benchmark::kMillisecond);

// One iteration: a flip with its contours, then its undo; Arg(1) repaints
// after each, as the window does.
void BM_EdgeFlipAndUndo(benchmark::State& state) {
    SurveyPlan& p = plan();
    Flips& f = flips();
    const bool repaint = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        flip_at(p, f.clicks[i++ % f.clicks.size()]);
        if (repaint) p.paint();
        p.window->undo_last_action();
        if (repaint) p.paint();
    }
    counters(state, p);
}
BENCHMARK(BM_EdgeFlipAndUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The deletion inside a boundary around the middle fifth of the survey (its
// contours included; Arg(1) repaints after it). Its undo runs untimed.
void BM_DeleteTinInBoundary(benchmark::State& state) {
    SurveyPlan& p = plan();
    auto& scene = p.window->scene;
    double e0 = 1e300, e1 = -1e300, n0 = 1e300, n1 = -1e300;
    for (const auto& pt : scene.points)
        e0 = std::min(e0, pt->east), e1 = std::max(e1, pt->east), n0 = std::min(n0, pt->north),
        n1 = std::max(n1, pt->north);
    const double ce = (e0 + e1) / 2, cn = (n0 + n1) / 2, w = (e1 - e0) / 5, h = (n1 - n0) / 5;
    // The survey points nearest the corners of the box make the boundary.
    korvel::Boundary ring;
    for (auto [dn, de] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
        korvel::PointRef best;
        double best_d = 1e300;
        for (const auto& pt : scene.points) {
            const double d = std::hypot(pt->north - (cn + dn * h), pt->east - (ce + de * w));
            if (d < best_d) best_d = d, best = pt;
        }
        ring.push_back(best);
    }
    scene.completed_contours.insert(scene.completed_contours.begin(), ring);
    const bool repaint = state.range(0) != 0;
    const std::size_t before = scene.tin_triangles.size();
    std::size_t removed = 0;
    for (auto _ : state) {
        p.canvas->start_delete_tin_mode();
        p.canvas->delete_tin_surface_at_coordinates(cn, ce);
        if (repaint) p.paint();
        state.PauseTiming();
        removed = before - scene.tin_triangles.size();
        p.window->undo_last_action();
        state.ResumeTiming();
    }
    scene.completed_contours.erase(scene.completed_contours.begin());
    state.counters["removed"] = static_cast<double>(removed);
    counters(state, p);
}
BENCHMARK(BM_DeleteTinInBoundary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
