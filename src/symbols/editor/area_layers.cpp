// Painters of the area-symbol patterns and of their outline captures.
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"

void DrawingWidget::_draw_forest_symbols(QPainter&, const PaintContext&) {}          // 15
void DrawingWidget::_draw_grass_symbols(QPainter&, const PaintContext&) {}           // 17
void DrawingWidget::_draw_bush_symbols(QPainter&, const PaintContext&) {}            // 18
void DrawingWidget::_draw_stone_symbols(QPainter&, const PaintContext&) {}           // 19
void DrawingWidget::_draw_lawn_symbols(QPainter&, const PaintContext&) {}            // 20
void DrawingWidget::_draw_forest_contour_preview(QPainter&, const PaintContext&) {}  // 21
void DrawingWidget::_draw_grass_contour_preview(QPainter&, const PaintContext&) {}   // 22
void DrawingWidget::_draw_bush_contour_preview(QPainter&, const PaintContext&) {}    // 23
void DrawingWidget::_draw_stone_contour_preview(QPainter&, const PaintContext&) {}   // 24
void DrawingWidget::_draw_lawn_contour_preview(QPainter&, const PaintContext&) {}    // 25
