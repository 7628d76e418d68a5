// The structural-line capture and deletion modes.
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

void DrawingWidget::start_struct_line_mode() {
    _deactivate_all_modes();
    struct_line_active = true;
    struct_line_capture = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::stop_struct_line_mode() {
    struct_line_active = false;
    struct_line_capture = {};
    setCursor(Qt::ArrowCursor);
    refresh_view();
}

void DrawingWidget::show_struct_line_context_menu(const QPoint&) {}
void DrawingWidget::struct_line_press(const QPoint&) {}

void DrawingWidget::start_delete_struct_line_mode() {
    _deactivate_all_modes();
    struct_line_delete_active = true;
    struct_line_deletion = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::stop_delete_struct_line_mode() {
    struct_line_delete_active = false;
    struct_line_deletion = {};
    setCursor(Qt::ArrowCursor);
    refresh_view();
}

std::optional<std::size_t> DrawingWidget::pick_struct_line_at(const QPoint&) const { return std::nullopt; }
void DrawingWidget::delete_struct_line_press(const QPoint&) {}
void DrawingWidget::delete_struct_line_right_press(const QPoint&) { stop_delete_struct_line_mode(); }
