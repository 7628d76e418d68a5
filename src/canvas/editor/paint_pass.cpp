// The paint pass: one fixed list of layers, each with the condition that
// gates it. Layers that do not follow the pointer are painted into an
// off-screen image that is kept until the scene, the view, the toggles or the
// theme change; a pointer move only copies that image and paints the cursor
// and the mode overlays over it, and a pan step copies it shifted. Each layer
// starts from a fresh painter state, so the cached and the direct pass paint
// the very same pixels.
#include <QAction>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"

namespace {

using Draw = void (DrawingWidget::*)(QPainter&, const PaintContext&);
using Condition = bool (*)(const DrawingWidget&, const PaintContext&);

struct Layer {
    int number;
    const char* name;
    Condition condition;
    Draw draw;
    bool guarded;  // a failure abandons this layer only
};

using W = DrawingWidget;
using C = PaintContext;
bool symbols_on(const C& c) { return c.scene && c.toggles.symbols; }

// clang-format off
const std::array<Layer, 33> kLayers = {{
    { 1, "background",                 [](const W&, const C&) { return true; },                                            &W::draw_background,              false},
    { 2, "points and labels",          [](const W&, const C& c) { return c.has_points() && c.toggles.points; },             &W::draw_points,                  false},
    { 3, "zoom-window rectangle",      [](const W& w, const C&) { return w.zoom_window_active; },                           &W::draw_zoom_window,             false},
    { 4, "boundaries and capture",     [](const W&, const C& c) { return c.toggles.surface_contours; },                     &W::draw_contour_selection,       false},
    { 5, "boundaries for deletion",    [](const W& w, const C&) { return w.delete_contour_mode; },                          &W::draw_contours_for_delete,     false},
    { 6, "cliff capture",              [](const W& w, const C&) { return w.cliff_mode; },                                   &W::draw_cliff_capture,           false},
    { 7, "rock capture",               [](const W& w, const C&) { return w.rock_mode; },                                    &W::draw_rock_capture,            false},
    { 8, "cliff symbols",              [](const W&, const C& c) { return symbols_on(c) && !c.scene->cliff_symbols.empty(); },           &W::draw_cliff_symbols,           true},
    { 9, "rock symbols",               [](const W&, const C& c) { return symbols_on(c) && !c.scene->rock_symbols.empty(); },            &W::draw_rock_symbols,            true},
    {10, "unfortified slopes",         [](const W&, const C& c) { return symbols_on(c) && !c.scene->slope_symbols.empty(); },           &W::draw_slope_symbols,           true},
    {11, "fortified slopes",           [](const W&, const C& c) { return symbols_on(c) && !c.scene->slope_fortified_symbols.empty(); }, &W::draw_slope_fortified_symbols, true},
    {12, "unfortified slope capture",  [](const W& w, const C&) { return w.slope_mode; },                                   &W::draw_slope_capture,           false},
    {13, "TIN",                        [](const W&, const C& c) { return c.scene && !c.scene->tin_triangles.empty() && c.toggles.tin_surface; },          &W::draw_tin,               false},
    {14, "structural lines",           [](const W&, const C& c) { return c.scene && !c.scene->structural_lines.empty() && c.toggles.structure_lines; },  &W::draw_structural_lines,  false},
    {15, "forest areas",               [](const W&, const C& c) { return symbols_on(c) && !c.scene->forest_areas.empty(); },            &W::_draw_forest_symbols,         true},
    {16, "fortified slope capture",    [](const W& w, const C&) { return w.slope_fort_mode; },                              &W::draw_slope_fort_capture,      false},
    {17, "grass areas",                [](const W&, const C& c) { return symbols_on(c) && !c.scene->grass_areas.empty(); },             &W::_draw_grass_symbols,          true},
    {18, "bush areas",                 [](const W&, const C& c) { return symbols_on(c) && !c.scene->bush_areas.empty(); },              &W::_draw_bush_symbols,           true},
    {19, "stone areas",                [](const W&, const C& c) { return symbols_on(c) && !c.scene->stone_areas.empty(); },             &W::_draw_stone_symbols,          true},
    {20, "lawn areas",                 [](const W&, const C& c) { return symbols_on(c) && !c.scene->lawn_areas.empty(); },              &W::_draw_lawn_symbols,           true},
    {21, "forest outline capture",     [](const W& w, const C&) { return w.forest_contour_mode; },                          &W::_draw_forest_contour_preview, true},
    {22, "grass outline capture",      [](const W& w, const C&) { return w.grass_contour_mode; },                           &W::_draw_grass_contour_preview,  true},
    {23, "bush outline capture",       [](const W& w, const C&) { return w.bush_contour_mode; },                            &W::_draw_bush_contour_preview,   true},
    {24, "stone outline capture",      [](const W& w, const C&) { return w.stone_contour_mode; },                           &W::_draw_stone_contour_preview,  true},
    {25, "lawn outline capture",       [](const W& w, const C&) { return w.lawn_contour_mode; },                            &W::_draw_lawn_contour_preview,   true},
    {26, "structural line capture",    [](const W& w, const C&) { return w.struct_line_active; },                           &W::draw_struct_line_capture,     false},
    {27, "edge-flip preview",          [](const W& w, const C&) { return w.edit_edge_mode; },                               &W::draw_edge_flip_preview,       false},
    {28, "elevation contours",         [](const W&, const C& c) { return c.scene && !c.scene->elevation_contours.empty() && c.toggles.contours; },       &W::draw_elevation_contours, false},
    {29, "grid crosses",               [](const W&, const C& c) { return c.scene && c.toggles.grid && !c.scene->grid_nodes.empty(); },                   &W::draw_grid_crosses,       true},
    {30, "cross cursor",               [](const W&, const C&) { return true; },                                            &W::draw_cross_cursor,            false},
    {31, "rectangle deletion",         [](const W& w, const C&) { return w.delete_rect_mode; },                             &W::draw_delete_rect_selection,   false},
    {32, "points picked for deletion", [](const W& w, const C&) { return w.delete_point_mode; },                            &W::draw_points_for_delete,       false},
    {33, "rectangle-mode arrow",       [](const W& w, const C&) { return w.delete_rect_mode || w.zoom_window_mode || w.zoom_window_active; }, &W::draw_rect_mode_arrow, true},
}};
// clang-format on

// The last layer that never follows the pointer: the zoom-window rectangle
// (layer 3) follows it while the window is open; the cursor (30) and the
// layers after it always do.
constexpr int kLastStaticLayer = 29;
int last_static_layer(const DrawingWidget& w) { return w.zoom_window_active ? 2 : kLastStaticLayer; }

struct LayerAbort {};

// While a middle-button pan drags, the image painted before the drag is
// shown shifted by how far the plan moved since, when nothing but the two
// offsets changed (by whole pixels): the static layers are not repainted
// at every step. The release repaints the exact pass.
std::optional<QPoint> pan_shift(const SceneCacheKey& cached, const SceneCacheKey& now) {
    SceneCacheKey same_offsets = now;
    same_offsets.view.offset_x = cached.view.offset_x;
    same_offsets.view.offset_y = cached.view.offset_y;
    if (!(same_offsets == cached)) return std::nullopt;
    const double dx = now.view.offset_x - cached.view.offset_x, dy = cached.view.offset_y - now.view.offset_y;
    if (std::fabs(dx - std::round(dx)) > 1e-6 || std::fabs(dy - std::round(dy)) > 1e-6) return std::nullopt;
    return QPoint(static_cast<int>(std::round(dx)), static_cast<int>(std::round(dy)));
}

}  // namespace

