// Point snapping, the boundary capture and the boundary deletion mode.
#include <QMenu>
#include <cmath>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"
#include "canvas/scene_blocks.h"
#include "surface/create_contour_command.h"
#include "surface/delete_contours_command.h"
#include "surface/surface_geometry.h"

using korvel_modes::clear_status;
using korvel_modes::show_status;

namespace {

// Turns clicks on the canvas into new or deleted surface boundaries. In capture, each press goes
// through find_nearest_point and adds a scene point to boundary_capture until the first point is
// hit again, when close_contour runs a CreateContourCommand. In deletion, each press goes through
// find_nearest_contour and adds a ring to boundary_deletion, and the context menu hands the picks
// to a DeleteSelectedContoursCommand. The scene itself changes only through these commands.
// Starting or leaving a mode resets its selection, so no picks carry over into the next run.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

bool contains_point(const korvel::PointList& list, const korvel::PointRef& p) {
    for (const korvel::PointRef& q : list)
        if (q == p) return true;
    return false;
}

}  // namespace

// Two kinds of miss come back. Without a window, points or a transform the result is nullopt,
// while a search that finds nothing within the radius gives a NearestPoint whose point is empty.
// Callers therefore test both before they use the point.
std::optional<DrawingWidget::NearestPoint> DrawingWidget::find_nearest_point(
    const QPoint& screen_pos, std::optional<double> snap_override) const {
    if (!parent_window || parent_window->scene.points.empty()) return std::nullopt;
    const auto transform = current_transform();
    if (!transform) return std::nullopt;
    const double radius = snap_override ? *snap_override : snap_distance;
    const double cx = screen_pos.x(), cy = screen_pos.y();
    NearestPoint best;
    double best_d = 0.0, best_x = 0.0, best_y = 0.0;
    const auto& points = parent_window->scene.points;
    // Runs of points whose box lies wholly beyond the radius are passed
    // over: the integer positions keep the order of the real ones.
    const korvel::SceneBlocks* blocks = scene_blocks();
    // The block boxes are used only when they cover as many items as the scene has points.
    // Otherwise runs stays null and the loop below tests each point by itself.
    const korvel::BlockBoxes* runs = blocks && blocks->points.items() == points.size() ? &blocks->points : nullptr;
    // The northern edge max_n gives the upper bound y0, because screen y runs downwards. The
    // corners are truncated just as the points are, so a box cannot rule out a point that the loop
    // would have accepted.
    const auto run_beyond = [&](const korvel::WorldBox& b) {
        if (b.empty()) return true;
        const double x0 = korvel::truncate_to_pixel(transform->screen_x(b.min_e)),
                     x1 = korvel::truncate_to_pixel(transform->screen_x(b.max_e));
        const double y0 = korvel::truncate_to_pixel(transform->screen_y(b.max_n)),
                     y1 = korvel::truncate_to_pixel(transform->screen_y(b.min_n));
        // Written as the negation of an overlap, so that a NaN coordinate makes the comparison
        // fail and the run counts as beyond.
        return !(x1 - cx >= -radius && x0 - cx <= radius && y1 - cy >= -radius && y0 - cy <= radius);
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (runs && i % korvel::BlockBoxes::kBlock == 0 && run_beyond(runs->of_item(i))) {
            // The loop's own ++i adds the last step: from i = 2 * kBlock this lands on 3 * kBlock,
            // the start of the next run. A short last run simply ends the loop.
            i += korvel::BlockBoxes::kBlock - 1;
            continue;
        }
        const korvel::PointRef& p = points[i];
        if (!p) continue;
        // The integer widget position, as world_to_screen_coordinates gives it.
        const double x = korvel::truncate_to_pixel(transform->screen_x(p->east)), dx = x - cx;
        // Each axis is tested alone first, which spares the second projection and the root for
        // distant points. The negated form also drops NaN.
        if (!(std::fabs(dx) <= radius)) continue;
        const double y = korvel::truncate_to_pixel(transform->screen_y(p->north)), dy = y - cy;
        if (!(std::fabs(dy) <= radius)) continue;
        // The axis tests admit a square, so the true distance is still compared with the radius.
        // With radius 10, dx = 8 and dy = 7 pass both tests, but d is about 10.6 and the point is
        // refused.
        const double d = std::sqrt(dx * dx + dy * dy);
        // A later point replaces the best only when strictly nearer.
        if (d <= radius && (!best.point || d < best_d)) {
            best.point = p;
            best_d = d, best_x = x, best_y = y;
        }
    }
    // Distance and screen position are filled in only for a hit. The doubles are already whole
    // pixels, so the casts to int lose nothing.
    if (best.point) {
        best.distance = best_d;
        best.screen = QPoint(static_cast<int>(best_x), static_cast<int>(best_y));
    }
    return best;
}

