// Menu handlers of the boundaries, the TIN build and the TIN editing.
#include <QMessageBox>
#include <QStatusBar>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "app/editor/progress_runner.h"
#include "canvas/editor/drawing_widget.h"
#include "model/command.h"
#include "surface/surface_actions.h"

namespace {

// Runs the surface menu entries, which work in two ways. Creating a boundary automatically and
// building the TIN ask for a plan, execute its command and report the outcome through
// show_message. The manual boundary, both deletions and the edge edit only check the scene and
// start a mode on the canvas, where the clicks do the work. Handlers that register a last command
// do so after their checks, so a refused call leaves the earlier one in place.
void show_message(MainWindow& w, const korvel::UserMessage& m) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (m.kind == korvel::MessageKind::Warning) icon = QMessageBox::Warning;
    if (m.kind == korvel::MessageKind::Critical) icon = QMessageBox::Critical;
    if (m.kind == korvel::MessageKind::None) return;
    show_box(w, icon, in_language(w, m.title), in_language(w, m.text));
}

void trace(const std::string& line) { korvel::append_line_to_file("edgeflip_debug.log", line); }

}  // namespace

void MainWindow::menu_surface_create_contour_manual() {
    if (!check_project_exists()) return;
    // A boundary is captured by snapping to scene points, so with no points the mode could not
    // take a single click.
    if (scene.points.empty()) {
        show_box(*this, QMessageBox::Warning, _tr("Нет точек", "No points", "沒有點"),
                 _tr("Сначала загрузите точки для создания контура поверхности.",
                     "Load points first to create boundary.", "請先加載點以創建邊界。"));
        return;
    }
    if (drawing_widget) drawing_widget->enter_contour_selection_mode();
    set_last_command(
        _tr("Создать контур вручную", "Create boundary manually", "手動創建邊界"),
        [this] { menu_surface_create_contour_manual(); }, true);
}

void MainWindow::menu_surface_create_contour_auto() {
    if (!check_project_exists()) return;
    try {
        korvel::AutoBoundaryPlan plan = korvel::plan_auto_boundary(scene, project, canvas_repaint(*this));
        // When the plan is not ready, its own message tells the user why. Nothing has been
        // executed and the last command stays as it was.
        if (plan.outcome != korvel::AutoBoundaryPlan::Outcome::Ready) {
            show_message(*this, plan.message);
            return;
        }
        // Only plan.command is moved from. The label and message of the plan stay valid and are
        // used below.
        if (!execute_command(std::move(plan.command))) {
            show_message(*this, korvel::auto_boundary_error_message("CreateContourCommand"));
            return;
        }
        set_last_command(
            in_language(*this, plan.last_command_label), [this] { menu_surface_create_contour_auto(); }, false);
        if (drawing_widget) drawing_widget->refresh_view();
        show_message(*this, plan.message);
    } catch (const std::exception& e) {
        // Planning and execution share this handler, so a standard exception from either becomes a
        // message box and does not leave the menu slot.
        show_message(*this, korvel::auto_boundary_error_message(e.what()));
    }
}

void MainWindow::menu_surface_delete_contour() {
    if (!check_project_exists()) return;
    show_box(*this, QMessageBox::Information, _tr("Удалить контур", "Delete boundary", "刪除邊界"),
             _tr("Выберите один или несколько контуров", "Select one or more boundaries", "選擇一個或多個邊界"));
    if (drawing_widget) drawing_widget->start_delete_contour_mode();
    set_last_command(
        _tr("Удалить контур", "Delete boundary", "刪除邊界"), [this] { menu_surface_delete_contour(); }, true);
}

