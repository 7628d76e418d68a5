// The view of the canvas: conversions, wheel and button zoom, fit, the zoom
// window, the middle-button pan and the pointer's coordinates.
#include <QStatusBar>
#include <QWheelEvent>
#include <cstdio>
#include <exception>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/view_commands.h"

namespace {

// Holds the view as a zoom factor and two offsets, and combines them with the extent of the
// scene's points and the widget's size to convert between screen and world. A zoom takes the state
// before, computes the state after, sets it and hands both to the window as one command, while a
// pan moves the offsets step by step and becomes a command at its end. The extent and the set of
// point names are cached against the point list. The zoom window starts with start_zoom_window,
// and its completion also ends through cancel_zoom_window.
void record_zoom(MainWindow* window, DrawingWidget* canvas, const korvel::ViewState& before,
                 const korvel::ViewState& after, bool execute) {
    if (!window) return;
    auto command = std::make_unique<ZoomCommand>(canvas, before.zoom_factor, before.offset_x, before.offset_y,
                                                 after.zoom_factor, after.offset_x, after.offset_y);
    if (execute)
        window->execute_command(std::move(command));
    else
        window->add_command(std::move(command));
}

void show_status(MainWindow* window, const QString& text) {
    if (window && window->statusBar()) window->statusBar()->showMessage(text);
}

}  // namespace

void DrawingWidget::set_view_state(const korvel::ViewState& view) {
    zoom_factor = view.zoom_factor;
    offset_x = view.offset_x;
    offset_y = view.offset_y;
}

// The cache key is the list's buffer, its size and its first and last points. A coordinate edited
// in place or a middle point replaced leaves that key unchanged, so such a change needs the
// cache's valid flag cleared.
std::optional<korvel::Extent> DrawingWidget::points_extent() const {
    if (!parent_window) return std::nullopt;
    const korvel::PointList& points = parent_window->scene.points;
    ExtentCache& c = extent_cache_;
    // front() and back() are undefined on an empty list, so null stands for both there.
    const void* front = points.empty() ? nullptr : points.front().get();
    const void* back = points.empty() ? nullptr : points.back().get();
    if (!c.valid || c.data != points.data() || c.size != points.size() || c.front != front || c.back != back) {
        c.extent = korvel::points_extent(points);
        // The key is stored after the extent: if the computation throws, the old key stays and the
        // next call tries again.
        c.data = points.data(), c.size = points.size(), c.front = front, c.back = back;
        c.valid = true;
    }
    return c.extent;
}

// Null means no window or a failed build; a scene without points gives an empty set instead. The
// widget owns the set, and a rebuild destroys it, so callers must not keep the pointer across
// changes of the list.
const std::unordered_set<std::string>* DrawingWidget::point_names() const {
    if (!parent_window) return nullptr;
    const korvel::PointList& points = parent_window->scene.points;
    ExtentCache& c = point_names_from_;
    const void* front = points.empty() ? nullptr : points.front().get();
    const void* back = points.empty() ? nullptr : points.back().get();
    if (!point_names_ || !c.valid || c.data != points.data() || c.size != points.size() || c.front != front ||
        c.back != back) {
        // The old set goes first, so a failed build can't leave outdated names behind; the missing
        // set then forces a new attempt on the next call, whatever the key says.
        point_names_.reset();
        try {
            auto names = std::make_unique<std::unordered_set<std::string>>();
            names->reserve(points.size());
            // Null entries are skipped and equal names collapse, so the set may be smaller than
            // the list.
            for (const auto& p : points)
                if (p) names->insert(p->name);
            point_names_ = std::move(names);
        } catch (...) {
            return nullptr;
        }
        c.data = points.data(), c.size = points.size(), c.front = front, c.back = back;
        c.valid = true;
    }
    return point_names_.get();
}

// Built anew on each call, so a resize or a change of view takes effect at once. Without an extent
// there is no transform, and the conversions and the wheel zoom do nothing.
std::optional<korvel::ViewTransform> DrawingWidget::current_transform() const {
    const auto extent = points_extent();
    if (!extent) return std::nullopt;
    return korvel::ViewTransform(*extent, width(), height(), view_state());
}

