// Painters of the stored linear symbols (cliff, rock, both slopes) and of
// their captures in progress.
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"

void DrawingWidget::draw_cliff_capture(QPainter&, const PaintContext&) {}            // 6
void DrawingWidget::draw_rock_capture(QPainter&, const PaintContext&) {}             // 7
void DrawingWidget::draw_cliff_symbols(QPainter&, const PaintContext&) {}            // 8
void DrawingWidget::draw_rock_symbols(QPainter&, const PaintContext&) {}             // 9
void DrawingWidget::draw_slope_symbols(QPainter&, const PaintContext&) {}            // 10
void DrawingWidget::draw_slope_fortified_symbols(QPainter&, const PaintContext&) {}  // 11
void DrawingWidget::draw_slope_capture(QPainter&, const PaintContext&) {}            // 12
void DrawingWidget::draw_slope_fort_capture(QPainter&, const PaintContext&) {}       // 16
