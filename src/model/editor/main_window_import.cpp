// Point import from text files and DXF drawings.
#include <QFileInfo>
#include <QMessageBox>
#include <iostream>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "app/editor/progress_runner.h"
#include "canvas/editor/drawing_widget.h"
#include "model/dxf_points.h"
#include "model/editor/point_load.h"
#include "model/load_points_command.h"
#include "model/point_import.h"

namespace {

// Runs the load as one command and reports it; the texts are Russian in
// every interface language.
void finish_import(MainWindow& w, korvel::PointList points, const QString& done_text, const QString& last_name,
                   void (MainWindow::*handler)()) {
    // Reads the first point and the count before std::move hands the list over on the load line;
    // afterwards `points` can no longer be relied on. front() needs a list that is not empty, so
    // both callers return with a warning before they get here.
    const double north = points.front()->north, east = points.front()->east;
    const size_t count = points.size();
    // A load that fails ends here: no success box, and the status bar, the menus and the
    // remembered last command stay as they were.
    if (!execute_point_load(w, std::move(points))) return;
    show_box(w, QMessageBox::Information, QStringLiteral("Загрузка завершена"), done_text.arg(count));
    w.update_statusbar_coords(north, east);
    w.update_menu_state();
    // The callback runs the whole import handler again, starting at its file choice, not the load
    // of the same points. It keeps the window by reference and the handler as a member pointer, so
    // both imports can share this function.
    w.set_last_command(last_name, [&w, handler] { (w.*handler)(); });
}

// The step of the progress dialog while a file's points are read.
QString reading_points_step(const MainWindow& w, const QString& path) {
    return w._tr("Чтение точек из %1", "Reading points from %1", "正在從 %1 讀取點").arg(QFileInfo(path).fileName());
}

// What the worker hands back to the GUI thread in one value. `read` keeps an unreadable file apart
// from a readable one without a single usable point, since `points` is empty in both cases.
struct TextRead {
    bool read = false;  // else `error` tells why
    std::string error;
    korvel::PointList points;
};

}  // namespace

bool execute_point_load(MainWindow& w, korvel::PointList points) {
    // Asked before the command runs, because a successful load fills scene.points and the plan
    // would no longer look new.
    const bool first_points = w.scene.points.empty();
    auto command = std::make_unique<korvel::LoadPointsCommand>(w.scene.points, std::move(points), canvas_repaint(w));
    if (!w.execute_command(std::move(command))) return false;
    // The first points of a plan are shown whole, whatever view the
    // previous plan left; later loads keep the user's view.
    if (first_points && w.drawing_widget) w.drawing_widget->fit_to_content();
    return true;
}

void MainWindow::load_points_from_txt() {
    if (!check_project_exists()) return;
    const QString path =
        choose_file(false, _tr("Выберите файл с точками", "Select points file", "選擇點文件"), get_initial_directory(),
                    _tr("Текстовые файлы (*.txt);;Все файлы (*.*)", "Text files (*.txt);;All files (*.*)",
                        "文本文件 (*.txt);;所有文件 (*.*)"));
    if (path.isEmpty()) return;
    // Read and parse off the GUI thread into a list of its own.
    const std::string file = path.toUtf8().toStdString();
    // The lambda uses only the path and its own TextRead, so the scene is not touched while the
    // file is read; the plan changes later, in finish_import().
    TextRead read = run_with_progress(this, reading_points_step(*this, path), [&file] {
        TextRead r;
        auto text = korvel::read_point_text_file(file, &r.error);
        r.read = text.has_value();
        if (text) r.points = korvel::parse_points_from_text(*text, std::cout);
        return r;
    });
    // The file itself could not be read: a critical box with the reason. A file that was read but
    // gave no points gets the milder warning below.
    if (!read.read) {
        show_box(*this, QMessageBox::Critical, QStringLiteral("Ошибка"),
                 QStringLiteral("Не удалось прочитать файл:\n%1").arg(QString::fromStdString(read.error)));
        return;
    }
    korvel::PointList points = std::move(read.points);
    if (points.empty()) {
        show_box(*this, QMessageBox::Warning, QStringLiteral("Предупреждение"),
                 QStringLiteral("Не удалось загрузить точки из файла"));
        return;
    }
    finish_import(*this, std::move(points), QStringLiteral("Успешно загружено %1 точек"),
                  QStringLiteral("Загрузить из txt"), &MainWindow::load_points_from_txt);
}

void MainWindow::menu_points_load_dxf() {
    if (!check_project_exists()) return;
    const QString path =
        choose_file(false, _tr("Выберите DXF файл с точками", "Select DXF file with points", "選擇包含點的 DXF 文件"),
                    get_initial_directory(),
                    _tr("DXF файлы (*.dxf);;Все файлы (*.*)", "DXF files (*.dxf);;All files (*.*)",
                        "DXF 文件 (*.dxf);;所有文件 (*.*)"));
    if (path.isEmpty()) return;
    const std::string file = path.toUtf8().toStdString();
    // The DXF reader reports every failure as an empty list, with the details going to std::cout.
    // The one warning below therefore covers a broken drawing as well as one whose points all have
    // z = 0.
    korvel::PointList points = run_with_progress(this, reading_points_step(*this, path),
                                                 [&file] { return korvel::parse_points_from_dxf(file, std::cout); });
    if (points.empty()) {
        show_box(*this, QMessageBox::Warning, QStringLiteral("Предупреждение"),
                 QStringLiteral("Не удалось загрузить точки из DXF файла или файл не содержит точек с координатой Z"));
        return;
    }
    finish_import(*this, std::move(points), QStringLiteral("Успешно загружено %1 точек из DXF файла"),
                  QStringLiteral("Загрузить из dxf"), &MainWindow::menu_points_load_dxf);
}
