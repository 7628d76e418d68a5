// Mouse and key dispatch of the canvas. A press goes to the first mode of
// the table below whose flag is on; the last row applies when no mode is on.
// Each row names the canvas operations of the subsystem that owns the mode;
// a press a row does not handle goes on to the base widget.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <array>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "symbols/symbol_kinds.h"

namespace {

using W = DrawingWidget;
using Press = void (*)(W&, const QPoint&);
enum class Middle { nothing, pan };

struct PressRow {
    int number;
    const char* mode;
    bool W::*flag;  // null: the row of no mode
    Press left;     // null: not handled here
    Middle middle;
    Press right;
};

// Zoom window: the first left press sets both corners, the second completes.
void zoom_window_corner(W& w, const QPoint& click) {
    if (!w.zoom_window_first_click) {
        w.zoom_window_start = click;
        w.zoom_window_end = click;
        w.zoom_window_active = true;
        w.zoom_window_first_click = true;
        if (w.parent_window && w.parent_window->statusBar())
            w.parent_window->statusBar()->showMessage(QStringLiteral("Выберите второй угол прямоугольника"));
        w.update();
    } else {
        w.zoom_window_end = click;
        w.complete_zoom_window();
    }
}

// Adapters from the canvas's operations to the table's one signature.
template <void (W::*F)(const QPoint&)>
void at(W& w, const QPoint& click) {
    (w.*F)(click);
}
template <void (W::*F)()>
void run(W& w, const QPoint&) {
    (w.*F)();
}
template <korvel::LinearKind K>
void two_edge(W& w, const QPoint& click) {
    w.two_edge_capture_press(K, click);
}
template <korvel::AreaKind K>
void outline(W& w, const QPoint& click) {
    w.outline_capture_press(K, click);
}
template <korvel::DeleteMode K>
void symbol_delete(W& w, const QPoint& click) {
    w.symbol_delete_press(K, click);
}

constexpr Middle pan = Middle::pan;
constexpr Middle none = Middle::nothing;
using LK = korvel::LinearKind;
using AK = korvel::AreaKind;
using DM = korvel::DeleteMode;

// clang-format off
//  #   mode                          flag                          left                                   middle  right
constexpr std::array<PressRow, 29> kPressTable = {{
    { 1, "rectangle deletion",        &W::delete_rect_mode,          at<&W::delete_rect_press>,             none,   run<&W::cancel_delete_rect_mode>},
    { 2, "boundary deletion",         &W::delete_contour_mode,       at<&W::delete_contour_press>,          none,   at<&W::show_delete_contour_context_menu>},
    { 3, "boundary capture",          &W::contour_selection_mode,    at<&W::contour_selection_press>,       pan,    at<&W::show_contour_context_menu>},
    { 4, "zoom window",               &W::zoom_window_mode,          zoom_window_corner,                    none,   nullptr},
    { 5, "point deletion",            &W::delete_point_mode,         at<&W::delete_point_press>,            none,   at<&W::show_delete_point_context_menu>},
    { 6, "height editing",            &W::edit_height_mode,          at<&W::edit_height_press>,             none,   run<&W::stop_edit_height_mode>},
    { 7, "point creation",            &W::create_point_mode,         at<&W::create_point_press>,            pan,    at<&W::_show_create_point_context_menu>},
    { 8, "structural line capture",   &W::struct_line_active,        at<&W::struct_line_press>,             pan,    at<&W::show_struct_line_context_menu>},
    { 9, "structural line deletion",  &W::struct_line_delete_active, at<&W::delete_struct_line_press>,      none,   at<&W::delete_struct_line_right_press>},
    {10, "forest capture",            &W::forest_contour_mode,       outline<AK::Forest>,                   pan,    at<&W::_show_forest_context_menu>},
    {11, "forest deletion",           &W::forest_delete_mode,        symbol_delete<DM::Forest>,             pan,    run<&W::stop_delete_forest_mode>},
    {12, "grass capture",             &W::grass_contour_mode,        outline<AK::Grass>,                    pan,    at<&W::_show_grass_context_menu>},
    {13, "lawn capture",              &W::lawn_contour_mode,         outline<AK::Lawn>,                     pan,    at<&W::_show_lawn_context_menu>},
    {14, "stone capture",             &W::stone_contour_mode,        outline<AK::Stones>,                   pan,    at<&W::_show_stone_context_menu>},
    {15, "cliff capture",             &W::cliff_mode,                two_edge<LK::Cliff>,                   pan,    at<&W::_show_cliff_context_menu>},
    {16, "rock capture",              &W::rock_mode,                 two_edge<LK::Rock>,                    pan,    at<&W::_show_rock_context_menu>},
    {17, "unfortified slope capture", &W::slope_mode,                two_edge<LK::Slope>,                   pan,    at<&W::_show_slope_context_menu>},
    {18, "fortified slope capture",   &W::slope_fort_mode,           two_edge<LK::SlopeFortified>,          pan,    at<&W::_show_slope_fort_context_menu>},
    {19, "bush capture",              &W::bush_contour_mode,         outline<AK::Bushes>,                   pan,    at<&W::_show_bush_context_menu>},
    {20, "grass deletion",            &W::grass_delete_mode,         symbol_delete<DM::Grass>,              pan,    run<&W::stop_delete_grass_mode>},
    {21, "bush deletion",             &W::bush_delete_mode,          symbol_delete<DM::Bushes>,             pan,    run<&W::stop_delete_bush_mode>},
    {22, "stone deletion",            &W::stone_delete_mode,         symbol_delete<DM::Stones>,             pan,    run<&W::stop_delete_stone_mode>},
    {23, "lawn deletion",             &W::lawn_delete_mode,          symbol_delete<DM::Lawn>,               pan,    run<&W::stop_delete_lawn_mode>},
    {24, "cliff deletion",            &W::cliff_delete_mode,         symbol_delete<DM::Cliff>,              pan,    run<&W::stop_delete_cliff_mode>},
    {25, "rock deletion",             &W::rock_delete_mode,          symbol_delete<DM::Rock>,               pan,    run<&W::stop_delete_rock_mode>},
    {26, "slope deletion",            &W::slope_delete_mode,         symbol_delete<DM::Slope>,              pan,    run<&W::stop_delete_slope_mode>},
    {27, "TIN deletion",              &W::delete_tin_mode,           at<&W::delete_tin_press>,              pan,    run<&W::stop_delete_tin_mode>},
    {28, "edge editing",              &W::edit_edge_mode,            at<&W::edit_edge_press>,               pan,    run<&W::stop_edit_edge_mode>},
    {29, "no mode",                   nullptr,                       nullptr,                               pan,    at<&W::show_context_menu>},
}};
// clang-format on

struct StopRow {
    bool W::*flag;
    void (W::*stop)();
};

// Ended by _deactivate_all_modes, in this order; other modes stay on.
constexpr std::array<StopRow, 15> kDeactivateOrder = {{
    {&W::delete_rect_mode, &W::cancel_delete_rect_mode},
    {&W::delete_contour_mode, &W::stop_delete_contour_mode},
    {&W::contour_selection_mode, &W::exit_contour_selection_mode},
    {&W::zoom_window_mode, &W::cancel_zoom_window},
    {&W::delete_point_mode, &W::stop_delete_point_mode},
    {&W::edit_height_mode, &W::stop_edit_height_mode},
    {&W::create_point_mode, &W::stop_create_point_mode},
    {&W::delete_tin_mode, &W::stop_delete_tin_mode},
    {&W::forest_contour_mode, &W::stop_forest_contour_mode},
    {&W::grass_contour_mode, &W::stop_grass_contour_mode},
    {&W::lawn_contour_mode, &W::stop_lawn_contour_mode},
    {&W::stone_contour_mode, &W::stop_stone_contour_mode},
    {&W::cliff_mode, &W::stop_cliff_mode},
    {&W::rock_mode, &W::stop_rock_mode},
    {&W::slope_delete_mode, &W::stop_delete_slope_mode},
}};

// The modes that _deactivate_all_modes leaves on: with those it ends, every mode.
constexpr std::array<StopRow, 13> kModesLeftOn = {{
    {&W::struct_line_active, &W::stop_struct_line_mode},
    {&W::struct_line_delete_active, &W::stop_delete_struct_line_mode},
    {&W::forest_delete_mode, &W::stop_delete_forest_mode},
    {&W::slope_mode, &W::stop_slope_mode},
    {&W::slope_fort_mode, &W::stop_slope_fortified_mode},
    {&W::bush_contour_mode, &W::stop_bush_contour_mode},
    {&W::grass_delete_mode, &W::stop_delete_grass_mode},
    {&W::bush_delete_mode, &W::stop_delete_bush_mode},
    {&W::stone_delete_mode, &W::stop_delete_stone_mode},
    {&W::lawn_delete_mode, &W::stop_delete_lawn_mode},
    {&W::cliff_delete_mode, &W::stop_delete_cliff_mode},
    {&W::rock_delete_mode, &W::stop_delete_rock_mode},
    {&W::edit_edge_mode, &W::stop_edit_edge_mode},
}};

// Escape ends the first of these that is on.
constexpr std::array<StopRow, 3> kEscapeOrder = {{
    {&W::contour_selection_mode, &W::exit_contour_selection_mode},
    {&W::zoom_window_mode, &W::cancel_zoom_window},
    {&W::forest_contour_mode, &W::stop_forest_contour_mode},
}};

// How many rows of a stop list name the flag, and whether each of them
// stops it with `stop` (null: any stop).
template <std::size_t N>
constexpr int rows_for(const std::array<StopRow, N>& list, bool W::*flag, void (W::*stop)() = nullptr) {
    int n = 0;
    for (const StopRow& row : list)
        if (row.flag == flag) n += !stop || row.stop == stop ? 1 : 1000;
    return n;
}

// Every mode of the press table is ended by exactly one of the two stop
// lists, and those lists name no other flag; Escape ends a mode with the
// same stop as the lists.
constexpr bool stop_lists_cover_the_press_table() {
    std::size_t modes = 0;
    for (const PressRow& row : kPressTable) {
        if (!row.flag) continue;
        ++modes;
        if (rows_for(kDeactivateOrder, row.flag) + rows_for(kModesLeftOn, row.flag) != 1) return false;
    }
    if (modes != kDeactivateOrder.size() + kModesLeftOn.size()) return false;
    for (const StopRow& row : kEscapeOrder)
        if (rows_for(kDeactivateOrder, row.flag, row.stop) + rows_for(kModesLeftOn, row.flag, row.stop) != 1)
            return false;
    return true;
}
static_assert(stop_lists_cover_the_press_table(),
              "each mode of the press table belongs in exactly one of kDeactivateOrder and kModesLeftOn");

void run_stop(W& w, const StopRow& row) { (w.*row.stop)(); }

const PressRow& row_for_press(const W& w) {
    for (const PressRow& row : kPressTable)
        if (!row.flag || w.*row.flag) return row;
    return kPressTable.back();
}

}  // namespace

