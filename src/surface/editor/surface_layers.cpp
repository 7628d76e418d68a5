// Painters of the surface layers and of the surface modes' overlays:
// boundaries, the TIN, structural lines, elevation contours, the edge-flip
// preview and the point selections.
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"

void DrawingWidget::draw_contour_selection(QPainter&, const PaintContext&) {}        // 4: boundaries, capture
void DrawingWidget::draw_contours_for_delete(QPainter&, const PaintContext&) {}      // 5
void DrawingWidget::draw_tin(QPainter&, const PaintContext&) {}                      // 13
void DrawingWidget::draw_structural_lines(QPainter&, const PaintContext&) {}         // 14
void DrawingWidget::draw_struct_line_capture(QPainter&, const PaintContext&) {}      // 26
void DrawingWidget::draw_edge_flip_preview(QPainter&, const PaintContext&) {}        // 27
void DrawingWidget::draw_elevation_contours(QPainter&, const PaintContext&) {}       // 28
void DrawingWidget::draw_delete_rect_selection(QPainter&, const PaintContext&) {}    // 31
void DrawingWidget::draw_points_for_delete(QPainter&, const PaintContext&) {}        // 32
