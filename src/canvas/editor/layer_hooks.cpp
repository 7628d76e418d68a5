// Painters of the surface and symbol layers and of the mode overlays. Each is
// called at its place in the paint order; they paint nothing until the
// feature that owns the layer provides its drawing here.
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"

void DrawingWidget::draw_contour_selection(QPainter&, const PaintContext&) {}        // 4: boundaries, capture
// Called while delete_contour_mode is on. The result is kept in the overlay image, so a changed
// pick shows only after invalidate_mode_overlays() or refresh_mode_view().
void DrawingWidget::draw_contours_for_delete(QPainter&, const PaintContext&) {}      // 5
void DrawingWidget::draw_cliff_capture(QPainter&, const PaintContext&) {}            // 6
void DrawingWidget::draw_rock_capture(QPainter&, const PaintContext&) {}             // 7
// Runs only with a scene, the symbols toggle on and cliff_symbols not empty. The layer is guarded:
// an exception is printed and drops this layer alone.
void DrawingWidget::draw_cliff_symbols(QPainter&, const PaintContext&) {}            // 8
void DrawingWidget::draw_rock_symbols(QPainter&, const PaintContext&) {}             // 9
void DrawingWidget::draw_slope_symbols(QPainter&, const PaintContext&) {}            // 10
void DrawingWidget::draw_slope_fortified_symbols(QPainter&, const PaintContext&) {}  // 11
void DrawingWidget::draw_slope_capture(QPainter&, const PaintContext&) {}            // 12
// Not guarded: an exception here ends the scene pass, and render_view() then shows the unfinished
// image without overlays or cursor. During a partial repaint ctx.cull names the tiles that count.
void DrawingWidget::draw_tin(QPainter&, const PaintContext&) {}                      // 13
void DrawingWidget::draw_structural_lines(QPainter&, const PaintContext&) {}         // 14
void DrawingWidget::_draw_forest_symbols(QPainter&, const PaintContext&) {}          // 15
void DrawingWidget::draw_slope_fort_capture(QPainter&, const PaintContext&) {}       // 16
void DrawingWidget::_draw_grass_symbols(QPainter&, const PaintContext&) {}           // 17
void DrawingWidget::_draw_bush_symbols(QPainter&, const PaintContext&) {}            // 18
void DrawingWidget::_draw_stone_symbols(QPainter&, const PaintContext&) {}           // 19
void DrawingWidget::_draw_lawn_symbols(QPainter&, const PaintContext&) {}            // 20
// Guarded, unlike the cliff and rock captures, so a failure loses only this preview. As number 21
// it lies under the elevation contours, number 28.
void DrawingWidget::_draw_forest_contour_preview(QPainter&, const PaintContext&) {}  // 21
void DrawingWidget::_draw_grass_contour_preview(QPainter&, const PaintContext&) {}   // 22
void DrawingWidget::_draw_bush_contour_preview(QPainter&, const PaintContext&) {}    // 23
void DrawingWidget::_draw_stone_contour_preview(QPainter&, const PaintContext&) {}   // 24
void DrawingWidget::_draw_lawn_contour_preview(QPainter&, const PaintContext&) {}    // 25
void DrawingWidget::draw_struct_line_capture(QPainter&, const PaintContext&) {}      // 26
void DrawingWidget::draw_edge_flip_preview(QPainter&, const PaintContext&) {}        // 27
// The contour labels share number 28 and come later in the table, so they are drawn over these
// lines.
void DrawingWidget::draw_elevation_contours(QPainter&, const PaintContext&) {}       // 28
// Numbers above kLastCachedLayer (29) are in neither image: this runs at every repaint, after the
// cursor, and needs no cache invalidated when its state changes.
void DrawingWidget::draw_delete_rect_selection(QPainter&, const PaintContext&) {}    // 31
void DrawingWidget::draw_points_for_delete(QPainter&, const PaintContext&) {}        // 32
