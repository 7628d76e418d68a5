// The outline captures of the area symbols: forest, grass, bushes, lawn and
// stones. One capture procedure, one row of the kinds table per symbol: its
// flag and picked points on the canvas and its menu command for repeat; its
// texts and its add command come from the kind's row in the core
// (symbols/symbol_kinds.h).
#include <array>
#include <exception>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "symbols/editor/symbol_modes.h"
#include "symbols/symbol_commands.h"

namespace {

using W = DrawingWidget;

using korvel::AreaKind;

// One row ties a kind to the two canvas members its capture uses. They are pointers to members, so
// the table holds no canvas itself: `w.*row.flag` and `w.*row.state` give the flag and points of
// whichever widget is passed in, and one set of functions serves every row.
struct OutlineKindRow {
    AreaKind kind;
    bool W::*flag;
    OutlineCaptureState W::*state;
    void (MainWindow::*menu_command)();
};

// In the order of AreaKind.
constexpr std::array<OutlineKindRow, 5> kOutlineKinds = {{
    {AreaKind::Forest, &W::forest_contour_mode, &W::forest_capture, &MainWindow::menu_symbols_forest},
    {AreaKind::Grass, &W::grass_contour_mode, &W::grass_capture, &MainWindow::menu_symbols_grass},
    {AreaKind::Bushes, &W::bush_contour_mode, &W::bush_capture, &MainWindow::menu_symbols_bushes},
    {AreaKind::Lawn, &W::lawn_contour_mode, &W::lawn_capture, &MainWindow::menu_symbols_lawn},
    {AreaKind::Stones, &W::stone_contour_mode, &W::stone_capture, &MainWindow::menu_symbols_stones},
}};

// row_of indexes the table by the enum's value without a search or a bounds check. A row out of
// place would raise one kind's flag while another kind's points are filled, so the order is
// checked at compile time.
static_assert(korvel::rows_in_kind_order(kOutlineKinds));

const OutlineKindRow& row_of(korvel::AreaKind kind) { return kOutlineKinds[static_cast<std::size_t>(kind)]; }

// The other modes are dropped before this kind's flag goes up, so that the reset cannot take the
// new flag down with it. The state is emptied as well, and a start during a running capture
// therefore begins again with no points.
void start_capture(W& w, korvel::AreaKind kind) {
    const OutlineKindRow& row = row_of(kind);
    w._deactivate_all_modes();
    w.*row.flag = true;
    w.*row.state = {};
    w.setCursor(Qt::CrossCursor);
    w.refresh_view();
}

// Clears the points along with the flag. A caller that still needs the ring must copy it first, as
// finalize does by building the AreaSymbol before it gets here.
void stop_capture(W& w, korvel::AreaKind kind) {
    const OutlineKindRow& row = row_of(kind);
    w.*row.flag = false;
    w.*row.state = {};
    w.setCursor(Qt::ArrowCursor);
    w.refresh_view();
}

// The picked ring becomes an area; whatever happens, the capture ends.
void finalize(W& w, korvel::AreaKind kind) {
    const OutlineKindRow& row = row_of(kind);
    // A reference into the canvas state, not a copy: it shows an empty list once stop_capture has
    // run, so nothing may read it after that call.
    const korvel::PointList& picked = (w.*row.state).selected_points;
    // Two points enclose no area. The return comes before stop_capture, so the capture stays
    // active with its points and the user can go on picking.
    if (picked.size() < 3) return;
    if (MainWindow* window = w.parent_window) {
        try {
            window->execute_command(std::make_unique<korvel::AreaSymbolAddCommand>(
                kind, window->scene, window->project, korvel::AreaSymbol{picked}, canvas_repaint(*window)));
            // The repeat action keeps only the window and the menu command, neither the canvas nor
            // the picked points, so repeating goes through the menu command again instead of
            // adding the same ring twice. It is registered after execute_command, so an add that
            // throws leaves the previous repeat action in place.
            void (MainWindow::*menu_command)() = row.menu_command;
            window->set_last_command(
                QString::fromUtf8(korvel::area_info(kind).title.ru),
                [window, menu_command] { (window->*menu_command)(); }, true);
        } catch (const std::exception&) {
        } catch (...) {
        }
    }
    stop_capture(w, kind);
}

void show_capture_menu(W& w, korvel::AreaKind kind, const QPoint& pos) {
    const auto chosen = run_capture_menu(w, pos, korvel::area_info(kind).third_item);
    // The flag is read again after the menu closes, because the capture may have been ended while
    // the menu was open; undoing or stopping then would touch a mode that no longer runs. A closed
    // menu changes nothing, and neither does Continue, which matches no branch below.
    if (!chosen || !(w.*row_of(kind).flag)) return;
    if (*chosen == CaptureMenuEntry::undo) {
        korvel::PointList& picked = (w.*row_of(kind).state).selected_points;
        // Undo on an empty list is allowed and does nothing; pop_back on an empty list would be
        // undefined behaviour.
        if (!picked.empty()) picked.pop_back();
        w.refresh_view();
    } else if (*chosen == CaptureMenuEntry::third) {
        // The picked points are dropped; leaving never makes an area.
        stop_capture(w, kind);
    }
}

}  // namespace

