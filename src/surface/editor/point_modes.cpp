// The point-editing modes: creating, deleting by picking, deleting inside a
// rectangle and editing a height.
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

void DrawingWidget::start_create_point_mode() {
    create_point_mode = true;
    point_creation = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::stop_create_point_mode() {
    create_point_mode = false;
    point_creation = {};
    setCursor(Qt::ArrowCursor);
    refresh_view();
}

void DrawingWidget::create_new_point_at_coordinates(double, double) {}
void DrawingWidget::_show_create_point_context_menu(const QPoint&) {}
void DrawingWidget::create_point_press(const QPoint&) {}

void DrawingWidget::start_delete_point_mode() {
    delete_point_mode = true;
    point_deletion = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::stop_delete_point_mode() {
    delete_point_mode = false;
    point_deletion = {};
    setCursor(Qt::ArrowCursor);
    refresh_view();
}

void DrawingWidget::show_delete_point_context_menu(const QPoint&) {}
void DrawingWidget::delete_point_press(const QPoint&) {}

void DrawingWidget::start_delete_rect_mode() {
    delete_rect_mode = true;
    rect_deletion = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::finish_delete_rect_selection() {}

void DrawingWidget::cancel_delete_rect_mode() {
    delete_rect_mode = false;
    rect_deletion = {};
    setCursor(Qt::BlankCursor);
    refresh_view();
}

void DrawingWidget::delete_rect_press(const QPoint&) {}

void DrawingWidget::start_edit_height_mode() {
    edit_height_mode = true;
    height_edit = {};
    setCursor(Qt::CrossCursor);
    refresh_view();
}

void DrawingWidget::stop_edit_height_mode() {
    edit_height_mode = false;
    height_edit = {};
    setCursor(Qt::ArrowCursor);
    refresh_view();
}

void DrawingWidget::show_edit_height_dialog(const korvel::PointRef&) {}
void DrawingWidget::edit_height_press(const QPoint&) {}
