/*
 * Sets up the canvas widget, which follows the mouse without a pressed button and hides the system
 * pointer, and schedules repaints through update().
 */
#include "canvas/drawing_widget.h"

#include "app/main_window.h"

DrawingWidget::DrawingWidget(MainWindow* parent_window_, QWidget* parent)
    : QWidget(parent), parent_window(parent_window_) {
    setMinimumSize(800, 600);
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    // Without a main window the size keeps its default of 15 from the header.
    if (parent_window) cross_cursor_size = parent_window->cross_cursor_size;
    mouse_position = QPoint(width() / 2, height() / 2);
}

DrawingWidget::~DrawingWidget() = default;

void DrawingWidget::refresh_view() { update(); }
void DrawingWidget::zoom_in_view() {}
void DrawingWidget::zoom_out_view() {}
void DrawingWidget::fit_to_content() {}
void DrawingWidget::start_zoom_window() {}
void DrawingWidget::cancel_zoom_window() {}
void DrawingWidget::update_cursor_size(int new_size) {
    cross_cursor_size = new_size;
    update();
}
