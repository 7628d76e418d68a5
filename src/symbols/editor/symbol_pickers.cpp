// The symbol pickers of the canvas, in widget pixels of the current view,
// and the undoable deletions of the area symbols.
#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "symbols/editor/symbol_modes.h"
#include "symbols/symbol_deletion.h"

namespace {

using korvel::SymbolKind;

// The shared path of the pickers below: the window's scene is searched for one kind, in the view
// the canvas has now. A canvas without a window has no scene and reports no hit, the same answer
// as a miss.
std::optional<std::size_t> pick(const DrawingWidget& w, SymbolKind kind, const QPoint& pos) {
    if (!w.parent_window) return std::nullopt;
    return korvel::pick_symbol(kind, w.parent_window->scene, pick_view_of(w), pos.x(), pos.y());
}

// Without a window there is neither a scene nor anything to run the command, so the request is
// dropped silently.
void remove(DrawingWidget& w, SymbolKind kind, std::size_t index) {
    if (w.parent_window) run_symbol_delete(*w.parent_window, kind, index);
}

}  // namespace

// Deletion goes through a command run by the window instead of changing the list here, which is
// what makes it undoable. The factory may return null, and then nothing is run. Both the delete
// modes and the canvas's own delete methods come through here.
void run_symbol_delete(MainWindow& window, korvel::SymbolKind kind, std::size_t index) {
    if (korvel::CommandPtr command =
            korvel::make_symbol_delete_command(kind, window.scene, window.project, index, canvas_repaint(window)))
        window.execute_command(std::move(command));
}

// The index returned by this and the following pickers is a position in the list of the kind asked
// for. It must be used with that same kind, and before the list changes, or it may name another
// symbol.
std::optional<std::size_t> DrawingWidget::_pick_cliff_symbol_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::Cliff, pos);
}
std::optional<std::size_t> DrawingWidget::_pick_rock_symbol_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::Rock, pos);
}
std::optional<std::size_t> DrawingWidget::_pick_slope_symbol_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::Slope, pos);
}
std::optional<std::size_t> DrawingWidget::_pick_slope_fortified_symbol_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::SlopeFortified, pos);
}
std::optional<std::size_t> DrawingWidget::_pick_forest_area_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::Forest, pos);
}
std::optional<std::size_t> DrawingWidget::_pick_grass_area_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::Grass, pos);
}
std::optional<std::size_t> DrawingWidget::_pick_bush_area_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::Bushes, pos);
}
std::optional<std::size_t> DrawingWidget::_pick_lawn_area_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::Lawn, pos);
}
std::optional<std::size_t> DrawingWidget::_pick_stone_area_at(const QPoint& pos) const {
    return pick(*this, SymbolKind::Stones, pos);
}

// The forest's delete command is run even for an index outside the list
// (it changes nothing then); the other kinds run none for such an index.
void DrawingWidget::_delete_forest_area(std::size_t index) { remove(*this, SymbolKind::Forest, index); }
// The canvas methods differ only in the kind they pass; an index from one kind's picker must go to
// the delete method of the same kind.
void DrawingWidget::_delete_grass_at_index(std::size_t index) { remove(*this, SymbolKind::Grass, index); }
void DrawingWidget::_delete_bush_at_index(std::size_t index) { remove(*this, SymbolKind::Bushes, index); }
void DrawingWidget::_delete_lawn_at_index(std::size_t index) { remove(*this, SymbolKind::Lawn, index); }
void DrawingWidget::_delete_stone_at_index(std::size_t index) { remove(*this, SymbolKind::Stones, index); }
