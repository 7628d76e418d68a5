// The eight symbol-deletion modes of "Delete symbol".
#include <array>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace {

using W = DrawingWidget;

const std::array<bool W::*, 8> kDeleteFlags = {
    &W::forest_delete_mode, &W::grass_delete_mode, &W::bush_delete_mode, &W::stone_delete_mode,
    &W::lawn_delete_mode,   &W::cliff_delete_mode, &W::rock_delete_mode, &W::slope_delete_mode,
};

void stop_delete(W& w, SymbolDeleteKind kind) {
    w.*kDeleteFlags[static_cast<std::size_t>(kind)] = false;
    w.setCursor(Qt::ArrowCursor);
    w.refresh_view();
}

}  // namespace

void DrawingWidget::stop_delete_forest_mode() { stop_delete(*this, SymbolDeleteKind::forest); }
void DrawingWidget::stop_delete_grass_mode() { stop_delete(*this, SymbolDeleteKind::grass); }
void DrawingWidget::stop_delete_bush_mode() { stop_delete(*this, SymbolDeleteKind::bush); }
void DrawingWidget::stop_delete_stone_mode() { stop_delete(*this, SymbolDeleteKind::stone); }
void DrawingWidget::stop_delete_lawn_mode() { stop_delete(*this, SymbolDeleteKind::lawn); }
void DrawingWidget::stop_delete_cliff_mode() { stop_delete(*this, SymbolDeleteKind::cliff); }
void DrawingWidget::stop_delete_rock_mode() { stop_delete(*this, SymbolDeleteKind::rock); }
void DrawingWidget::stop_delete_slope_mode() { stop_delete(*this, SymbolDeleteKind::slope); }

void DrawingWidget::symbol_delete_press(SymbolDeleteKind, const QPoint&) {}