ViewToggles read_view_toggles(const MainWindow* window) {
    ViewToggles t;
    if (!window) return t;
    auto read = [](const QAction* action, bool& value) {
        if (action) value = action->isChecked();
    };
    read(window->action_points, t.points);
    read(window->action_point_name, t.point_name);
    read(window->action_point_height, t.point_height);
    read(window->action_point_desc, t.point_desc);
    read(window->action_structure_lines, t.structure_lines);
    read(window->action_surface_contours, t.surface_contours);
    read(window->action_tin_surface, t.tin_surface);
    read(window->action_contours, t.contours);
    read(window->action_symbols, t.symbols);
    read(window->action_grid, t.grid);
    return t;
}

PaintContext make_paint_context(const DrawingWidget& widget) {
    PaintContext ctx;
    ctx.window = widget.parent_window;
    ctx.scene = widget.parent_window ? &widget.parent_window->scene : nullptr;
    ctx.width = widget.width();
    ctx.height = widget.height();
    ctx.dark = widget.is_dark();
    ctx.toggles = read_view_toggles(widget.parent_window);
    ctx.transform = widget.current_transform();
    return ctx;
}

bool DrawingWidget::is_dark() const { return parent_window && parent_window->is_dark_theme; }

void DrawingWidget::invalidate_scene_cache() { scene_cache_valid_ = false; }

