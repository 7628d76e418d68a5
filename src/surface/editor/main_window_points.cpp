// Menu handlers of the Points menu's editing entries.
#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"

namespace {

// Starts the canvas modes that create, delete and edit points. Each handler first requires an open
// project and a canvas, then starts its mode and registers itself as the last command, so that
// running it again passes the same checks. The handlers change no points themselves; that is left
// to the mode on the canvas.
void information(MainWindow& w, const QString& title, const QString& text) {
    show_box(w, QMessageBox::Information, title, text);
}

}  // namespace

void MainWindow::menu_points_create_new() {
    if (!check_project_exists() || !drawing_widget) return;
    // The instruction comes before the mode starts, so the user knows what to click once the
    // canvas takes over.
    information(*this, _tr("Создать новую точку", "Create new point", "創建新點"),
                _tr("Укажите место новой точки", "Specify location for the new point", "指定新點的位置"));
    drawing_widget->start_create_point_mode();
    set_last_command(
        _tr("Создать новую точку", "Create new point", "創建新點"), [this] { menu_points_create_new(); }, true);
}

void MainWindow::menu_points_delete() {
    if (!check_project_exists() || !drawing_widget) return;
    information(*this, _tr("Удалить точку", "Delete point", "刪除點"),
                _tr("Выберите точки для удаления", "Select points to delete", "選擇要刪除的點"));
    drawing_widget->start_delete_point_mode();
    set_last_command(
        _tr("Удалить точку", "Delete point", "刪除點"), [this] { menu_points_delete(); }, true);
}

void MainWindow::menu_points_edit_height() {
    if (!check_project_exists() || !drawing_widget) return;
    information(*this, _tr("Изменить высоту", "Edit height", "修改高程"),
                _tr("Выберите точку для изменения высоты", "Select a point to change height", "選擇要修改高程的點"));
    drawing_widget->start_edit_height_mode();
    set_last_command(
        _tr("Изменить высоту", "Edit height", "修改高程"), [this] { menu_points_edit_height(); }, true);
}

void MainWindow::menu_points_delete_in_contour() {
    if (!check_project_exists() || !drawing_widget) return;
    // This mode starts at once, without the instruction box that the other three handlers show.
    drawing_widget->start_delete_rect_mode();
    set_last_command(
        QStringLiteral("Удалить точки в контуре"), [this] { menu_points_delete_in_contour(); }, true);
}
