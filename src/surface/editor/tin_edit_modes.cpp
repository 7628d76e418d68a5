// The edge-editing and the TIN-deletion modes.
#include <QMenu>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "app/editor/progress_runner.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"
#include "model/command.h"
#include "surface/contour_update.h"
#include "surface/edge_picking.h"
#include "surface/elevation_contours.h"
#include "surface/tin_change.h"
#include "surface/tin_edit_commands.h"

using korvel_modes::clear_status;
using korvel_modes::show_status;

namespace {

void trace(const std::string& line) { korvel::append_line_to_file("edgeflip_debug.log", line); }

// snprintf ends the text within the buffer, so a value needing more than 63 characters comes out
// cut short. The results go only into trace lines.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Full contour regenerations after a TIN edit run off the GUI thread, with
// the busy dialog when they last.
korvel::LongWork contour_work(DrawingWidget& canvas, MainWindow* w) {
    // The step name is looked up here, so the returned callable holds the text and the window
    // pointer but not the canvas. The window must outlive every command that keeps this callable.
    const QString step =
        in_language(canvas, korvel::Text3{"Построение горизонталей", "Generating contours", "正在生成等高線"});
    return [w, step](const std::function<void()>& job) { run_job_with_progress(w, step, job); };
}

// Twice the signed area of the triangle a, b, c, with east as x and north as y: positive when c
// lies left of the line from a to b, negative on its right, zero when the three are in line. For a
// = (0, 0), b = (2, 0), c = (1, 1) as (east, north) it gives 2 * 1 - 0 * 1 = 2.
double orient(const korvel::Point& a, const korvel::Point& b, const korvel::Point& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

}  // namespace

// ---- Edge editing ----------------------------------------------------------

void DrawingWidget::start_edit_edge_mode() {
    _deactivate_all_modes();
    edit_edge_mode = true;
    edge_edit = {};
    setCursor(Qt::CrossCursor);
    setFocus();
    activateWindow();
    show_status(*this, QStringLiteral("Выберите ребро TIN (ЛКМ). ПКМ — выход"));
    trace("[UI] start_edit_edge_mode enabled");
    refresh_mode_view();
}

void DrawingWidget::stop_edit_edge_mode() {
    edit_edge_mode = false;
    edge_edit = {};
    setCursor(Qt::ArrowCursor);
    clear_status(*this);
    trace("[UI] stop_edit_edge_mode disabled");
    refresh_mode_view();
}

// Brings the edge index up to date before asking it: a pending build is waited for, and an index
// that does not match the current triangles is replaced. The method is const yet swaps edge_index_
// and empties edge_index_job_, which serve as a cache. The result is empty without a window,
// triangles or a transform, or when no edge is within reach.
std::optional<EdgePreview> DrawingWidget::_pick_shared_edge_at_screen(const QPoint& screen_pt) const {
    if (!parent_window) return std::nullopt;
    const auto& triangles = parent_window->scene.tin_triangles;
    if (triangles.empty()) return std::nullopt;
    const auto transform = current_transform();
    if (!transform) return std::nullopt;
    // The larger of the two wins, so a small snap distance does not shrink the reach below
    // kEdgePickTolerance.
    const double tolerance = std::max(korvel::kEdgePickTolerance, snap_distance);
    trace("[PICK] cursor_screen=(" + std::to_string(screen_pt.x()) + "," + std::to_string(screen_pt.y()) +
          ") tol_px=" + fixed(tolerance, 1));
    // The index of the edges follows the TIN edits; after any other change
    // of the TIN it is built again (off the GUI thread, with the busy dialog
    // when that lasts).
    if (edge_index_job_.valid()) {
        // A build started after the TIN changed: wait for it.
        run_job_with_progress(
            parent_window,
            in_language(*this, korvel::Text3{"Подготовка рёбер TIN", "Preparing the TIN edges", "正在準備 TIN 邊"}),
            [this] { edge_index_job_.wait(); });
        // get() leaves the future invalid, so the next pick skips the wait. The result may still
        // belong to an older list, hence the match test that follows.
        edge_index_ = edge_index_job_.get();
    }
    if (!edge_index_ || !edge_index_->matches(triangles)) {
        // The unusable index goes first, so its memory is free during the build and no stale index
        // stays behind if the build throws.
        edge_index_.reset();
        edge_index_ = run_with_progress(
            parent_window,
            in_language(*this, korvel::Text3{"Подготовка рёбер TIN", "Preparing the TIN edges", "正在準備 TIN 邊"}),
            [&triangles] { return std::make_unique<korvel::TinEdgeIndex>(triangles); });
    }
    const auto pick = edge_index_->pick(triangles, *transform, screen_pt.x(), screen_pt.y(), tolerance);
    if (!pick) {
        trace("[PICK] no edge within tol=" + fixed(tolerance, 1) + "px");
        return std::nullopt;
    }
    trace("[PICK] chosen_dist_px=" + fixed(pick->distance, 2));
    return EdgePreview{pick->p1, pick->p2, pick->i1, pick->i2, pick->opp1, pick->opp2};
}

// One click runs the whole choice: pick an edge, test that it can be flipped, store it as the
// preview, then ask for confirmation. A click that fails either test shows a message for a while
// and leaves the mode on for another try.
void DrawingWidget::edit_edge_press(const QPoint& click) {
    std::string line = "[CLICK] screen=(" + std::to_string(click.x()) + "," + std::to_string(click.y()) + ") world=";
    if (const auto world = screen_to_world_coordinates(click))
        line += "(N=" + fixed(world->first, 6) + ",E=" + fixed(world->second, 6) + ")";
    else
        line += "None";
    trace(line);

    const auto pick = _pick_shared_edge_at_screen(click);
    if (!pick) {
        trace("[PICK] none");
        show_status(*this, QStringLiteral("Ребро не найдено. Кликните ближе к внутренней грани двух треугольников."),
                    3000);
        return;
    }
    // The flip needs the two diagonals to cross: opp1 and opp2 on opposite sides of p1-p2, and p1
    // and p2 on opposite sides of opp1-opp2. With p1 = (0, 0), p2 = (2, 0), opp1 = (1, 1), opp2 =
    // (1, -1) the values are 2, -2, -2, 2 and both products are -4, so it passes. With opp1 = (3,
    // 1), opp2 = (3, -1) the last two are -6 and -2, their product is 12, and the edge is refused.
    // A zero, three points in line, is refused too.
    const double o1 = orient(*pick->p1, *pick->p2, *pick->opp1), o2 = orient(*pick->p1, *pick->p2, *pick->opp2);
    const double o3 = orient(*pick->opp1, *pick->opp2, *pick->p1), o4 = orient(*pick->opp1, *pick->opp2, *pick->p2);
    if (!(o1 * o2 < 0 && o3 * o4 < 0)) {
        trace("[PICK] non-convex");
        show_status(*this, QStringLiteral("Четырёхугольник невыпуклый — изменить ребро нельзя."), 3000);
        return;
    }
    trace("[PICK] edge_world=((E=" + fixed(pick->p1->east, 6) + ",N=" + fixed(pick->p1->north, 6) +
          "),(E=" + fixed(pick->p2->east, 6) + ",N=" + fixed(pick->p2->north, 6) + ")) tri_idx=(" +
          std::to_string(pick->i1) + "," + std::to_string(pick->i2) + ")");
    if (const auto t = current_transform())
        trace("[PICK] edge_screen=((" + fixed(t->screen_x(pick->p1->east), 1) + "," +
              fixed(t->screen_y(pick->p1->north), 1) + "),(" + fixed(t->screen_x(pick->p2->east), 1) + "," +
              fixed(t->screen_y(pick->p2->north), 1) + "))");
    // Must be stored before the menu opens, because the confirmed flip reads the edge from here
    // and gets no argument.
    edge_edit._edge_preview = *pick;
    refresh_mode_view();
    _show_edit_edge_confirm_menu(click);
}

void DrawingWidget::_show_edit_edge_confirm_menu(const QPoint& pos) {
    QMenu menu(this);
    QAction* flip = menu.addAction(in_language(*this, korvel::Text3{"Изменить ребро", "Edit edge", "編輯邊"}));
    menu.addAction(in_language(*this, korvel::Text3{"Отмена", "Cancel", "取消"}));
    QAction* chosen = exec_menu(menu, pos);
    if (chosen == flip) {
        _apply_edge_flip_from_preview();
        return;
    }
    // Any outcome but the flip drops the preview only; edit_edge_mode stays set, so another edge
    // can be clicked.
    edge_edit._edge_preview.reset();
    refresh_mode_view();
}

void DrawingWidget::_apply_edge_flip_from_preview() {
    MainWindow* w = parent_window;
    // A copy, so the points and indices used below do not depend on edge_edit, which is cleared at
    // the end and may be reset by a mode change.
    const auto preview = edge_edit._edge_preview;
    if (!w || !preview || w->scene.tin_triangles.empty() || !preview->p1 || !preview->p2 || !preview->opp1 ||
        !preview->opp2) {
        edge_edit._edge_preview.reset();
        refresh_mode_view();
        return;
    }
    const EdgePreview& e = *preview;
    // The edge p1-p2 gives way to opp1-opp2, which both new triangles share: one keeps p1, the
    // other p2. With this corner order both turn the same way, given the crossing test made at the
    // click. The indices i1 and i2 name the triangles to be replaced, so the list must not change
    // between the pick and this point.
    auto flip = std::make_unique<korvel::EdgeFlipCommand>(
        w->scene, w->project, e.i1, e.i2, korvel::TinTriangle{e.opp1, e.p1, e.opp2},
        korvel::TinTriangle{e.opp1, e.opp2, e.p2}, e.p1, e.p2, e.opp1, e.opp2, [this] { refresh_view(); });
    // The listener and the runner have to be set before execute_command, as the command is moved
    // away there and flip is null afterwards.
    flip->set_tin_listener([this](const korvel::TinChange& c) { follow_tin_change(c); });
    flip->set_long_work(contour_work(*this, w));
    w->execute_command(std::move(flip));
    w->set_last_command(
        QStringLiteral("Изменить ребро"), [w] { w->on_edit_edge_action_triggered(); }, false);
    // Nothing to do when the command's contours already are those of the TIN
    // with these settings (the usual case).
    if (!w->scene.tin_triangles.empty()) {
        korvel::ContourSettings settings;
        korvel::read_contour_settings(w->project, korvel::ContourRegeneration::WithFallbacks, settings);
        // This test avoids generating the same contours twice when the command has already brought
        // them up to date.
        if (!korvel::contours_are_current(w->scene, settings)) {
            korvel::PreparedContours prepared;
            // The job only computes into the local result; the scene receives it after the runner
            // has returned. The captures are by reference, so the runner must not return before
            // the job is done.
            run_job_with_progress(
                w,
                in_language(*this, korvel::Text3{"Построение горизонталей", "Generating contours", "正在生成等高線"}),
                [&] { prepared = korvel::prepare_contours(w->scene, settings); });
            korvel::install_contours(w->scene, std::move(prepared));
        }
    }
    edge_edit._edge_preview.reset();
    refresh_view();
    stop_edit_edge_mode();  // one flip per activation
}

// ---- TIN deletion ----------------------------------------------------------

void DrawingWidget::start_delete_tin_mode() {
    delete_tin_mode = true;
    setCursor(Qt::CrossCursor);
    show_status(*this, QStringLiteral("Укажите любое место внутри контура удаляемой поверхности (ЛКМ)"));
    refresh_mode_view();
}

void DrawingWidget::stop_delete_tin_mode() {
    delete_tin_mode = false;
    setCursor(Qt::ArrowCursor);
    clear_status(*this);
    refresh_mode_view();
}

// A click that has no world position is ignored and the mode stays on. The pair is north first,
// then east.
void DrawingWidget::delete_tin_press(const QPoint& click) {
    const auto world = screen_to_world_coordinates(click);
    if (!world) return;
    delete_tin_surface_at_coordinates(world->first, world->second);
}

// Every path through here ends the mode, also when there is no TIN, no completed contour or no
// boundary around the point; in those cases no command is made and nothing is deleted.
void DrawingWidget::delete_tin_surface_at_coordinates(double north, double east) {
    MainWindow* w = parent_window;
    if (!w || w->scene.tin_triangles.empty() || w->scene.completed_contours.empty()) {
        stop_delete_tin_mode();
        return;
    }
    const auto target = korvel::boundary_containing(w->scene.completed_contours, north, east);
    if (!target) {
        stop_delete_tin_mode();
        return;
    }
    // A reference into the scene's list, so it is good only while completed_contours is unchanged.
    // It is last used in the search below, before the command runs.
    const korvel::Boundary& ring = w->scene.completed_contours[*target];
    korvel::DeleteTINInContourCommand::Removal removal{
        run_with_progress(w, in_language(*this, korvel::Text3{"Удаление TIN", "Deleting the TIN", "正在刪除 TIN"}),
                          [&] { return korvel::triangles_inside_boundary(w->scene.tin_triangles, ring); })};
    auto command = std::make_unique<korvel::DeleteTINInContourCommand>(w->scene, w->project, std::move(removal),
                                                                       [this] { refresh_view(); });
    command->set_tin_listener([this](const korvel::TinChange& c) { follow_tin_change(c); });
    command->set_long_work(contour_work(*this, w));
    w->execute_command(std::move(command));
    w->set_last_command(
        in_language(*this, korvel::Text3{"Удалить TIN", "Delete TIN", "刪除 TIN"}),
        [w] { w->menu_surface_delete_tin(); }, true);
    stop_delete_tin_mode();  // one click per activation
}

namespace {

// A zero wait only polls and does not block. The future must be valid, since wait_for on an empty
// one is undefined; callers test that first or pass jobs that were valid when retired.
bool ready(const std::future<std::unique_ptr<korvel::TinEdgeIndex>>& job) {
    return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

void DrawingWidget::prepare_edge_index() {
    // Destroying the future of a std::async task blocks until the task ends. Unfinished builds are
    // therefore parked in this list, and only those already done are dropped, which keeps the GUI
    // thread from waiting.
    std::erase_if(retired_index_jobs_, [](const auto& job) { return ready(job); });
    if (edge_index_job_.valid()) retired_index_jobs_.push_back(std::move(edge_index_job_));
    edge_index_job_ = {};
    edge_index_.reset();
    if (!parent_window || parent_window->scene.tin_triangles.empty()) return;
    // The copy keeps the points alive and is never changed; the index is
    // used only if it matches the list at the pick.
    auto copy = std::make_shared<const std::vector<korvel::TinTriangle>>(parent_window->scene.tin_triangles);
    // The worker reads its own copy, so the scene may be edited meanwhile. It lets go of that copy
    // before returning, which means the index must hold no reference into the vector; a pick hands
    // it the current list instead.
    edge_index_job_ = std::async(std::launch::async, [copy]() mutable {
        auto index = std::make_unique<korvel::TinEdgeIndex>(*copy);
        copy.reset();
        return index;
    });
}

// Keeps the index in step with a command's change so that the next pick need not build it from
// nothing. Whenever that is not possible the index is left empty, and the pick builds a new one.
void DrawingWidget::follow_tin_change(const korvel::TinChange& change) {
    // Triangles rewritten in place (a flip, its undo and redo): the painters'
    // runs take their new corners instead of being built again.
    if (change.kind == korvel::TinChange::Kind::Replaced) tin_triangles_changed(change.positions);
    if (edge_index_job_.valid()) {
        // The index being built stands for the list before the change: it
        // follows the change when it is ready, else it is left to finish and
        // the next pick builds one.
        if (ready(edge_index_job_)) {
            // The finished index describes the list before this change, so it still has to go
            // through follow() below.
            edge_index_ = edge_index_job_.get();
        } else {
            // Waiting here would hold up the edit, and the result would be out of date anyway.
            // With edge_index_ empty the method then returns without following.
            retired_index_jobs_.push_back(std::move(edge_index_job_));
            edge_index_job_ = {};
            edge_index_.reset();
        }
    }
    if (!parent_window || !edge_index_) return;
    // A false result means the index could not take the change, so it is dropped rather than used
    // with wrong triangles.
    if (!edge_index_->follow(parent_window->scene.tin_triangles, change)) edge_index_.reset();
}
