// The structural-line capture and deletion modes.
#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"
#include "surface/structural_line_editing.h"
#include "surface/structural_line_points.h"

using korvel_modes::clear_status;
using korvel_modes::show_status;

// ---- Capture -----------------------------------------------------------------

void DrawingWidget::start_struct_line_mode() {
    // Comes first, so that ending the other modes can't undo the flag, cursor and status set
    // below.
    _deactivate_all_modes();
    struct_line_active = true;
    struct_line_capture = {};
    setCursor(Qt::CrossCursor);
    show_status(*this, QStringLiteral("Структурная линия: выбирайте точки (ЛКМ), ПКМ — меню"));
    refresh_mode_view();
}

// Throws the clicked points away without building a line; finish_struct_line_build calls it once
// it is done with them.
void DrawingWidget::stop_struct_line_mode() {
    struct_line_active = false;
    struct_line_capture = {};
    setCursor(Qt::ArrowCursor);
    clear_status(*this);
    refresh_mode_view();
}

void DrawingWidget::struct_line_press(const QPoint& click) {
    const auto nearest = find_nearest_point(click);
    if (!nearest || !nearest->point) return;
    // Unlike the point deletion, repeats are kept, so clicks on A, B and A give three entries and
    // a line that returns to its start.
    auto& clicked = struct_line_capture.struct_line_points;
    clicked.push_back(nearest->point);  // also when it repeats the previous one
    show_status(*this, QStringLiteral("Выбрано точек: %1").arg(clicked.size()));
    refresh_mode_view();
}

void DrawingWidget::show_struct_line_context_menu(const QPoint& pos) {
    MainWindow* w = parent_window;
    if (!w) return;
    QMenu menu(this);
    menu.addAction(in_language(*this, korvel::Text3{"Продолжить", "Continue", "繼續"}));
    QAction* undo = menu.addAction(in_language(*this, korvel::Text3{"Отменить", "Undo", "撤銷"}));
    QAction* finish = menu.addAction(in_language(*this, korvel::Text3{"Завершить", "Finish", "完成"}));
    QAction* chosen = exec_menu(menu, pos);
    if (chosen == undo) {
        auto& clicked = struct_line_capture.struct_line_points;
        // Undo is offered even with nothing clicked, so the list is tested first; the status then
        // shows 0.
        if (!clicked.empty()) clicked.pop_back();
        show_status(*this,
                    in_language(*this, korvel::Text3{"Выбрано точек: %1", "Points selected: %1", "已選擇點數：%1"})
                        .arg(clicked.size()));
        refresh_mode_view();
    } else if (chosen == finish) {
        finish_struct_line_build();
    }
}

// Turns the clicked points into a command and runs it. The result has three outcomes: an error,
// which is shown as a warning; a command, which is executed; or neither, which ends the mode
// silently.
void DrawingWidget::finish_struct_line_build() {
    MainWindow* w = parent_window;
    if (!w) {
        stop_struct_line_mode();
        return;
    }
    auto finished = korvel::finish_structural_line(w->scene, w->project, struct_line_capture.struct_line_points,
                                                   canvas_repaint(*this));
    // The error only acts as a signal here; the message shown is put together below in the user's
    // language.
    if (!finished.error.empty()) {
        // Worked out again from the survey scale just to name the spacing in the message.
        const double spacing = korvel::structural_line_spacing(w->project.survey_scale);
        show_box(
            *w, QMessageBox::Warning,
            in_language(*this, korvel::Text3{"Структурная линия", "Structural line", "結構線"}),
            in_language(*this,
                        korvel::Text3{
                            "Линия слишком длинная для шага точек %1 м: она дала бы больше %2 точек. Линия не создана.",
                            "The line is too long for a point spacing of %1 m: it would give more than %2 points. "
                            "No line was created.",
                            "對於 %1 m 的點間距，該線過長：將生成超過 %2 個點。未創建結構線。"})
                .arg(spacing)
                .arg(korvel::kMaxStructuralLinePoints));
    } else if (finished.command && w->execute_command(std::move(finished.command))) {
        // Reached only when there was a command and it succeeded, so a refused line doesn't become
        // the last command.
        w->set_last_command(
            in_language(*this, korvel::Text3{"Создать структурную линию", "Create structural line", "創建結構線"}),
            [w] { w->menu_surface_create_structural_line(); }, true);
    }
    // Ends the mode after a warning too, so a line that was too long has to be clicked again from
    // the start.
    stop_struct_line_mode();
}

// ---- Deletion ----------------------------------------------------------------

void DrawingWidget::start_delete_struct_line_mode() {
    // As in the capture mode, the other modes end before this one sets its own flag and cursor.
    _deactivate_all_modes();
    struct_line_delete_active = true;
    struct_line_deletion = {};
    setCursor(Qt::CrossCursor);
    refresh_mode_view();
}

// Doesn't clear the status, unlike the capture mode, so the message about a deleted line set just
// before this call isn't wiped by it.
void DrawingWidget::stop_delete_struct_line_mode() {
    struct_line_delete_active = false;
    struct_line_deletion = {};
    setCursor(Qt::ArrowCursor);
    refresh_mode_view();
}

// Changes nothing and returns an index into the scene's structural lines, or nullopt without a
// window, a view transform or a line found at the position.
std::optional<std::size_t> DrawingWidget::pick_struct_line_at(const QPoint& pos) const {
    if (!parent_window) return std::nullopt;
    const auto transform = current_transform();
    if (!transform) return std::nullopt;
    const korvel::Scene& scene = parent_window->scene;
    // Captures the local transform by reference, so the projector may be used only during the call
    // below and must not be stored.
    const korvel::ScreenProjector to_screen = [&](const korvel::Point& p) {
        return std::optional<std::pair<double, double>>(transform->to_screen(p.north, p.east));
    };
    return korvel::find_nearest_structural_line_index(scene.structural_lines, !scene.points.empty(), to_screen, pos.x(),
                                                      pos.y());
}

void DrawingWidget::delete_struct_line_press(const QPoint& click) {
    const auto picked = pick_struct_line_at(click);
    if (!picked) return;  // the earlier selection stays
    // An index and not a reference: it holds only while the list of lines stays the same, so the
    // right press checks it again.
    struct_line_deletion.struct_line_selected_index = picked;
    show_status(*this, QStringLiteral("Выбрана структурная линия. ПКМ — подтвердить удаление"));
    refresh_mode_view();
}

// Confirms the deletion, wherever the click falls. With no line selected it just leaves the mode.
void DrawingWidget::delete_struct_line_right_press(const QPoint&) {
    MainWindow* w = parent_window;
    // A copy, so it doesn't depend on struct_line_deletion, which is reset at the end.
    const auto selected = struct_line_deletion.struct_line_selected_index;
    // The list may have become shorter since the pick: index 3 with only 3 lines left is out of
    // range, and nothing is deleted.
    if (w && selected && *selected < w->scene.structural_lines.size()) {
        w->execute_command(std::make_unique<korvel::DeleteStructuralLineCommand>(w->scene, w->project, *selected,
                                                                                 canvas_repaint(*this)));
        w->set_last_command(
            QStringLiteral("Удалить структурную линию"), [w] { w->menu_surface_delete_structural_line(); }, true);
        show_status(*this, QStringLiteral("Структурная линия удалена"));
    }
    stop_delete_struct_line_mode();
}
