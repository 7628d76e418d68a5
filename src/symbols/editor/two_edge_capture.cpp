// The captures of the linear symbols between an upper and a lower edge:
// cliff, rock, unfortified and fortified slope. One capture procedure, one
// row of the kinds table per symbol.
#include <array>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace {

using W = DrawingWidget;

struct TwoEdgeKindRow {
    TwoEdgeKind kind;
    bool W::*flag;
    TwoEdgeCaptureState W::*state;
};

const std::array<TwoEdgeKindRow, 4> kTwoEdgeKinds = {{
    {TwoEdgeKind::cliff, &W::cliff_mode, &W::cliff_capture},
    {TwoEdgeKind::rock, &W::rock_mode, &W::rock_capture},
    {TwoEdgeKind::slope, &W::slope_mode, &W::slope_capture},
    {TwoEdgeKind::slope_fort, &W::slope_fort_mode, &W::slope_fort_capture},
}};

const TwoEdgeKindRow& row_of(TwoEdgeKind kind) { return kTwoEdgeKinds[static_cast<std::size_t>(kind)]; }

void start_capture(W& w, TwoEdgeKind kind) {
    const TwoEdgeKindRow& row = row_of(kind);
    w._deactivate_all_modes();
    w.*row.flag = true;
    (w.*row.state).reset();
    w.setCursor(Qt::CrossCursor);
    w.refresh_view();
}

void stop_capture(W& w, TwoEdgeKind kind) {
    const TwoEdgeKindRow& row = row_of(kind);
    w.*row.flag = false;
    (w.*row.state).reset();
    w.setCursor(Qt::ArrowCursor);
    w.refresh_view();
}

}  // namespace

void DrawingWidget::start_cliff_mode() { start_capture(*this, TwoEdgeKind::cliff); }
void DrawingWidget::stop_cliff_mode() { stop_capture(*this, TwoEdgeKind::cliff); }
void DrawingWidget::start_rock_mode() { start_capture(*this, TwoEdgeKind::rock); }
void DrawingWidget::stop_rock_mode() { stop_capture(*this, TwoEdgeKind::rock); }
void DrawingWidget::start_slope_mode() { start_capture(*this, TwoEdgeKind::slope); }
void DrawingWidget::stop_slope_mode() { stop_capture(*this, TwoEdgeKind::slope); }
void DrawingWidget::start_slope_fortified_mode() { start_capture(*this, TwoEdgeKind::slope_fort); }
void DrawingWidget::stop_slope_fortified_mode() { stop_capture(*this, TwoEdgeKind::slope_fort); }

void DrawingWidget::_show_cliff_context_menu(const QPoint&) {}
void DrawingWidget::_show_rock_context_menu(const QPoint&) {}
void DrawingWidget::_show_slope_context_menu(const QPoint&) {}
void DrawingWidget::_show_slope_fort_context_menu(const QPoint&) {}
void DrawingWidget::two_edge_capture_press(TwoEdgeKind, const QPoint&) {}