// The pair is north first, then east, as update_cursor_coordinates unpacks it.
std::optional<std::pair<double, double>> DrawingWidget::screen_to_world_coordinates(const QPoint& screen_pos) const {
    const auto t = current_transform();
    if (!t) return std::nullopt;
    return t->to_world(screen_pos.x(), screen_pos.y());
}

std::optional<QPoint> DrawingWidget::world_to_screen_coordinates(
    const std::optional<std::pair<double, double>>& world) const {
    if (!world) return std::nullopt;
    const auto t = current_transform();
    if (!t) return std::nullopt;
    const auto [x, y] = t->to_screen(world->first, world->second);
    return QPoint(korvel::truncate_to_pixel(x), korvel::truncate_to_pixel(y));
}

void DrawingWidget::zoom_at_point(int direction, const QPoint& pos) {
    const auto t = current_transform();
    if (!t) return;
    const korvel::ViewState before = view_state();
    const korvel::ViewState after = korvel::wheel_zoom_step(*t, direction, pos.x(), pos.y());
    set_view_state(after);
    // The view is already at `after` when the command is executed; the command carries both full
    // states, not a difference.
    record_zoom(parent_window, this, before, after, true);
    refresh_view_only();
}

// Whether the image of the static layers is that of the current scene and
// view (or a preview of it is shown): a view change may then show it moved
// and scaled before the exact pass.
namespace {
bool image_current(const DrawingWidget& w) { return w.view_preview_shown() || w.scene_image_current(); }
}  // namespace

void DrawingWidget::wheelEvent(QWheelEvent* event) {
    // Only the sign counts: a delta of 120 or 240 gives one step of 1, and -120 gives -1.
    const int direction = event->angleDelta().y() > 0 ? 1 : -1;
    // Must be read before the zoom: afterwards the image still belongs to the former view.
    const bool current = image_current(*this);
    zoom_at_point(direction, event->position().toPoint());
    if (current) begin_view_preview();
    event->accept();
}

// Zooms about the widget's centre and needs no extent, so it also works on an empty scene.
void DrawingWidget::zoom_in_view() {
    const korvel::ViewState before = view_state();
    const korvel::ViewState after = korvel::zoom_about_centre(before, width(), height(), korvel::kZoomInFactor);
    // A step that leaves the state as it was adds no command, which would otherwise be an undo
    // entry without effect.
    if (!(after == before)) {
        set_view_state(after);
        record_zoom(parent_window, this, before, after, false);
    }
    refresh_view_only();
}

void DrawingWidget::zoom_out_view() {
    const korvel::ViewState before = view_state();
    const korvel::ViewState after = korvel::zoom_about_centre(before, width(), height(), korvel::kZoomOutFactor);
    if (!(after == before)) {
        set_view_state(after);
        record_zoom(parent_window, this, before, after, false);
    }
    refresh_view_only();
}

// Sets the view without recording a command, unlike the zooms.
void DrawingWidget::fit_to_content() {
    // Taken before refresh_view(), which drops what the answer depends on.
    const bool current = image_current(*this);
    // The scene may have changed (a project opened): what is kept of it
    // goes first, and the extent taken for the fit is kept for the frames.
    refresh_view();
    const auto extent = points_extent();
    set_view_state(korvel::fit_view(extent, width(), height()));
    if (current) begin_view_preview();
}

void DrawingWidget::start_zoom_window() {
    zoom_window_mode = true;
    // The mode is on but has no corner yet; the first left press sets both corners and turns this
    // flag on.
    zoom_window_active = false;
    zoom_window_first_click = false;
    setCursor(Qt::CrossCursor);
    show_status(parent_window, QStringLiteral("Выберите первый угол прямоугольника"));
    update();
}

