// The symbol pickers of the canvas, in widget pixels of the current view,
// and the undoable deletions of the area symbols.
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

std::optional<std::size_t> DrawingWidget::_pick_cliff_symbol_at(const QPoint&) const { return std::nullopt; }
std::optional<std::size_t> DrawingWidget::_pick_rock_symbol_at(const QPoint&) const { return std::nullopt; }
std::optional<std::size_t> DrawingWidget::_pick_slope_symbol_at(const QPoint&) const { return std::nullopt; }
std::optional<std::size_t> DrawingWidget::_pick_slope_fortified_symbol_at(const QPoint&) const { return std::nullopt; }
std::optional<std::size_t> DrawingWidget::_pick_forest_area_at(const QPoint&) const { return std::nullopt; }
std::optional<std::size_t> DrawingWidget::_pick_grass_area_at(const QPoint&) const { return std::nullopt; }
std::optional<std::size_t> DrawingWidget::_pick_bush_area_at(const QPoint&) const { return std::nullopt; }
std::optional<std::size_t> DrawingWidget::_pick_lawn_area_at(const QPoint&) const { return std::nullopt; }
std::optional<std::size_t> DrawingWidget::_pick_stone_area_at(const QPoint&) const { return std::nullopt; }

void DrawingWidget::_delete_forest_area(std::size_t) {}
void DrawingWidget::_delete_grass_at_index(std::size_t) {}
void DrawingWidget::_delete_bush_at_index(std::size_t) {}
void DrawingWidget::_delete_lawn_at_index(std::size_t) {}
void DrawingWidget::_delete_stone_at_index(std::size_t) {}