// ---- Boundary capture ------------------------------------------------------

void DrawingWidget::enter_contour_selection_mode() {
    contour_selection_mode = true;
    boundary_capture = {};
    // The cross cursor shows where a click would snap: blue on the point that
    // closes the ring, red on any other point within reach.
    cursor_snap = [this](const QPoint& pos) -> std::optional<CursorSnap> {
        // The search runs anew on each call with the default snap_distance, as a press does, so
        // the cursor marks the point that a click at the same place would take.
        const auto found = find_nearest_point(pos);
        if (!found || !found->point) return std::nullopt;
        // Read through the widget on each call, not copied when the mode starts, so the answer
        // follows points added or undone since.
        const auto& ring = boundary_capture.selected_contour_points;
        return CursorSnap{found->screen, ring.size() >= 3 && ring.front() == found->point};
    };
    setCursor(Qt::CrossCursor);
    show_status(*this, QStringLiteral("Режим выбора контура: щелкните левой кнопкой мыши для выбора точек, правой - "
                                      "для завершения"));
    refresh_mode_view();
}

// Leaves without creating anything: the points gathered so far are dropped and no command is run.
void DrawingWidget::exit_contour_selection_mode() {
    contour_selection_mode = false;
    boundary_capture = {};
    setCursor(Qt::BlankCursor);
    show_status(*this, QStringLiteral("Режим выбора контура завершен"));
    refresh_mode_view();
}

void DrawingWidget::contour_selection_press(const QPoint& click) {
    const auto found = find_nearest_point(click);
    if (!found || !found->point) return;
    auto& ring = boundary_capture.selected_contour_points;
    // The closing test must come before the duplicate test, since the first point is already in
    // the ring. With A, B, C captured, a click on A closes the ring; with only A and B it falls
    // through and is ignored as a duplicate.
    if (ring.size() >= 3 && ring.front() == found->point) {
        close_contour();
        return;
    }
    if (contains_point(ring, found->point)) return;
    ring.push_back(found->point);
    refresh_mode_view();
    show_status(*this, QStringLiteral("Выбрано точек контура: %1").arg(ring.size()));
}

void DrawingWidget::close_contour() {
    auto& ring = boundary_capture.selected_contour_points;
    // A ring needs three points. The check is repeated here so that the method holds the rule
    // whoever calls it.
    if (ring.size() < 3 || !parent_window) return;
    MainWindow* w = parent_window;
    // ring refers into boundary_capture, so the command has to be built before the reset below
    // empties it.
    w->execute_command(std::make_unique<korvel::CreateContourCommand>(w->scene, ring, canvas_repaint(*this)));
    show_status(*this, QStringLiteral("Контур завершен"));
    // The action stored here starts a new capture through the menu handler; it does not create the
    // same ring again. The last argument is false because the command has already run, whereas the
    // handlers that only start a mode pass true.
    w->set_last_command(
        in_language(*this,
                    korvel::Text3{"Создать контур поверхности вручную", "Create boundary manually", "手動創建邊界"}),
        [w] { w->menu_surface_create_contour_manual(); }, false);
    contour_selection_mode = false;
    boundary_capture = {};
    setCursor(Qt::BlankCursor);
    refresh_view();
}

void DrawingWidget::remove_last_point() {
    auto& ring = boundary_capture.selected_contour_points;
    if (ring.empty()) return;
    // Held in its own PointRef, because the status text still needs the name after pop_back has
    // destroyed the element.
    const korvel::PointRef removed = ring.back();
    ring.pop_back();
    show_status(*this, QStringLiteral("Точка %1 удалена. Выбрано точек: %2")
                           .arg(removed ? qs(removed->name) : QString())
                           .arg(ring.size()));
    refresh_mode_view();
}

void DrawingWidget::show_contour_context_menu(const QPoint& pos) {
    QMenu menu(this);
    menu.setStyleSheet(korvel_modes::themed_menu_style_sheet(is_dark()));
    QAction* undo = menu.addAction(in_language(*this, korvel::Text3{"Отменить", "Undo", "撤銷"}));
    undo->setEnabled(!boundary_capture.selected_contour_points.empty());
    menu.addAction(in_language(*this, korvel::Text3{"Продолжить", "Continue", "繼續"}));
    menu.addSeparator();
    QAction* quit = menu.addAction(in_language(*this, korvel::Text3{"Выйти", "Exit", "退出"}));
    QAction* chosen = exec_menu(menu, pos);
    // Closing the menu without a choice leaves the mode running. "Continue" has the same effect,
    // as it matches neither branch below.
    if (!chosen) return;
    if (chosen == undo)
        remove_last_point();
    else if (chosen == quit)
        exit_contour_selection_mode();
}