void DrawingWidget::complete_zoom_window() {
    // Before the first corner there is nothing to complete, and the mode stays on.
    if (!zoom_window_active) return;
    try {
        const korvel::ScreenRect r = korvel::rect_from_corners(zoom_window_start.x(), zoom_window_start.y(),
                                                               zoom_window_end.x(), zoom_window_end.y());
        // A rectangle that is too small leaves the view alone, yet the mode still ends below.
        if (korvel::zoom_window_large_enough(r)) {
            zoom_to_screen_rect(QRect(r.x, r.y, r.w, r.h));
            if (parent_window) {
                MainWindow* window = parent_window;
                window->set_last_command(
                    QStringLiteral("Показать в рамке"), [window] { window->menu_map_zoom_window(); }, true);
            }
        }
    } catch (const std::exception& e) {
        std::printf("Error in complete_zoom_window: %s\n", e.what());
        std::fflush(stdout);
    }
    // Outside the try block, so the mode also ends after a caught exception.
    cancel_zoom_window();
}

void DrawingWidget::cancel_zoom_window() {
    zoom_window_mode = false;
    zoom_window_active = false;
    zoom_window_first_click = false;
    setCursor(Qt::BlankCursor);
    update();
    if (parent_window && parent_window->statusBar()) parent_window->statusBar()->clearMessage();
}

// The rectangle is in pixels of the view as it stands, so `before` is needed to interpret it.
void DrawingWidget::zoom_to_screen_rect(const QRect& rect) {
    try {
        const korvel::ViewState before = view_state();
        const auto extent = points_extent();
        const korvel::ViewState after =
            korvel::zoom_to_rect(extent, before, width(), height(), {rect.x(), rect.y(), rect.width(), rect.height()});
        set_view_state(after);
        record_zoom(parent_window, this, before, after, false);
        if (parent_window) {
            // The callback captures the window's pointer by value and not this widget, as it is
            // stored beyond this call.
            MainWindow* window = parent_window;
            window->set_last_command(
                QStringLiteral("Показать в рамке"), [window] { window->menu_map_zoom_window(); }, true);
        }
        refresh_view_only();
    } catch (const std::exception& e) {
        std::printf("Error in zoom_to_screen_rect: %s\n", e.what());
        std::fflush(stdout);
    }
}

void DrawingWidget::update_cursor_coordinates(const QPoint& mouse_pos) {
    if (!parent_window) return;
    const auto world = screen_to_world_coordinates(mouse_pos);
    // Without a transform the coordinates shown before stay in place.
    if (!world) return;
    const auto [north, east] = *world;
    try {
        parent_window->update_statusbar_coords(north, east);
    } catch (...) {
        // If the window's own update throws, the labels are written directly with three decimals:
        // 12.34567 shows as 12.346.
        if (parent_window->nord_label)
            parent_window->nord_label->setText(QStringLiteral("North: %1").arg(north, 0, 'f', 3));
        if (parent_window->east_label)
            parent_window->east_label->setText(QStringLiteral("East: %1").arg(east, 0, 'f', 3));
    }
}

void DrawingWidget::start_pan(const QPoint& pos) {
    dragging = true;
    last_mouse_pos = pos;
    // Kept until finish_pan, which compares them with the final offsets and puts them in the
    // command.
    pan_start_offset_x = offset_x;
    pan_start_offset_y = offset_y;
}

void DrawingWidget::pan_step(const QPoint& pos) {
    const QPoint d = pos - last_mouse_pos;
    offset_x += d.x();
    // Screen y grows downwards and offset_y upwards, hence the minus: a move from (100, 100) to
    // (110, 95) gives d = (10, -5), adding 10 to offset_x and 5 to offset_y.
    offset_y -= d.y();
    // Moves the reference point along, so each step adds only the movement since the last one.
    last_mouse_pos = pos;
    update();  // the scene is unchanged: the pass shows the image of the static layers shifted
}

void DrawingWidget::finish_pan() {
    // The whole drag becomes one command, however many steps it took. A click without movement, or
    // a drag that returns to its starting offsets, records none.
    if (dragging && (offset_x != pan_start_offset_x || offset_y != pan_start_offset_y) && parent_window) {
        parent_window->execute_command(
            std::make_unique<PanCommand>(this, pan_start_offset_x, pan_start_offset_y, offset_x, offset_y));
    }
    dragging = false;
    refresh_view_only();  // the exact pass, uncovered edges included
}
