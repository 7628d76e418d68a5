// The point-editing modes: creating points by clicking, deleting picked
// points, deleting the points inside a rectangle and editing a height.
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <algorithm>
#include <cmath>
#include <exception>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"
#include "surface/point_commands.h"
#include "surface/point_tools.h"

using korvel_modes::clear_status;
using korvel_modes::show_status;

namespace {

// Turns clicks on the canvas into commands on the scene's points, in four separate modes. Starting
// or stopping a mode resets its own state struct and hands its flag, cursor and status text to a
// shared helper. Presses fill that state, and a menu, question or dialog then decides what goes to
// the main window's execute_command. Creation needs no confirmation and runs a command on the
// click itself. The start methods touch only their own mode and don't end another one.
QString fixed3(double value) { return QString::number(value, 'f', 3); }

// `flag` is the canvas's own mode flag, passed by reference. The refresh comes last, so it already
// finds the flag set and the state the caller has just reset. `status` must be UTF-8, as fromUtf8
// decodes it.
void start_mode(DrawingWidget& canvas, bool& flag, const char* status) {
    flag = true;
    canvas.setCursor(Qt::CrossCursor);
    show_status(canvas, QString::fromUtf8(status));
    canvas.refresh_mode_view();
}

// The cursor is a parameter because the rectangle mode leaves a blank cursor and the others an
// arrow. Callers reset their state first, so the closing refresh finds no leftover picks.
void stop_mode(DrawingWidget& canvas, bool& flag, Qt::CursorShape cursor) {
    flag = false;
    canvas.setCursor(cursor);
    clear_status(canvas);
    canvas.refresh_mode_view();
}

}  // namespace

// ---- Creating points -------------------------------------------------------

void DrawingWidget::start_create_point_mode() {
    // Only the session's list starts afresh; points created in an earlier run stay in the scene.
    point_creation = {};
    start_mode(*this, create_point_mode, "Укажите место новой точки (ЛКМ)");
}

void DrawingWidget::stop_create_point_mode() {
    point_creation = {};
    stop_mode(*this, create_point_mode, Qt::ArrowCursor);
}

void DrawingWidget::create_point_press(const QPoint& click) {
    // A click with no world position is ignored and the mode stays on. The pair holds north first,
    // then east.
    if (const auto world = screen_to_world_coordinates(click))
        create_new_point_at_coordinates(world->first, world->second);
}

void DrawingWidget::create_new_point_at_coordinates(double north, double east) {
    if (!parent_window) return;
    korvel::Scene& scene = parent_window->scene;
    // Without a TIN there is nothing to interpolate from, so the point gets height 0.
    const double height =
        scene.tin_triangles.empty() ? 0.0 : korvel::interpolate_height_from_surface(scene.tin_triangles, north, east);
    // The name is generated against the scene's current points, so this has to happen before the
    // command adds the new one.
    auto point = korvel::make_point(korvel::generate_unique_point_name(scene.points), north, east, height);
    // When the command reports failure, neither the session list nor the status may claim a new
    // point.
    if (!parent_window->execute_command(
            std::make_unique<korvel::CreatePointCommand>(scene, point, canvas_repaint(*this))))
        return;
    point_creation.create_points_session.push_back(point);
    show_status(*this, QStringLiteral("Создана точка %1: N=%2, E=%3, H=%4")
                           .arg(QString::fromStdString(point->name), fixed3(north), fixed3(east), fixed3(height)));
}

void DrawingWidget::_show_create_point_context_menu(const QPoint& pos) {
    const MainWindow* w = parent_window;
    if (!w) return;
    // Looks at the live undo stack on each call, so the answer can differ before and after the
    // menu. An empty stack, or another kind of command on top, gives false.
    auto top_is_creation = [w] {
        const auto& stack = w->history.undo_stack;
        return !stack.empty() && dynamic_cast<const korvel::CreatePointCommand*>(stack.back().get()) != nullptr;
    };
    QMenu menu(this);
    QAction* undo = menu.addAction(in_language(*this, korvel::Text3{"Отменить", "Undo", "撤銷"}));
    undo->setEnabled(top_is_creation());
    // The action isn't kept: choosing it matches neither branch below, and the mode simply goes
    // on.
    menu.addAction(in_language(*this, korvel::Text3{"Продолжить", "Continue", "繼續"}));
    QAction* finish = menu.addAction(in_language(*this, korvel::Text3{"Завершить", "Finish", "完成"}));
    QAction* chosen = exec_menu(menu, pos);
    if (chosen == undo) {
        // Only a point creation is undone here; anything else stays.
        try {
            // Asked again because the menu was open in the meantime and the top of the stack
            // decides what would be undone.
            if (!top_is_creation()) return;
            auto& session = point_creation.create_points_session;
            // The list may be empty although a creation is on top: create two points, finish,
            // start again and undo. The second point is then undone with nothing to pop here.
            if (!session.empty()) session.pop_back();
            parent_window->undo_last_action();
        } catch (const std::exception&) {
        }
    } else if (chosen == finish) {
        stop_create_point_mode();
    }
}

