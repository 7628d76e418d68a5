// The outline captures of the area symbols: forest, grass, lawn, stones and
// bushes. One capture procedure, one row of the kinds table per symbol: its
// flag and picked points on the canvas, its texts (symbol_modes.cpp), its
// menu command for repeat and what records the closed ring.
#include <array>
#include <exception>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "symbols/editor/symbol_modes.h"
#include "symbols/symbol_commands.h"

namespace {

using W = DrawingWidget;

struct OutlineKindRow {
    OutlineKind kind;
    bool W::*flag;
    OutlineCaptureState W::*state;
    void (MainWindow::*menu_command)();
    korvel::AreaKind area;  // the add command of this kind
};

constexpr std::array<OutlineKindRow, 5> kOutlineKinds = {{
    {OutlineKind::forest, &W::forest_contour_mode, &W::forest_capture, &MainWindow::menu_symbols_forest,
     korvel::AreaKind::Forest},
    {OutlineKind::grass, &W::grass_contour_mode, &W::grass_capture, &MainWindow::menu_symbols_grass,
     korvel::AreaKind::Grass},
    {OutlineKind::lawn, &W::lawn_contour_mode, &W::lawn_capture, &MainWindow::menu_symbols_lawn,
     korvel::AreaKind::Lawn},
    {OutlineKind::stone, &W::stone_contour_mode, &W::stone_capture, &MainWindow::menu_symbols_stones,
     korvel::AreaKind::Stones},
    {OutlineKind::bush, &W::bush_contour_mode, &W::bush_capture, &MainWindow::menu_symbols_bushes,
     korvel::AreaKind::Bushes},
}};

static_assert(rows_in_kind_order(kOutlineKinds));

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

// The picked ring becomes an area; whatever happens, the capture ends.
void finalize(W& w, OutlineKind kind) {
    const OutlineKindRow& row = row_of(kind);
    const korvel::PointList& picked = (w.*row.state).selected_points;
    if (picked.size() < 3) return;
    if (MainWindow* window = w.parent_window) {
        try {
            window->execute_command(std::make_unique<korvel::AreaSymbolAddCommand>(
                row.area, window->scene, window->project, korvel::AreaSymbol{picked}, canvas_repaint(*window)));
            void (MainWindow::*menu_command)() = row.menu_command;
            window->set_last_command(
                QString::fromUtf8(outline_info(kind).title.ru), [window, menu_command] { (window->*menu_command)(); },
                true);
        } catch (const std::exception&) {
        } catch (...) {
        }
    }
    stop_capture(w, kind);
}

void show_capture_menu(W& w, OutlineKind kind, const QPoint& pos) {
    const auto chosen = run_capture_menu(w, pos, outline_info(kind).third_item);
    if (!chosen || !(w.*row_of(kind).flag)) return;
    if (*chosen == CaptureMenuEntry::undo) {
        korvel::PointList& picked = (w.*row_of(kind).state).selected_points;
        if (!picked.empty()) picked.pop_back();
        w.refresh_view();
    } else if (*chosen == CaptureMenuEntry::third) {
        // The picked points are dropped; leaving never makes an area.
        stop_capture(w, kind);
    }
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

void DrawingWidget::_show_forest_context_menu(const QPoint& pos) { show_capture_menu(*this, OutlineKind::forest, pos); }
void DrawingWidget::_show_grass_context_menu(const QPoint& pos) { show_capture_menu(*this, OutlineKind::grass, pos); }
void DrawingWidget::_show_lawn_context_menu(const QPoint& pos) { show_capture_menu(*this, OutlineKind::lawn, pos); }
void DrawingWidget::_show_stone_context_menu(const QPoint& pos) { show_capture_menu(*this, OutlineKind::stone, pos); }
void DrawingWidget::_show_bush_context_menu(const QPoint& pos) { show_capture_menu(*this, OutlineKind::bush, pos); }

void DrawingWidget::_finalize_forest_contour() { finalize(*this, OutlineKind::forest); }
void DrawingWidget::_finalize_grass_contour() { finalize(*this, OutlineKind::grass); }
void DrawingWidget::_finalize_lawn_contour() { finalize(*this, OutlineKind::lawn); }
void DrawingWidget::_finalize_stone_contour() { finalize(*this, OutlineKind::stone); }
void DrawingWidget::_finalize_bush_contour() { finalize(*this, OutlineKind::bush); }

void DrawingWidget::outline_capture_press(OutlineKind kind, const QPoint& click) {
    const auto found = find_nearest_point(click);
    if (!found || !found->point) return;
    korvel::PointList& picked = (this->*row_of(kind).state).selected_points;
    if (picked.size() >= 3 && found->point == picked.front()) {
        finalize(*this, kind);
        return;
    }
    // A consecutive repeat is ignored; a point picked earlier may come again.
    if (picked.empty() || picked.back() != found->point) picked.push_back(found->point);
    refresh_view();
}