void DrawingWidget::paint_layers(QPainter& painter, const PaintContext& ctx, int first, int last) {
    for (const Layer& layer : kLayers) {
        if (layer.number < first || layer.number > last) continue;
        if (!layer.condition(*this, ctx)) continue;
        painter.save();
        try {
            (this->*layer.draw)(painter, ctx);
        } catch (const std::exception& e) {
            painter.restore();
            std::printf("Error drawing %s: %s\n", layer.name, e.what());
            std::fflush(stdout);
            if (!layer.guarded) throw LayerAbort{};
            continue;
        } catch (...) {
            painter.restore();
            if (!layer.guarded) throw LayerAbort{};
            continue;
        }
        painter.restore();
    }
}

void DrawingWidget::render_full_pass(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    const PaintContext ctx = make_paint_context(*this);
    try {
        paint_layers(painter, ctx, 1, static_cast<int>(kLayers.size()));
    } catch (const LayerAbort&) {
        // What was drawn so far stays until the next repaint.
    }
}

void DrawingWidget::render_view(QPainter& painter) {
    if (!use_scene_cache) {
        render_full_pass(painter);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    const PaintContext ctx = make_paint_context(*this);
    const int last = last_static_layer(*this);

    SceneCacheKey key;
    key.size = size();
    key.device_pixel_ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    key.view = view_state();
    key.toggles = ctx.toggles;
    key.dark = ctx.dark;
    key.last_layer = last;
    if (ctx.scene) {
        const korvel::Scene& s = *ctx.scene;
        key.survey_scale = parent_window->project.survey_scale;
        key.points_data = s.points.data();
        const size_t counts[] = {s.points.size(),
                                 s.tin_triangles.size(),
                                 s.elevation_contours.size(),
                                 s.structural_lines.size(),
                                 s.cliff_symbols.size(),
                                 s.rock_symbols.size(),
                                 s.slope_symbols.size(),
                                 s.slope_fortified_symbols.size(),
                                 s.forest_areas.size(),
                                 s.grass_areas.size(),
                                 s.bush_areas.size(),
                                 s.lawn_areas.size(),
                                 s.stone_areas.size(),
                                 s.grid_nodes.size(),
                                 s.completed_contours.size(),
                                 s.locked_edges.size()};
        std::copy(std::begin(counts), std::end(counts), key.counts);
    }
    const bool flags[] = {contour_selection_mode,
                          delete_contour_mode,
                          delete_rect_mode,
                          delete_point_mode,
                          edit_height_mode,
                          create_point_mode,
                          delete_tin_mode,
                          edit_edge_mode,
                          struct_line_active,
                          struct_line_delete_active,
                          cliff_mode,
                          rock_mode,
                          slope_mode,
                          slope_fort_mode,
                          forest_contour_mode,
                          grass_contour_mode,
                          bush_contour_mode,
                          stone_contour_mode,
                          lawn_contour_mode,
                          zoom_window_mode,
                          zoom_window_active};
    for (size_t i = 0; i < std::size(flags); ++i)
        if (flags[i]) key.mode_bits |= 1ul << i;

    bool ok = true;
    std::optional<QPoint> shift;
    if (dragging && scene_cache_valid_ && scene_cache_key_) shift = pan_shift(*scene_cache_key_, key);
    if (!shift && (!scene_cache_valid_ || !scene_cache_key_ || !(*scene_cache_key_ == key))) {
        const qreal dpr = key.device_pixel_ratio;
        const QSize pixels = size() * dpr;
        if (scene_cache_.size() != pixels) scene_cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        scene_cache_.setDevicePixelRatio(dpr);
        QPainter cache_painter(&scene_cache_);
        cache_painter.setRenderHint(QPainter::Antialiasing, true);
        try {
            paint_layers(cache_painter, ctx, 1, last);
        } catch (const LayerAbort&) {
            ok = false;
        }
        cache_painter.end();
        scene_cache_key_ = std::make_unique<SceneCacheKey>(key);
        scene_cache_valid_ = ok;
        scene_cache_last_layer_ = last;
        ++scene_cache_renders_;
    }
    if (shift && !shift->isNull()) {
        // What the shift uncovered shows the background until the release.
        painter.save();
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(rect().translated(*shift))));
        draw_background(painter, ctx);
        painter.restore();
    }
    painter.drawImage(shift.value_or(QPoint(0, 0)), scene_cache_);
    if (!ok) return;  // the pass ended in a static layer
    try {
        paint_layers(painter, ctx, last + 1, static_cast<int>(kLayers.size()));
    } catch (const LayerAbort&) {
    }
}

void DrawingWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render_view(painter);
}
