// The captures of the linear symbols between an upper and a lower edge:
// cliff, rock, unfortified and fortified slope. One capture procedure, one
// row of the kinds table per symbol: its flag and state on the canvas and
// whether a repeated click counts; its texts, its strokes and its create
// command come from the kind (symbols/symbol_kinds.h).
#include <QMessageBox>
#include <array>
#include <exception>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"
#include "symbols/editor/symbol_modes.h"
#include "symbols/linear_strokes.h"
#include "symbols/symbol_commands.h"
#include "symbols/symbol_scale.h"

namespace {

using W = DrawingWidget;

using korvel::LinearKind;

struct TwoEdgeKindRow {
    LinearKind kind;
    bool W::*flag;
    TwoEdgeCaptureState W::*state;
    // Cliffs and rocks take the same point again when it is clicked twice in
    // a row; slopes ignore such a repeat.
    bool takes_repeated_point;
};

// In the order of LinearKind.
constexpr std::array<TwoEdgeKindRow, 4> kTwoEdgeKinds = {{
    {LinearKind::Cliff, &W::cliff_mode, &W::cliff_capture, true},
    {LinearKind::Rock, &W::rock_mode, &W::rock_capture, true},
    {LinearKind::Slope, &W::slope_mode, &W::slope_capture, false},
    {LinearKind::SlopeFortified, &W::slope_fort_mode, &W::slope_fort_capture, false},
}};

static_assert(korvel::rows_in_kind_order(kTwoEdgeKinds));

const TwoEdgeKindRow& row_of(korvel::LinearKind kind) { return kTwoEdgeKinds[static_cast<std::size_t>(kind)]; }

void start_capture(W& w, korvel::LinearKind kind) {
    const TwoEdgeKindRow& row = row_of(kind);
    w._deactivate_all_modes();
    w.*row.flag = true;
    (w.*row.state).reset();
    w.setCursor(Qt::CrossCursor);
    korvel_modes::show_status(w, in_language(w.parent_window, korvel::linear_info(kind).status));
    w.refresh_view();
}

// The edges stay as they are until the next start empties them.
void stop_capture(W& w, korvel::LinearKind kind) {
    w.*row_of(kind).flag = false;
    w.setCursor(Qt::ArrowCursor);
    korvel_modes::clear_status(w);
    w.refresh_view();
}

korvel::PointList& current_edge(TwoEdgeCaptureState& s) { return s.state == "upper" ? s.upper_points : s.lower_points; }

// The upper edge is done: the clicks go to the lower edge from now on.
void begin_lower_edge(W& w, korvel::LinearKind kind) {
    const korvel::LinearKindInfo& info = korvel::linear_info(kind);
    (w.*row_of(kind).state).state = "lower";
    korvel_modes::show_status(
        w, in_language(w, korvel::Text3{"Постройте нижнюю бровку. ПКМ — меню.", "Build lower edge. RMB — menu.",
                                        "建立下邊緣。右鍵菜單。"}));
    if (MainWindow* window = w.parent_window) {
        show_box(*window, QMessageBox::Information, in_language(window, info.lower_title),
                 in_language(window, info.lower_text));
    }
    w.refresh_view();
}

// Both edges are done: the strokes are generated once and the symbol is
// recorded. Edges that make no symbol (a lower edge of no length, a rock
// too short for two ticks, …) end the capture without one and without a
// message, as does any failure on the way.
void create_symbol(W& w, korvel::LinearKind kind) {
    const TwoEdgeKindRow& row = row_of(kind);
    const TwoEdgeCaptureState& s = w.*row.state;
    if (MainWindow* window = w.parent_window) {
        try {
            const double k = korvel::symbol_scale_factor(window->project.survey_scale);
            if (auto symbol = korvel::make_linear_symbol(kind, s.upper_points, s.lower_points, k))
                window->execute_command(std::make_unique<korvel::LinearSymbolCreateCommand>(
                    kind, window->scene, window->project, std::move(*symbol), canvas_repaint(*window)));
        } catch (const std::exception&) {
        } catch (...) {
        }
    }
    stop_capture(w, kind);
}

void finish_edge(W& w, korvel::LinearKind kind) {
    TwoEdgeCaptureState& s = w.*row_of(kind).state;
    if (current_edge(s).size() < 2) return;
    if (s.state == "upper")
        begin_lower_edge(w, kind);
    else
        create_symbol(w, kind);
}

void show_capture_menu(W& w, korvel::LinearKind kind, const QPoint& pos) {
    const auto chosen = run_capture_menu(w, pos, korvel::kind_texts::kMenuFinish);
    // A start elsewhere may have ended the capture while the menu was open.
    if (!chosen || !(w.*row_of(kind).flag)) return;
    if (*chosen == CaptureMenuEntry::undo) {
        // Never back into the upper edge once the lower one is captured.
        korvel::PointList& edge = current_edge(w.*row_of(kind).state);
        if (!edge.empty()) edge.pop_back();
        w.refresh_view();
    } else if (*chosen == CaptureMenuEntry::third) {
        finish_edge(w, kind);
    }
}

}  // namespace

void DrawingWidget::start_cliff_mode() { start_capture(*this, korvel::LinearKind::Cliff); }
void DrawingWidget::stop_cliff_mode() { stop_capture(*this, korvel::LinearKind::Cliff); }
void DrawingWidget::start_rock_mode() { start_capture(*this, korvel::LinearKind::Rock); }
void DrawingWidget::stop_rock_mode() { stop_capture(*this, korvel::LinearKind::Rock); }
void DrawingWidget::start_slope_mode() { start_capture(*this, korvel::LinearKind::Slope); }
void DrawingWidget::stop_slope_mode() { stop_capture(*this, korvel::LinearKind::Slope); }
void DrawingWidget::start_slope_fortified_mode() { start_capture(*this, korvel::LinearKind::SlopeFortified); }
void DrawingWidget::stop_slope_fortified_mode() { stop_capture(*this, korvel::LinearKind::SlopeFortified); }

void DrawingWidget::_show_cliff_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::LinearKind::Cliff, pos);
}
void DrawingWidget::_show_rock_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::LinearKind::Rock, pos);
}
void DrawingWidget::_show_slope_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::LinearKind::Slope, pos);
}
void DrawingWidget::_show_slope_fort_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::LinearKind::SlopeFortified, pos);
}

void DrawingWidget::two_edge_capture_press(korvel::LinearKind kind, const QPoint& click) {
    const auto found = find_nearest_point(click);
    if (!found || !found->point) return;
    korvel::PointList& edge = current_edge(this->*row_of(kind).state);
    if (!row_of(kind).takes_repeated_point && !edge.empty() && edge.back() == found->point) return;
    edge.push_back(found->point);
    refresh_view();
}