// ---- Deleting picked points ------------------------------------------------

void DrawingWidget::start_delete_point_mode() {
    point_deletion = {};
    start_mode(*this, delete_point_mode, "Выберите точки для удаления (ЛКМ), ПКМ — меню");
}

// Drops the picks without deleting any point; the menu's delete branch runs its command before
// calling this.
void DrawingWidget::stop_delete_point_mode() {
    point_deletion = {};
    stop_mode(*this, delete_point_mode, Qt::ArrowCursor);
}

void DrawingWidget::delete_point_press(const QPoint& click) {
    // This mode passes its own snap distance, while height editing uses the default one.
    const auto nearest = find_nearest_point(click, snap_distance_delete_point);
    if (!nearest || !nearest->point) return;
    auto& picked = point_deletion.selected_points_for_delete;
    // A point is picked once at most, so the count shown is the number of points: clicks on A, B
    // and A give 2.
    if (std::find(picked.begin(), picked.end(), nearest->point) != picked.end()) return;
    picked.push_back(nearest->point);
    refresh_mode_view();
    show_status(*this, QStringLiteral("Выбрано точек для удаления: %1").arg(picked.size()));
}

void DrawingWidget::show_delete_point_context_menu(const QPoint& pos) {
    MainWindow* w = parent_window;
    if (!w) return;
    // A reference to the live picks, so the branches below change the state itself and not a copy.
    auto& picked = point_deletion.selected_points_for_delete;
    QMenu menu(this);
    QAction* undo_last = menu.addAction(
        in_language(*this, korvel::Text3{"Отменить последний выбор", "Undo last selection", "撤銷上次選擇"}));
    menu.addAction(in_language(*this, korvel::Text3{"Продолжить выбор", "Continue selection", "繼續選擇"}));
    QAction* exit = menu.addAction(in_language(*this, korvel::Text3{"Выйти из режима", "Exit mode", "退出模式"}));
    menu.addSeparator();
    QAction* remove = menu.addAction(
        in_language(*this, korvel::Text3{"Удалить выбранные точки", "Delete selected points", "刪除所選點"}));
    undo_last->setEnabled(!picked.empty());
    remove->setEnabled(!picked.empty());
    QAction* chosen = exec_menu(menu, pos);
    if (chosen == undo_last && !picked.empty()) {
        // Picks are kept in click order, so the last one is the latest: A, B, C becomes A, B and
        // the status shows 2.
        picked.pop_back();
        refresh_mode_view();
        show_status(*this, in_language(*this, korvel::Text3{"Выбрано точек для удаления: %1",
                                                            "Points selected for deletion: %1", "已選擇要刪除的點：%1"})
                               .arg(picked.size()));
    } else if (chosen == exit) {
        stop_delete_point_mode();
    } else if (chosen == remove && !picked.empty()) {
        w->execute_command(
            std::make_unique<korvel::DeleteSelectedPointsCommand>(w->scene, picked, canvas_repaint(*this)));
        // The callback holds the window pointer and not the canvas; running it enters the mode
        // again through the menu method.
        w->set_last_command(
            in_language(*this, korvel::Text3{"Удалить точку", "Delete point", "刪除點"}),
            [w] { w->menu_points_delete(); }, false);
        // Has to stay last, since it resets the state that `picked` refers to.
        stop_delete_point_mode();
    }
}

// ---- Deleting the points inside a rectangle --------------------------------

void DrawingWidget::start_delete_rect_mode() {
    rect_deletion = {};
    start_mode(*this, delete_rect_mode, "Выделите прямоугольник для удаления точек (2 клика ЛКМ)");
}

// Serves as the normal end too: finish_delete_rect_selection calls it on every path.
void DrawingWidget::cancel_delete_rect_mode() {
    rect_deletion = {};
    stop_mode(*this, delete_rect_mode, Qt::BlankCursor);
}

void DrawingWidget::delete_rect_press(const QPoint& click) {
    // An empty start corner marks the first click; a set one means this click completes the
    // rectangle.
    if (!rect_deletion.delete_rect_start) {
        rect_deletion.delete_rect_start = click;
        // Both corners are set at once because the painter draws no rectangle until it has the two
        // of them.
        rect_deletion.delete_rect_end = click;
        refresh_mode_view();
        return;
    }
    rect_deletion.delete_rect_end = click;
    finish_delete_rect_selection();
}