// ---- Boundary deletion -----------------------------------------------------

void DrawingWidget::start_delete_contour_mode() {
    delete_contour_mode = true;
    boundary_deletion = {};
    setCursor(Qt::CrossCursor);
    show_status(*this, QStringLiteral("Выберите контуры для удаления (ЛКМ), ПКМ — меню"));
    refresh_mode_view();
}

// Drops the picks without deleting them. The menu's delete entry also ends here, after its command
// has run.
void DrawingWidget::stop_delete_contour_mode() {
    delete_contour_mode = false;
    boundary_deletion = {};
    setCursor(Qt::ArrowCursor);
    clear_status(*this);
    refresh_mode_view();
}

void DrawingWidget::delete_contour_press(const QPoint& click) {
    if (!parent_window || parent_window->scene.points.empty()) return;
    const auto index = find_nearest_contour(click);
    if (!index) return;
    // The index is used at once and the ring itself is stored, so later changes to the order of
    // completed_contours do not affect the picks.
    const korvel::Boundary& ring = parent_window->scene.completed_contours[*index];
    auto& picked = boundary_deletion.selected_contours_for_delete;
    // A second click on a picked ring is ignored, so a ring is listed once and the count in the
    // status bar is that of different rings. Picks are taken back only from the menu, last one
    // first.
    for (const korvel::Boundary& b : picked)
        if (b == ring) return;
    picked.push_back(ring);
    show_status(*this, QStringLiteral("Выбрано контуров для удаления: %1").arg(picked.size()));
    refresh_mode_view();
}

void DrawingWidget::show_delete_contour_context_menu(const QPoint& pos) {
    auto& picked = boundary_deletion.selected_contours_for_delete;
    QMenu menu(this);
    QAction* undo_pick = menu.addAction(
        in_language(*this, korvel::Text3{"Отменить последний выбор", "Undo last selection", "撤銷上次選擇"}));
    menu.addAction(in_language(*this, korvel::Text3{"Продолжить выбор", "Continue selection", "繼續選擇"}));
    menu.addSeparator();
    QAction* remove = menu.addAction(
        in_language(*this, korvel::Text3{"Удалить выбранные контуры", "Delete selected contours", "刪除所選邊界"}));
    QAction* quit = menu.addAction(in_language(*this, korvel::Text3{"Выйти из режима", "Exit mode", "退出模式"}));
    undo_pick->setEnabled(!picked.empty());
    remove->setEnabled(!picked.empty());
    QAction* chosen = exec_menu(menu, pos);
    if (!chosen) return;
    if (chosen == undo_pick) {
        // Takes back one pick and stays in the mode, so the entry can be used repeatedly until the
        // list is empty.
        if (!picked.empty()) picked.pop_back();
        refresh_mode_view();
    } else if (chosen == remove) {
        if (!picked.empty() && parent_window) {
            MainWindow* w = parent_window;
            // picked refers into boundary_deletion, which stop_delete_contour_mode resets. The
            // command must therefore receive the list before the mode is stopped.
            w->execute_command(std::make_unique<korvel::DeleteSelectedContoursCommand>(w->scene, w->project, picked,
                                                                                       canvas_repaint(*this)));
            w->set_last_command(
                QStringLiteral("Удалить контур"), [w] { w->menu_surface_delete_contour(); }, false);
            refresh_view();
        }
        stop_delete_contour_mode();
    } else if (chosen == quit) {
        stop_delete_contour_mode();
    }
}

std::optional<std::size_t> DrawingWidget::find_nearest_contour(const QPoint& screen_pos) const {
    if (!parent_window) return std::nullopt;
    const korvel::Scene& scene = parent_window->scene;
    const auto transform = current_transform();
    if (!transform) return std::nullopt;
    // Gives unrounded screen positions, unlike the truncated pixels of find_nearest_point. It
    // borrows the local transform by reference, which is sound because the search finishes before
    // this method returns.
    const korvel::ScreenProjector to_screen = [&](const korvel::Point& p) -> std::optional<std::pair<double, double>> {
        return std::make_pair(transform->screen_x(p.east), transform->screen_y(p.north));
    };
    // The result is an index into scene.completed_contours and holds only while that list is
    // unchanged.
    return korvel::find_nearest_contour_index(scene.completed_contours, !scene.points.empty(), to_screen,
                                              screen_pos.x(), screen_pos.y(), snap_distance);
}