void MainWindow::menu_surface_build_tin() {
    if (!check_project_exists()) return;
    statusBar()->showMessage(in_language(*this, korvel::build_tin_start_status()));
    korvel::BuildTinPlan plan;
    try {
        // The heavy step: the triangulation, off the GUI thread (it only
        // reads the scene); then the command that installs it with its
        // contours and grid.
        auto repaint = canvas_repaint(*this);
        // The work runs off the GUI thread and reads scene and project by reference, so neither
        // may be changed until run_with_progress returns. The repaint callback is made beforehand,
        // on the GUI thread, and moved into the plan.
        plan =
            run_with_progress(this, _tr("Построение TIN-поверхности", "Building the TIN surface", "正在構建 TIN 表面"),
                              [&] { return korvel::plan_build_tin(scene, project, std::move(repaint)); });
        // The command is executed back on the GUI thread, inside the try block so that its
        // exceptions are caught as well. A plan that is not ready skips this and is reported after
        // the block.
        if (plan.outcome == korvel::BuildTinPlan::Outcome::Ready && !execute_command(std::move(plan.command))) {
            show_message(*this, korvel::build_tin_error_message("BuildTINCommand"));
            return;
        }
    } catch (const std::exception& e) {
        show_message(*this, korvel::build_tin_error_message(e.what()));
        return;
    }
    if (plan.outcome != korvel::BuildTinPlan::Outcome::Ready) {
        show_message(*this, plan.message);
        return;
    }
    set_last_command(
        in_language(*this, plan.last_command_label), [this] { menu_surface_build_tin(); }, false);
    // Reached only after the command has succeeded, so a failed or refused build does not mark the
    // project as changed.
    project.project_dirty = true;
    statusBar()->showMessage(in_language(*this, plan.done_status));
    if (drawing_widget) {
        // The edge index is prepared for the new triangles before the view is redrawn.
        drawing_widget->prepare_edge_index();
        drawing_widget->refresh_view();
    }
}

void MainWindow::menu_surface_delete_tin() {
    if (!check_project_exists()) return;
    if (scene.tin_triangles.empty()) {
        show_box(*this, QMessageBox::Warning, QStringLiteral("Нет поверхности"),
                 QStringLiteral("TIN-поверхность не найдена для удаления."));
        return;
    }
    // A surface is chosen by clicking inside its boundary, so triangles alone are not enough:
    // without a boundary there would be nothing to identify the surface by.
    if (scene.completed_contours.empty()) {
        show_box(*this, QMessageBox::Warning, QStringLiteral("Нет контуров"),
                 QStringLiteral("Контуры поверхности не найдены для удаления TIN."));
        return;
    }
    show_box(*this, QMessageBox::Information, _tr("Удалить TIN", "Delete TIN", "刪除 TIN"),
             _tr("Укажите любое место внутри контура удаляемой поверхности",
                 "Click anywhere inside the boundary to delete its surface", "在邊界內任意點擊以刪除其表面"));
    if (drawing_widget) drawing_widget->start_delete_tin_mode();
    set_last_command(
        _tr("Удалить TIN", "Delete TIN", "刪除 TIN"), [this] { menu_surface_delete_tin(); }, true);
}

void MainWindow::on_edit_edge_action_triggered() {
    // Logged before the project check, so the trace shows the trigger even when the handler stops
    // there. A BEGIN with no further lines means that the call went no further than the check or
    // the box.
    trace("[UI] on_edit_edge_action_triggered() BEGIN");
    if (!check_project_exists()) return;
    show_box(*this, QMessageBox::Information, _tr("Изменить ребро", "Edit edge", "編輯邊"),
             _tr("Режим активирован. Кликните по внутреннему ребру (ЛКМ), ПКМ — выход.",
                 "Mode activated. Click an internal edge (LMB), RMB to exit.",
                 "模式已啟用。點擊內部邊（左鍵），右鍵退出。"));
    statusBar()->showMessage(_tr("Режим: Изменить ребро — кликните по внутреннему ребру двух треугольников",
                                 "Mode: Edit edge — click an internal edge of two triangles",
                                 "模式：編輯邊 — 點擊兩個三角形的內部邊"));
    trace("[UI] on_edit_edge_action_triggered() called menu_surface_edit_edge OK");
    // Tested only here because the box and the status text need just the main window; the mode
    // needs the canvas.
    if (!drawing_widget) return;
    drawing_widget->start_edit_edge_mode();
    trace("[UI] on_edit_edge_action_triggered() forced start_edit_edge_mode");
    drawing_widget->refresh_mode_view();
}
