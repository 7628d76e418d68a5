// Open and import read their files off the GUI thread: a file that arrives
// slowly (a named pipe fed by a timer of the GUI thread) shows the progress
// dialog with the step's name, the scene does not change before the reading
// is done, and the messages and the command afterwards are those of a
// quick read. Small files show no dialog at all. With KORVEL_SCREENSHOT_DIR
// set, the dialog of the slow open is saved there as progress_dialog.png.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>

#include "test_project_flow_fixture.h"

namespace {

QProgressDialog* shown_progress_dialog() {
    auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

// A named pipe whose content a timer on the GUI thread writes once the
// progress dialog shows, after `inspect` has looked at the window; after
// 10 s it writes anyway, so that a failing test cannot hang.
struct SlowFile {
    QString path;
    QByteArray content;
    std::function<void(QProgressDialog&)> inspect;
    bool dialog_seen = false;
    int ticks = 0;
    QTimer timer;

    SlowFile(const QString& p, QByteArray bytes) : path(p), content(std::move(bytes)) {
        EXPECT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0) << std::strerror(errno);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start(20);
    }
    void tick() {
        ++ticks;
        QProgressDialog* d = shown_progress_dialog();
        if (d && !dialog_seen) {
            dialog_seen = true;
            if (inspect) inspect(*d);
        }
        if (!dialog_seen && ticks < 500) return;
        // The reader has the pipe open by now; without one, try again.
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return;
        EXPECT_EQ(::write(fd, content.constData(), static_cast<size_t>(content.size())), content.size());
        ::close(fd);
        timer.stop();
    }
};

TEST_F(ProjectFlow, ASlowOpenShowsItsStepAndChangesTheSceneOnlyWhenDone) {
    // Points of a scene without a project: the open replaces them.
    w->scene.points = {korvel::make_point("old", 1, 1, 1)};
    const korvel::PointRef old_point = w->scene.points[0];
    const QString old_title = w->windowTitle();
    SlowFile file(path("slow.json"), R"({"project_info": {"name": "slow", "folder": "/data"},
        "graphics": {"points": [{"name": "A", "north": 0.0, "east": 0.0, "height": 1.0},
                                {"name": "B", "north": 5.0, "east": 5.0, "height": 2.0}]},
        "locked_edges": [["A", "B"]]})");
    file.inspect = [&](QProgressDialog& d) {
        EXPECT_EQ(d.labelText(), "Чтение slow.json");
        if (const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR"); !out.isEmpty())
            d.grab().save(QString::fromLocal8Bit(out) + "/progress_dialog.png");
        ASSERT_EQ(w->scene.points.size(), 1u);
        EXPECT_EQ(w->scene.points[0], old_point);
        EXPECT_EQ(w->windowTitle(), old_title);
        EXPECT_TRUE(boxes.empty());
    };
    chosen.push_back(file.path);
    w->open_project();
    EXPECT_TRUE(file.dialog_seen);
    ASSERT_EQ(w->scene.points.size(), 2u);
    EXPECT_EQ(w->scene.locked_edges.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_box().title, "Загрузка завершена");
    EXPECT_EQ(last_box().text, "Проект успешно загружен:\nslow.json\nТочек: 2\nКонтуров: 0");
    EXPECT_EQ(w->windowTitle(), "Korvel - Surface creator v.2.0 - slow");
    EXPECT_EQ(shown_progress_dialog(), nullptr);
}

TEST_F(ProjectFlow, ASlowTextImportIsOneCommandOnceTheFileIsRead) {
    open_project_state();
    SlowFile file(path("slow.txt"), "P1 100 200 10\nP2 101 201 11 fence\n");
    file.inspect = [&](QProgressDialog& d) {
        EXPECT_EQ(d.labelText(), "Чтение точек из slow.txt");
        EXPECT_TRUE(w->scene.points.empty());
        EXPECT_TRUE(w->history.undo_stack.empty());
        EXPECT_TRUE(boxes.empty());
    };
    chosen.push_back(file.path);
    w->load_points_from_txt();
    EXPECT_TRUE(file.dialog_seen);
    ASSERT_EQ(w->scene.points.size(), 2u);
    EXPECT_EQ(w->scene.points[1]->annotation, "fence");
    EXPECT_EQ(w->history.undo_stack.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_box().title, "Загрузка завершена");
    EXPECT_EQ(last_box().text, "Успешно загружено 2 точек");
    w->undo_last_action();
    EXPECT_TRUE(w->scene.points.empty());
}

TEST_F(ProjectFlow, ASlowDxfImportThatFindsNothingWarnsAsBefore) {
    open_project_state();
    SlowFile file(path("slow.dxf"), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    file.inspect = [&](QProgressDialog& d) { EXPECT_EQ(d.labelText(), "Чтение точек из slow.dxf"); };
    chosen.push_back(file.path);
    w->menu_points_load_dxf();
    EXPECT_TRUE(file.dialog_seen);
    EXPECT_TRUE(w->scene.points.empty());
    EXPECT_TRUE(w->history.undo_stack.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_box().title, "Предупреждение");
}

// Small files: the same boxes and results, and no progress dialog.
TEST_F(ProjectFlow, SmallFilesShowNoProgressDialog) {
    int dialogs = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { dialogs += shown_progress_dialog() != nullptr; });
    watch.start(1);
    open_project_state("small");
    write("pts.txt", "A 10 20 1\nB 11 21 2\nC 12 20 3\n");
    chosen.push_back(path("pts.txt"));
    w->load_points_from_txt();
    ASSERT_EQ(w->scene.points.size(), 3u);
    ASSERT_TRUE(w->save_project());
    EXPECT_EQ(last_box().text, "Проект успешно сохранен:\n" + path("small.json"));
    w->project.project_dirty = false;
    w->close_project();
    chosen.push_back(path("small.json"));
    w->open_project();
    EXPECT_EQ(w->scene.points.size(), 3u);
    EXPECT_EQ(last_box().text, "Проект успешно загружен:\nsmall.json\nТочек: 3\nКонтуров: 0");
    EXPECT_EQ(dialogs, 0);
}

}  // namespace