void DrawingWidget::_deactivate_all_modes() {
    for (const StopRow& row : kDeactivateOrder)
        if (this->*row.flag) run_stop(*this, row);
    refresh_view();
}

void DrawingWidget::stop_all_modes() {
    auto stop_those_on = [this](const auto& table) {
        for (const StopRow& row : table)
            if (this->*row.flag) run_stop(*this, row);
    };
    stop_those_on(kDeactivateOrder);
    stop_those_on(kModesLeftOn);
    refresh_view();
}

void DrawingWidget::mousePressEvent(QMouseEvent* event) {
    const PressRow& row = row_for_press(*this);
    const QPoint click = event->pos();
    bool handled = false;
    switch (event->button()) {
        case Qt::LeftButton:
            if (row.left) row.left(*this, click), handled = true;
            break;
        case Qt::MiddleButton:
            if (row.middle == Middle::pan) start_pan(click), handled = true;
            break;
        case Qt::RightButton:
            if (row.right) row.right(*this, click), handled = true;
            break;
        default:
            break;
    }
    // The mode's state may have changed (a pan changes none); a change of
    // the scene comes with its command's refresh_view().
    if (handled && row.flag && event->button() != Qt::MiddleButton) invalidate_mode_overlays();
    if (!handled) QWidget::mousePressEvent(event);
}

void DrawingWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->pos();
    const bool panning = dragging && (event->buttons() & Qt::MiddleButton);
    if (delete_rect_mode) {
        mouse_position = pos;
        if (rect_deletion.delete_rect_start) rect_deletion.delete_rect_end = pos;
        update();
    } else if (zoom_window_mode) {
        mouse_position = pos;
        if (zoom_window_active) {
            zoom_window_end = pos;
            invalidate_mode_overlays();  // the rectangle follows the pointer
        }
        update();
    } else {
        // Every other state, boundary capture included: a pan step while the
        // middle button drags, then the pointer is followed and shown.
        if (panning) pan_step(pos);
        mouse_position = pos;
        update_cursor_coordinates(pos);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void DrawingWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        finish_pan();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DrawingWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) fit_to_content();
    // The base widget delivers the double-click as one more press.
    QWidget::mouseDoubleClickEvent(event);
}

void DrawingWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        for (const StopRow& row : kEscapeOrder) {
            if (this->*row.flag) {
                run_stop(*this, row);
                refresh_view();
                break;
            }
        }
    }
    QWidget::keyPressEvent(event);
}