void DrawingWidget::finish_delete_rect_selection() {
    MainWindow* w = parent_window;
    // These refer into rect_deletion, which cancel_delete_rect_mode resets, so they must not be
    // read after that call.
    const auto& start = rect_deletion.delete_rect_start;
    const auto& end = rect_deletion.delete_rect_end;
    // A corner that was never set gives nullopt, just like one that can't be converted, so a
    // single test below covers both.
    const auto first = start ? screen_to_world_coordinates(*start) : std::nullopt;
    const auto second = end ? screen_to_world_coordinates(*end) : std::nullopt;
    if (!w || !first || !second) {
        cancel_delete_rect_mode();
        return;
    }
    // Refers to the list in the mode's state, which the painter reads; a local list would not be
    // ringed on the canvas.
    korvel::PointList& found = rect_deletion.delete_rect_points;
    // The corners go in click order, unsorted: after clicks at the lower right and then the upper
    // left, the first east is the larger one.
    found = korvel::points_in_world_rect(w->scene.points, first->first, first->second, second->first, second->second);
    refresh_mode_view();  // the found points are ringed while the question is open
    using Box = QMessageBox;
    if (!found.empty()) {
        const int answer =
            show_box(*w, Box::Question, in_language(*this, korvel::Text3{"Удалить точки", "Delete points", "刪除點"}),
                     in_language(*this, korvel::Text3{"Удалить %1 выбранных точек?", "Delete %1 selected points?",
                                                      "刪除 %1 個所選點嗎?"})
                         .arg(found.size()),
                     Box::Yes | Box::No);
        // Any answer but Yes keeps the points, and the mode ends all the same.
        if (answer == Box::Yes) {
            w->execute_command(
                std::make_unique<korvel::DeletePointsInRectCommand>(w->scene, found, canvas_repaint(*this)));
            w->set_last_command(
                QStringLiteral("Удалить точки в контуре"), [w] { w->menu_points_delete_in_contour(); }, false);
        }
    } else {
        show_box(*w, Box::Information, in_language(*this, korvel::Text3{"Нет точек", "No points", "沒有點"}),
                 in_language(*this, korvel::Text3{"В выбранном прямоугольнике нет точек.",
                                                  "No points in the selected rectangle.", "所選矩形中沒有點。"}));
    }
    // One rectangle per run: the mode ends after a deletion, a refusal or an empty result.
    cancel_delete_rect_mode();
}

// ---- Editing a height -------------------------------------------------------

void DrawingWidget::start_edit_height_mode() {
    height_edit = {};
    start_mode(*this, edit_height_mode, "Выберите точку для изменения высоты (ЛКМ)");
}

void DrawingWidget::stop_edit_height_mode() {
    height_edit = {};
    stop_mode(*this, edit_height_mode, Qt::ArrowCursor);
}

void DrawingWidget::edit_height_press(const QPoint& click) {
    const auto nearest = find_nearest_point(click);
    if (!nearest || !nearest->point) return;
    height_edit.point_for_edit_height = nearest->point;
    // Passes the local reference and not the one in height_edit, because the dialog method takes
    // it by reference and resets that state before it returns.
    show_edit_height_dialog(nearest->point);
}

void DrawingWidget::show_edit_height_dialog(const korvel::PointRef& point) {
    MainWindow* w = parent_window;
    if (!w || !point) {
        stop_edit_height_mode();
        return;
    }
    QInputDialog dialog(w);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog.setWindowTitle(in_language(*this, korvel::Text3{"Изменить высоту", "Edit height", "修改高程"}));
    dialog.setLabelText(in_language(*this, korvel::Text3{"Введите новую высоту для точки %1 (текущая: %2 м)",
                                                         "Enter new height for point %1 (current: %2 m)",
                                                         "輸入點 %1 的新高程（當前：%2 m）"})
                            .arg(QString::fromStdString(point->name), fixed3(point->height)));
    // The input mode comes first, then decimals and range, and the value last: the field rounds
    // and clips a value to the limits in force when it is set. A height of 12.34567 shows as
    // 12.346, and 12000 as 10000.
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setDoubleDecimals(3);
    dialog.setDoubleRange(-10000.0, 10000.0);
    // A NaN or infinite height can't be shown as a number here, so the field starts at 0.
    dialog.setDoubleValue(std::isfinite(point->height) ? point->height : 0.0);
    // The spin box belongs to QInputDialog, so it is found by type, and only once the input mode
    // has made it.
    if (auto* field = dialog.findChild<QDoubleSpinBox*>()) field->setAlignment(Qt::AlignRight);
    if (is_dark())
        dialog.setStyleSheet(
            QStringLiteral("QLabel { color: #000000; }\n"
                           "QLineEdit { color: #000000; background-color: #FFFFFF; }\n"
                           "QDoubleSpinBox { color: #000000; background-color: #FFFFFF; }"));
    // The field shows the height to 3 decimals and within the range; OK on
    // the value as shown keeps the height as it is, not its rounded form.
    const double shown = dialog.doubleValue();
    if (w->run_dialog(dialog) == QDialog::Accepted) {
        const double entered = dialog.doubleValue();
        // Exact comparison works because both values were read from the same field. With a height
        // of 12.34567 shown as 12.346, a plain OK keeps 12.34567, while typing 12.5 gives 12.5.
        const double height = entered == shown ? point->height : entered;
        w->execute_command(std::make_unique<korvel::EditPointHeightCommand>(point, height, canvas_repaint(*this)));
        w->set_last_command(
            in_language(*this, korvel::Text3{"Изменить высоту", "Edit height", "修改高程"}),
            [w] { w->menu_points_edit_height(); }, false);
    }
    // Reached after OK and Cancel alike, so each run of the mode edits one point at most.
    stop_edit_height_mode();
}
