// A middle-button pan on a generated survey of 100,000 points with its
// boundary, TIN and 0.5 m contours at 1920 × 1080: one drag step (the pointer
// moves with the button held, the canvas repaints), and the exact repaint
// after the release.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "gui_bench_support.h"
#include "surface/surface_actions.h"
#include "survey_generator.h"

namespace {

struct PanPlan {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DrawingWidget> canvas;
    QImage target{1920, 1080, QImage::Format_ARGB32_Premultiplied};
    std::size_t triangles = 0, contours = 0;

    PanPlan() {
        QDir::setCurrent(dir.path());
        window = std::make_unique<MainWindow>();
        window->scene.points = korvel::survey::generate_hilly_survey(100000, 7);
        window->project.project_name = "pan";
        window->project.project_folder = dir.path().toStdString();
        auto hull = korvel::plan_auto_boundary(window->scene, window->project);
        if (hull.command) hull.command->execute();
        auto tin = korvel::plan_build_tin(window->scene, window->project);
        if (tin.command) tin.command->execute();
        triangles = window->scene.tin_triangles.size();
        contours = window->scene.elevation_contours.size();
        canvas = std::make_unique<DrawingWidget>(window.get());
        canvas->resize(1920, 1080);
        canvas->fit_to_content();
        canvas->mouse_position = QPoint(960, 540);
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, pos, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &event);
    }
    void paint() {
        QPainter painter(&target);
        canvas->render_view(painter);
    }
};

PanPlan& pan_plan() { return korvel_bench::lasting<PanPlan>(); }

void report(benchmark::State& state, const PanPlan& p) {
    state.counters["triangles"] = static_cast<double>(p.triangles);
    state.counters["contours"] = static_cast<double>(p.contours);
}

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
    report(state, p);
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
    report(state, p);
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
    report(state, p);
}
BENCHMARK(BM_PanStepRepaintingEverything)->Unit(benchmark::kMillisecond);

}  // namespace
