// The edge-editing and the TIN-deletion modes.
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

void DrawingWidget::start_edit_edge_mode() {
    _deactivate_all_modes();
    edit_edge_mode = true;
    edge_edit = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::stop_edit_edge_mode() {
    edit_edge_mode = false;
    edge_edit = {};
    setCursor(Qt::ArrowCursor);
    refresh_view();
}

std::optional<EdgePreview> DrawingWidget::_pick_shared_edge_at_screen(const QPoint&) const { return std::nullopt; }
void DrawingWidget::_show_edit_edge_confirm_menu(const QPoint&) {}
void DrawingWidget::_apply_edge_flip_from_preview() { edge_edit = {}; }
void DrawingWidget::edit_edge_press(const QPoint&) {}

void DrawingWidget::start_delete_tin_mode() {
    delete_tin_mode = true;
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::stop_delete_tin_mode() {
    delete_tin_mode = false;
    setCursor(Qt::ArrowCursor);
    refresh_view();
}

void DrawingWidget::delete_tin_surface_at_coordinates(double, double) {}
void DrawingWidget::delete_tin_press(const QPoint&) {}
