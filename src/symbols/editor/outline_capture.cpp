// The outline captures of the area symbols: forest, grass, lawn, stones and
// bushes. One capture procedure, one row of the kinds table per symbol.
#include <array>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace {

using W = DrawingWidget;

struct OutlineKindRow {
    OutlineKind kind;
    bool W::*flag;
    OutlineCaptureState W::*state;
};

const std::array<OutlineKindRow, 5> kOutlineKinds = {{
    {OutlineKind::forest, &W::forest_contour_mode, &W::forest_capture},
    {OutlineKind::grass, &W::grass_contour_mode, &W::grass_capture},
    {OutlineKind::lawn, &W::lawn_contour_mode, &W::lawn_capture},
    {OutlineKind::stone, &W::stone_contour_mode, &W::stone_capture},
    {OutlineKind::bush, &W::bush_contour_mode, &W::bush_capture},
}};

const OutlineKindRow& row_of(OutlineKind kind) { return kOutlineKinds[static_cast<std::size_t>(kind)]; }

void start_capture(W& w, OutlineKind kind) {
    const OutlineKindRow& row = row_of(kind);
    w._deactivate_all_modes();
    w.*row.flag = true;
    w.*row.state = {};
    w.setCursor(Qt::CrossCursor);
    w.refresh_view();
}

void stop_capture(W& w, OutlineKind kind) {
    const OutlineKindRow& row = row_of(kind);
    w.*row.flag = false;
    w.*row.state = {};
    w.setCursor(Qt::ArrowCursor);
    w.refresh_view();
}

}  // namespace

void DrawingWidget::start_forest_contour_mode() { start_capture(*this, OutlineKind::forest); }
void DrawingWidget::stop_forest_contour_mode() { stop_capture(*this, OutlineKind::forest); }
void DrawingWidget::start_grass_contour_mode() { start_capture(*this, OutlineKind::grass); }
void DrawingWidget::stop_grass_contour_mode() { stop_capture(*this, OutlineKind::grass); }
void DrawingWidget::start_lawn_contour_mode() { start_capture(*this, OutlineKind::lawn); }
void DrawingWidget::stop_lawn_contour_mode() { stop_capture(*this, OutlineKind::lawn); }
void DrawingWidget::start_stone_contour_mode() { start_capture(*this, OutlineKind::stone); }
void DrawingWidget::stop_stone_contour_mode() { stop_capture(*this, OutlineKind::stone); }
void DrawingWidget::start_bush_contour_mode() { start_capture(*this, OutlineKind::bush); }
void DrawingWidget::stop_bush_contour_mode() { stop_capture(*this, OutlineKind::bush); }

void DrawingWidget::_show_forest_context_menu(const QPoint&) {}
void DrawingWidget::_show_grass_context_menu(const QPoint&) {}
void DrawingWidget::_show_lawn_context_menu(const QPoint&) {}
void DrawingWidget::_show_stone_context_menu(const QPoint&) {}
void DrawingWidget::_show_bush_context_menu(const QPoint&) {}
void DrawingWidget::outline_capture_press(OutlineKind, const QPoint&) {}
