#pragma once
// The contour labels on the canvas: which labels a paint pass shows (the
// index contour painter leaves gaps under them), painted by
// DrawingWidget::draw_contour_labels.
#include "canvas/editor/paint_context.h"
#include "surface/contour_label_cache.h"

// None while the toggle or the contours are off, or while the text would be
// too small to read; else the labels of the scene as it stands.
const korvel::ContourLabelCache::Entry* shown_contour_labels(const PaintContext& ctx);
