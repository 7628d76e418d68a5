// Point snapping, the boundary capture and the boundary deletion mode.
#include <cmath>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

std::optional<DrawingWidget::NearestPoint> DrawingWidget::find_nearest_point(
    const QPoint& screen_pos, std::optional<double> snap_override) const {
    if (!parent_window || parent_window->scene.points.empty()) return std::nullopt;
    const auto transform = current_transform();
    if (!transform) return std::nullopt;
    const double radius = snap_override ? *snap_override : snap_distance;
    NearestPoint best;
    for (const korvel::PointRef& p : parent_window->scene.points) {
        // The integer widget position, as world_to_screen_coordinates gives it.
        const double dx = korvel::truncate_to_pixel(transform->screen_x(p->east)) - screen_pos.x();
        const double dy = korvel::truncate_to_pixel(transform->screen_y(p->north)) - screen_pos.y();
        const double d = std::sqrt(dx * dx + dy * dy);
        // A later point replaces the best only when strictly nearer.
        if (d <= radius && (!best.distance || d < *best.distance)) {
            best.point = p;
            best.distance = d;
        }
    }
    return best;
}

void DrawingWidget::enter_contour_selection_mode() {
    contour_selection_mode = true;
    boundary_capture = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::exit_contour_selection_mode() {
    contour_selection_mode = false;
    boundary_capture = {};
    setCursor(Qt::BlankCursor);
    refresh_view();
}

void DrawingWidget::close_contour() {}
void DrawingWidget::remove_last_point() {}
void DrawingWidget::show_contour_context_menu(const QPoint&) {}
void DrawingWidget::contour_selection_press(const QPoint&) {}

void DrawingWidget::start_delete_contour_mode() {
    delete_contour_mode = true;
    boundary_deletion = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::stop_delete_contour_mode() {
    delete_contour_mode = false;
    boundary_deletion = {};
    setCursor(Qt::ArrowCursor);
    refresh_view();
}

void DrawingWidget::show_delete_contour_context_menu(const QPoint&) {}
void DrawingWidget::delete_contour_press(const QPoint&) {}
std::optional<std::size_t> DrawingWidget::find_nearest_contour(const QPoint&) const { return std::nullopt; }
