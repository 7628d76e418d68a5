// How long the window stops processing events while File → Open reads a
// large project: a 10 ms timer runs beside the open and the longest gap
// between its ticks is reported, for the editor's open (the reading off the
// GUI thread) and for the same reading done on the GUI thread. The project
// is the hilly survey of bench/survey_generator.h with its hull boundary,
// TIN and 0.5 m contours, written once per size into a scratch folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "app/editor/main_window.h"
#include "gui_bench_support.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "surface/elevation_contours.h"
#include "surface/surface_actions.h"
#include "survey_generator.h"

namespace {

struct Scratch {
    QTemporaryDir dir;
};
QTemporaryDir& scratch() { return korvel_bench::lasting<Scratch>().dir; }

// The project file of a survey of `n` points, written on first use.
std::string project_file(std::size_t n) {
    static std::map<std::size_t, std::string> made;
    if (auto it = made.find(n); it != made.end()) return it->second;
    korvel::Scene scene;
    korvel::ProjectState project;
    project.project_name = "survey" + std::to_string(n);
    project.project_folder = scratch().path().toStdString();
    scene.points = korvel::survey::generate_hilly_survey(n, 7);
    if (auto hull = korvel::plan_auto_boundary(scene, project); hull.command) hull.command->execute();
    if (auto tin = korvel::plan_build_tin(scene, project); tin.command) tin.command->execute();
    korvel::ensure_contours_for_save(scene, project);
    korvel::ProjectFileHeader header;
    header.project = project;
    header.timestamp = "2026-01-01 00:00:00";
    const auto path = korvel::project_file_path(project.project_folder, project.project_name);
    korvel::save_project_file(path, scene, header);
    return made[n] = path.string();
}

// The longest pause between the ticks of a 10 ms timer while `work` runs.
template <class Work>
double longest_pause_ms(Work&& work) {
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start(10);
    work();
    longest = std::max(longest, clock.elapsed() - last);
    return static_cast<double>(longest);
}

void BM_OpenLargeProjectInTheEditor(benchmark::State& state) {
    const std::string file = project_file(static_cast<std::size_t>(state.range(0)));
    QDir::setCurrent(scratch().path());
    auto window = std::make_unique<MainWindow>();
    window->file_dialog_hook = [&](bool, const QString&, const QString&, const QString&) {
        return QString::fromStdString(file);
    };
    window->message_box_hook = [](QMessageBox&) { return static_cast<int>(QMessageBox::Ok); };
    double pause = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->project.project_dirty = false;
        window->close_project();
        state.ResumeTiming();
        pause = longest_pause_ms([&] { window->open_project(); });
    }
    state.counters["points"] = static_cast<double>(window->scene.points.size());
    state.counters["longest_pause_ms"] = pause;
    window->project.project_dirty = false;
}
BENCHMARK(BM_OpenLargeProjectInTheEditor)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same reading on the GUI thread, as the editor did before.
void BM_OpenLargeProjectOnTheGuiThread(benchmark::State& state) {
    const std::string file = project_file(static_cast<std::size_t>(state.range(0)));
    double pause = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        korvel::Scene scene;
        korvel::ProjectState project;
        pause = longest_pause_ms([&] {
            korvel::ProjectFileData data;
            korvel::read_project_file(file, data);
            korvel::apply_project_file_data(std::move(data), scene, project);
        });
        points = scene.points.size();
        state.PauseTiming();
        scene.clear();
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["longest_pause_ms"] = pause;
}
BENCHMARK(BM_OpenLargeProjectOnTheGuiThread)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// "Build/Rebuild TIN surface" on the survey with its hull boundary: the
// triangulation runs off the GUI thread, the command that installs it (with
// the contours and the grid) on it.
void BM_BuildTinInTheEditor(benchmark::State& state) {
    QDir::setCurrent(scratch().path());
    auto window = std::make_unique<MainWindow>();
    window->message_box_hook = [](QMessageBox&) { return static_cast<int>(QMessageBox::Ok); };
    window->project.project_name = "tin";
    window->project.project_folder = scratch().path().toStdString();
    window->scene.points = korvel::survey::generate_hilly_survey(static_cast<std::size_t>(state.range(0)), 7);
    window->menu_surface_create_contour_auto();
    double pause = 0;
    for (auto _ : state) pause = longest_pause_ms([&] { window->menu_surface_build_tin(); });
    state.counters["triangles"] = static_cast<double>(window->scene.tin_triangles.size());
    state.counters["longest_pause_ms"] = pause;
    window->project.project_dirty = false;
}
BENCHMARK(BM_BuildTinInTheEditor)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
