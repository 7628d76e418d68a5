#pragma once
// Fixtures of the widget benchmarks. They live until the process ends: their
// widgets must not outlive the QApplication that main() owns, so they are
// never destroyed, and their scratch folders are removed at exit instead.
//
//   struct Plan { QTemporaryDir dir; /* widgets */ };
//   Plan& plan() { return korvel_bench::lasting<Plan>(); }
//   auto& survey = korvel_bench::lasting<korvel_bench::SurveyPlan>();   // shared by every file
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "surface/surface_actions.h"
#include "survey_generator.h"

namespace korvel_bench {

inline QStringList& folders_removed_at_exit() {
    static QStringList* folders = [] {
        auto* made = new QStringList;
        std::atexit([] {
            for (const QString& f : folders_removed_at_exit()) QDir(f).removeRecursively();
        });
        return made;
    }();
    return *folders;
}

// The one `T` of the process, made on first use; its `dir` is removed at exit.
template <class T>
T& lasting() {
    static T* made = [] {
        auto* t = new T;
        t->dir.setAutoRemove(false);
        folders_removed_at_exit().append(t->dir.path());
        return t;
    }();
    return *made;
}

// The loops of the canvas benchmarks: full passes (nothing cached), the
// repaint after a scene change (the static layers redrawn into the cache),
// and the repaint after a pointer move (the cache copied, the cursor on top).
inline void full_passes(benchmark::State& state, DrawingWidget& canvas, QImage& target) {
    for (auto _ : state) {
        QPainter painter(&target);
        canvas.render_full_pass(painter);
    }
}
inline void scene_change_repaints(benchmark::State& state, DrawingWidget& canvas, QImage& target) {
    for (auto _ : state) {
        canvas.refresh_view();
        QPainter painter(&target);
        canvas.render_view(painter);
    }
}
inline void pointer_move_repaints(benchmark::State& state, DrawingWidget& canvas, QImage& target) {
    {
        QPainter painter(&target);
        canvas.render_view(painter);  // the cache is filled once
    }
    int i = 0;
    for (auto _ : state) {
        const QPoint pos(200 + (i++ % 1500), 300 + (i % 500));
        QMouseEvent event(QEvent::MouseMove, pos, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
        QPainter painter(&target);
        canvas.render_view(painter);
    }
}

// Survey size of the surface benchmarks: KORVEL_BENCH_POINTS, 100000 when
// unset or not a positive whole number.
inline std::size_t bench_points() {
    const char* text = std::getenv("KORVEL_BENCH_POINTS");
    if (!text || !*text) return 100000;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text, &end, 10);
    return (*end == '\0' && n > 0) ? static_cast<std::size_t>(n) : 100000;
}

// The generated survey of bench_points() points (bench/survey_generator.h, seed 7)
// with its automatic boundary, TIN and 0.5 m contours, on a canvas of
// 1920 x 1080 fitted to it, painted into an ARGB32 premultiplied image.
struct SurveyPlan {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DrawingWidget> canvas;
    QImage target{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    SurveyPlan() {
        QDir::setCurrent(dir.path());
        window = std::make_unique<MainWindow>();
        window->scene.points = korvel::survey::generate_hilly_survey(bench_points(), 7);
        window->project.project_name = "surface";
        window->project.project_folder = dir.path().toStdString();
        auto hull = korvel::plan_auto_boundary(window->scene, window->project);
        if (hull.command) hull.command->execute();
        auto tin = korvel::plan_build_tin(window->scene, window->project);
        if (tin.command) tin.command->execute();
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
    QPoint screen_of(std::size_t i) const {
        const auto& p = window->scene.points[i];
        return *canvas->world_to_screen_coordinates(std::make_pair(p->north, p->east));
    }
    // The TIN and contour counts beside a benchmark's times.
    void report(benchmark::State& state) const {
        state.counters["triangles"] = static_cast<double>(window->scene.tin_triangles.size());
        state.counters["contours"] = static_cast<double>(window->scene.elevation_contours.size());
    }
};

}  // namespace korvel_bench