void DrawingWidget::start_forest_contour_mode() { start_capture(*this, korvel::AreaKind::Forest); }
void DrawingWidget::stop_forest_contour_mode() { stop_capture(*this, korvel::AreaKind::Forest); }
void DrawingWidget::start_grass_contour_mode() { start_capture(*this, korvel::AreaKind::Grass); }
void DrawingWidget::stop_grass_contour_mode() { stop_capture(*this, korvel::AreaKind::Grass); }
void DrawingWidget::start_lawn_contour_mode() { start_capture(*this, korvel::AreaKind::Lawn); }
void DrawingWidget::stop_lawn_contour_mode() { stop_capture(*this, korvel::AreaKind::Lawn); }
void DrawingWidget::start_stone_contour_mode() { start_capture(*this, korvel::AreaKind::Stones); }
void DrawingWidget::stop_stone_contour_mode() { stop_capture(*this, korvel::AreaKind::Stones); }
void DrawingWidget::start_bush_contour_mode() { start_capture(*this, korvel::AreaKind::Bushes); }
void DrawingWidget::stop_bush_contour_mode() { stop_capture(*this, korvel::AreaKind::Bushes); }

void DrawingWidget::_show_forest_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::AreaKind::Forest, pos);
}
void DrawingWidget::_show_grass_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::AreaKind::Grass, pos);
}
void DrawingWidget::_show_lawn_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::AreaKind::Lawn, pos);
}
void DrawingWidget::_show_stone_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::AreaKind::Stones, pos);
}
void DrawingWidget::_show_bush_context_menu(const QPoint& pos) {
    show_capture_menu(*this, korvel::AreaKind::Bushes, pos);
}

// These reach finalize without a closing click on the first point, so its three-point check is
// what keeps a too short ring from becoming an area.
void DrawingWidget::_finalize_forest_contour() { finalize(*this, korvel::AreaKind::Forest); }
void DrawingWidget::_finalize_grass_contour() { finalize(*this, korvel::AreaKind::Grass); }
void DrawingWidget::_finalize_lawn_contour() { finalize(*this, korvel::AreaKind::Lawn); }
void DrawingWidget::_finalize_stone_contour() { finalize(*this, korvel::AreaKind::Stones); }
void DrawingWidget::_finalize_bush_contour() { finalize(*this, korvel::AreaKind::Bushes); }

// A click counts only when find_nearest_point yields a point; the ring is made of existing points,
// never of bare click positions. Any other click leaves the picked list as it was.
void DrawingWidget::outline_capture_press(korvel::AreaKind kind, const QPoint& click) {
    const auto found = find_nearest_point(click);
    if (!found || !found->point) return;
    korvel::PointList& picked = (this->*row_of(kind).state).selected_points;
    // A click on the first point closes the ring and is not stored. After A, B, C a click on A
    // finalizes {A, B, C}; after only A, B the same click does not close and A is appended as a
    // third point.
    if (picked.size() >= 3 && found->point == picked.front()) {
        finalize(*this, kind);
        return;
    }
    // A consecutive repeat is ignored; a point picked earlier may come again.
    if (picked.empty() || picked.back() != found->point) picked.push_back(found->point);
    refresh_view();
}
