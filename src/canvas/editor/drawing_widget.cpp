// Construction of the canvas, its repaint request and the cursor on entering
// and leaving.
#include "canvas/editor/drawing_widget.h"

#include <QEvent>
#include <QResizeEvent>

#include "app/editor/main_window.h"
#include "canvas/editor/paint_context.h"
#include "canvas/editor/point_sprites.h"
#include "canvas/scene_blocks.h"
#include "surface/edge_picking.h"

DrawingWidget::DrawingWidget(MainWindow* parent_window_, QWidget* parent)
    : QWidget(parent),
      parent_window(parent_window_),
      point_sprites_(std::make_unique<PointSprites>()),
      label_stamps_(std::make_unique<LabelStamps>()) {
    setMinimumSize(800, 600);
    // Without tracking, Qt sends move events only while a button is held, and the drawn cross
    // could not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    setStyleSheet(QStringLiteral("background-color: white;"));
    if (parent_window) cross_cursor_size = parent_window->cross_cursor_size;
    mouse_position = QPoint(width() / 2, height() / 2);
}

// Defined here because the header only forward-declares the types held by its unique_ptr members;
// their deletion needs the complete types included above.
DrawingWidget::~DrawingWidget() = default;

// update() only queues a repaint, so several refreshes in one event lead to one paint.
void DrawingWidget::refresh_view() {
    invalidate_scene_cache();
    update();
}

void DrawingWidget::refresh_view_only() {
    invalidate_scene_image();
    update();
}

void DrawingWidget::update_cursor_size(int new_size) {
    cross_cursor_size = new_size;
    update();  // the cross is drawn over the cached layers
}

void DrawingWidget::enterEvent(QEvent* event) {
    setCursor(Qt::BlankCursor);
    QWidget::enterEvent(event);
}

void DrawingWidget::leaveEvent(QEvent* event) {
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

// The view transform depends on the widget's size, so an image painted for the old size no longer
// fits.
void DrawingWidget::resizeEvent(QResizeEvent* event) {
    invalidate_scene_cache();
    QWidget::resizeEvent(event);
}
