// The paint pass: one fixed list of layers, each with the condition that
// gates it. Layers that do not follow the pointer are painted into an
// off-screen image that is kept until the scene, the view, the toggles or the
// theme change; the mode overlays are painted over a copy of it; a pointer
// move only copies the result and paints the cursor over it, and a pan step
// copies it shifted. Each layer starts from a fresh painter state, so the
// cached and the direct pass paint the very same pixels.
#include <QAction>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"
#include "canvas/scene_blocks.h"

namespace {

using Draw = void (DrawingWidget::*)(QPainter&, const PaintContext&);
using Condition = bool (*)(const DrawingWidget&, const PaintContext&);

struct Layer {
    int number;
    const char* name;
    Condition condition;
    Draw draw;
    bool guarded;  // a failure abandons this layer only
    bool overlay;  // draws the state of a mode, not the scene
};

using W = DrawingWidget;
using C = PaintContext;
bool symbols_on(const C& c) { return c.scene && c.toggles.symbols; }
bool struct_lines_on(const C& c) { return c.scene && !c.scene->structural_lines.empty() && c.toggles.structure_lines; }

// Layers marked as mode overlays draw the state of an interaction mode; the
// others draw the scene. Two rows share the numbers 4 and 14: the boundaries
// and the boundary capture, the structural lines and the line picked for
// deletion; each pair is drawn in that order, as one layer would draw it.
// clang-format off
const std::array<Layer, 36> kLayers = {{
    { 1, "background",                 [](const W&, const C&) { return true; },                                            &W::draw_background,              false, false},
    { 2, "points and labels",          [](const W&, const C& c) { return c.has_points() && c.toggles.points; },             &W::draw_points,                  false, false},
    { 3, "zoom-window rectangle",      [](const W& w, const C&) { return w.zoom_window_active; },                           &W::draw_zoom_window,             false, true},
    { 4, "boundaries",                 [](const W&, const C& c) { return c.toggles.surface_contours; },                     &W::draw_boundaries,              false, false},
    { 4, "boundary capture",           [](const W& w, const C& c) { return c.toggles.surface_contours && w.contour_selection_mode; }, &W::draw_contour_capture, false, true},
    { 5, "boundaries for deletion",    [](const W& w, const C&) { return w.delete_contour_mode; },                          &W::draw_contours_for_delete,     false, true},
    { 6, "cliff capture",              [](const W& w, const C&) { return w.cliff_mode; },                                   &W::draw_cliff_capture,           false, true},
    { 7, "rock capture",               [](const W& w, const C&) { return w.rock_mode; },                                    &W::draw_rock_capture,            false, true},
    { 8, "cliff symbols",              [](const W&, const C& c) { return symbols_on(c) && !c.scene->cliff_symbols.empty(); },           &W::draw_cliff_symbols,           true, false},
    { 9, "rock symbols",               [](const W&, const C& c) { return symbols_on(c) && !c.scene->rock_symbols.empty(); },            &W::draw_rock_symbols,            true, false},
    {10, "unfortified slopes",         [](const W&, const C& c) { return symbols_on(c) && !c.scene->slope_symbols.empty(); },           &W::draw_slope_symbols,           true, false},
    {11, "fortified slopes",           [](const W&, const C& c) { return symbols_on(c) && !c.scene->slope_fortified_symbols.empty(); }, &W::draw_slope_fortified_symbols, true, false},
    {12, "unfortified slope capture",  [](const W& w, const C&) { return w.slope_mode; },                                   &W::draw_slope_capture,           false, true},
    {13, "TIN",                        [](const W&, const C& c) { return c.scene && !c.scene->tin_triangles.empty() && c.toggles.tin_surface; },          &W::draw_tin,               false, false},
    {14, "structural lines",           [](const W&, const C& c) { return struct_lines_on(c); },                             &W::draw_structural_lines,        false, false},
    {14, "structural line selection",  [](const W& w, const C& c) { return struct_lines_on(c) && w.struct_line_delete_active; }, &W::draw_struct_line_selection, false, true},
    {15, "forest areas",               [](const W&, const C& c) { return symbols_on(c) && !c.scene->forest_areas.empty(); },            &W::_draw_forest_symbols,         true, false},
    {16, "fortified slope capture",    [](const W& w, const C&) { return w.slope_fort_mode; },                              &W::draw_slope_fort_capture,      false, true},
    {17, "grass areas",                [](const W&, const C& c) { return symbols_on(c) && !c.scene->grass_areas.empty(); },             &W::_draw_grass_symbols,          true, false},
    {18, "bush areas",                 [](const W&, const C& c) { return symbols_on(c) && !c.scene->bush_areas.empty(); },              &W::_draw_bush_symbols,           true, false},
    {19, "stone areas",                [](const W&, const C& c) { return symbols_on(c) && !c.scene->stone_areas.empty(); },             &W::_draw_stone_symbols,          true, false},
    {20, "lawn areas",                 [](const W&, const C& c) { return symbols_on(c) && !c.scene->lawn_areas.empty(); },              &W::_draw_lawn_symbols,           true, false},
    {21, "forest outline capture",     [](const W& w, const C&) { return w.forest_contour_mode; },                          &W::_draw_forest_contour_preview, true, true},
    {22, "grass outline capture",      [](const W& w, const C&) { return w.grass_contour_mode; },                           &W::_draw_grass_contour_preview,  true, true},
    {23, "bush outline capture",       [](const W& w, const C&) { return w.bush_contour_mode; },                            &W::_draw_bush_contour_preview,   true, true},
    {24, "stone outline capture",      [](const W& w, const C&) { return w.stone_contour_mode; },                           &W::_draw_stone_contour_preview,  true, true},
    {25, "lawn outline capture",       [](const W& w, const C&) { return w.lawn_contour_mode; },                            &W::_draw_lawn_contour_preview,   true, true},
    {26, "structural line capture",    [](const W& w, const C&) { return w.struct_line_active; },                           &W::draw_struct_line_capture,     false, true},
    {27, "edge-flip preview",          [](const W& w, const C&) { return w.edit_edge_mode; },                               &W::draw_edge_flip_preview,       false, true},
    {28, "elevation contours",         [](const W&, const C& c) { return c.scene && !c.scene->elevation_contours.empty() && c.toggles.contours; },       &W::draw_elevation_contours, false, false},
    {28, "contour labels",             [](const W&, const C& c) { return c.scene && !c.scene->elevation_contours.empty() && c.toggles.contours && c.toggles.contour_labels; }, &W::draw_contour_labels, true, false},
    {29, "grid crosses",               [](const W&, const C& c) { return c.scene && c.toggles.grid && !c.scene->grid_nodes.empty(); },                   &W::draw_grid_crosses,       true, false},
    {30, "cross cursor",               [](const W&, const C&) { return true; },                                            &W::draw_cross_cursor,            false, false},
    {31, "rectangle deletion",         [](const W& w, const C&) { return w.delete_rect_mode; },                             &W::draw_delete_rect_selection,   false, false},
    {32, "points picked for deletion", [](const W& w, const C&) { return w.delete_point_mode; },                            &W::draw_points_for_delete,       false, false},
    {33, "rectangle-mode arrow",       [](const W& w, const C&) { return w.delete_rect_mode || w.zoom_window_mode || w.zoom_window_active; }, &W::draw_rect_mode_arrow, true, false},
}};
// clang-format on

// Layers up to this one are kept in images; the cursor (30) and the layers
// after it follow the pointer and are painted at every repaint.
constexpr int kLastCachedLayer = 29;
constexpr int kLastLayer = 33;

enum class Which { scene, overlays, all };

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
    read(window->action_contour_labels, t.contour_labels);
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

void DrawingWidget::invalidate_scene_image() {
    scene_cache_valid_ = false;
    overlay_cache_valid_ = false;
    view_preview_ = false;
}

void DrawingWidget::invalidate_scene_cache() {
    invalidate_scene_image();
    // The contours' boxes are always taken again; the triangles' and the
    // points' only when an edit did not say what it changed.
    if (scene_blocks_ && scene_blocks_patched_)
        scene_blocks_->rebuild_contours = true;
    else
        scene_blocks_valid_ = false;
    scene_blocks_patched_ = false;
    extent_cache_.valid = false;  // the scene may have changed
    point_names_from_.valid = false;
}

const korvel::SceneBlocks* DrawingWidget::scene_blocks() const {
    if (!parent_window || !use_scene_blocks) return nullptr;
    const korvel::Scene& scene = parent_window->scene;
    if (!scene_blocks_) scene_blocks_ = std::make_unique<korvel::SceneBlocks>();
    if (!scene_blocks_valid_) {
        scene_blocks_->build(scene);
        scene_blocks_valid_ = true;
    } else if (scene_blocks_->rebuild_contours || !scene_blocks_->built_from(scene)) {
        if (scene_blocks_->triangles_and_points_from(scene))
            scene_blocks_->build_contours(scene);
        else
            scene_blocks_->build(scene);
    }
    return scene_blocks_.get();
}

void DrawingWidget::tin_triangles_changed(const std::vector<std::size_t>& indices) {
    if (!parent_window) return;
    // Runs that were never built, or of other lists, are built afresh anyway.
    if (!scene_blocks_ || !scene_blocks_valid_ || !scene_blocks_->triangles_and_points_from(parent_window->scene))
        return;
    for (const std::size_t i : indices) scene_blocks_->triangle_changed(parent_window->scene, i);
    scene_blocks_patched_ = true;
}

void DrawingWidget::invalidate_mode_overlays() { overlay_cache_valid_ = false; }

void DrawingWidget::refresh_mode_view() {
    invalidate_mode_overlays();
    update();
}

void DrawingWidget::paint_layers(QPainter& painter, const PaintContext& ctx, int first, int last, int which) {
    for (const Layer& layer : kLayers) {
        if (layer.number < first || layer.number > last) continue;
        if (which == static_cast<int>(Which::scene) && layer.overlay) continue;
        if (which == static_cast<int>(Which::overlays) && !layer.overlay) continue;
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

namespace {

void prepare_image(QImage& image, const QSize& logical, qreal dpr) {
    const QSize pixels = logical * dpr;
    if (image.size() != pixels) image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
}

}  // namespace

void DrawingWidget::render_full_pass(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPaintDevice* device = painter.device();
    if (device && device->devType() != QInternal::Image) {
        // On the widget or any other device that is not an image the pass
        // is painted into an image first and shown whole (the background covers every pixel),
        // so that it looks the same wherever it is painted.
        QImage image;
        prepare_image(image, size(), device->devicePixelRatioF());
        {
            QPainter image_painter(&image);
            render_full_pass(image_painter);
        }
        painter.drawImage(QPoint(0, 0), image);
        return;
    }
    const PaintContext ctx = make_paint_context(*this);
    try {
        paint_layers(painter, ctx, 1, kLastLayer, static_cast<int>(Which::all));
    } catch (const LayerAbort&) {
        // What was drawn so far stays until the next repaint.
    }
}

namespace {

// The tiles holding a pixel of `now` that differs from `before` — without
// `before`, that is painted at all — and those within two pixels of one: an
// antialiased edge too faint to show in the overlay image may still touch
// its neighbour.
void mark_tiles(const QImage& now, const QImage* before, TileMask& mask) {
    mask.reset(now.width(), now.height());
    const int w = now.width(), h = now.height();
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const quint32*>(now.constScanLine(y));
        const auto* b = before ? reinterpret_cast<const quint32*>(before->constScanLine(y)) : nullptr;
        for (int x = 0; x < w;) {
            // Four pixels that are all the same as before (or empty) are
            // passed over at once.
            if (x + 4 <= w) {
                std::uint64_t p[2], q[2] = {0, 0};
                std::memcpy(p, a + x, 16);
                if (b) std::memcpy(q, b + x, 16);
                if (!((p[0] ^ q[0]) | (p[1] ^ q[1]))) {
                    x += 4;
                    continue;
                }
            }
            for (const int end = std::min(w, x + 4); x < end; ++x) {
                if (a[x] == (b ? b[x] : 0u)) continue;
                for (int dy : {-2, 2})
                    for (int dx : {-2, 2}) mask.mark_pixel(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1));
            }
        }
    }
    mask.seal();
}

void copy_marked_tiles(const QImage& from, QImage& to, const TileMask& mask) {
    const int w = to.width(), h = to.height();
    for (int r = 0; r < mask.rows; ++r)
        for (int c = 0; c < mask.columns; ++c) {
            if (!mask.marked[static_cast<std::size_t>(r) * mask.columns + c]) continue;
            const int x0 = c * TileMask::kTile, x1 = std::min(w, x0 + TileMask::kTile);
            const int y1 = std::min(h, (r + 1) * TileMask::kTile);
            for (int y = r * TileMask::kTile; y < y1; ++y)
                std::memcpy(to.scanLine(y) + 4 * x0, from.constScanLine(y) + 4 * x0, 4 * (x1 - x0));
        }
}

}  // namespace

SceneCacheKey DrawingWidget::scene_cache_key(const PaintContext& ctx, qreal dpr) const {
    SceneCacheKey key;
    key.size = size();
    key.device_pixel_ratio = dpr;
    key.view = view_state();
    key.toggles = ctx.toggles;
    key.dark = ctx.dark;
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
    return key;
}

// The layers up to the grid in two images: the scene alone (kept until the
// scene, the view, the toggles or the theme change) and the scene with the
// mode overlays. The second starts as a copy of the first; only the tiles
// that the overlays touch are painted again, every layer in its order, into
// a scratch image whose heavy layers skip what misses those tiles, and
// copied over. So a capture click repaints a few tiles, never the whole plan,
// and every pixel is the one the full pass paints.
void DrawingWidget::render_view(QPainter& painter) {
    if (!use_scene_cache) {
        render_full_pass(painter);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintContext ctx = make_paint_context(*this);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const SceneCacheKey key = scene_cache_key(ctx, dpr);

    std::optional<QPoint> shift;
    if (dragging && scene_cache_valid_ && scene_cache_ok_ && scene_cache_key_)
        shift = pan_shift(*scene_cache_key_, key);
    if (!shift && view_preview_ && draw_view_preview(painter, ctx, key)) return;
    if (shift && !shift->isNull()) {
        // What the shift uncovered shows the background until the release.
        painter.save();
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(rect().translated(*shift))));
        draw_background(painter, ctx);
        painter.restore();
        painter.drawImage(*shift, overlay_cache_valid_ && overlay_cache_active_ ? overlay_cache_ : scene_cache_);
        paint_pointer_layers(painter, ctx);
        return;
    }
    if (!scene_cache_valid_ || !scene_cache_key_ || !(*scene_cache_key_ == key)) {
        prepare_image(scene_cache_, size(), dpr);
        QPainter cache_painter(&scene_cache_);
        cache_painter.setRenderHint(QPainter::Antialiasing, true);
        scene_cache_ok_ = true;
        if (!paint_record_) paint_record_ = std::make_unique<PaintRecord>();
        paint_record_->clear();
        ctx.record = paint_record_.get();
        try {
            paint_layers(cache_painter, ctx, 1, kLastCachedLayer, static_cast<int>(Which::scene));
        } catch (const LayerAbort&) {
            scene_cache_ok_ = false;
        }
        ctx.record = nullptr;
        cache_painter.end();
        scene_cache_key_ = std::make_unique<SceneCacheKey>(key);
        scene_cache_valid_ = true;
        overlay_cache_valid_ = false;
        ++scene_cache_renders_;
    }
    if (!scene_cache_ok_) {
        // The pass ended in a scene layer: what was drawn so far stays.
        painter.drawImage(QPoint(0, 0), scene_cache_);
        return;
    }

    unsigned long active = 0;
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i].overlay && kLayers[i].condition(*this, ctx)) active |= 1ul << i;
    const QImage* shown = &scene_cache_;
    if (!active) overlay_cache_active_ = 0;
    if (active) {
        if (!overlay_cache_valid_ || overlay_cache_active_ != active) {
            if (!build_overlay_cache(ctx, dpr)) {
                render_full_pass(painter);
                return;
            }
            overlay_cache_active_ = active;
            overlay_cache_valid_ = true;
        }
        shown = &overlay_cache_;
    }
    shown_overlays_ = shown == &overlay_cache_;
    painter.drawImage(QPoint(0, 0), *shown);
    paint_pointer_layers(painter, ctx);
}

void DrawingWidget::paint_pointer_layers(QPainter& painter, const PaintContext& ctx) {
    try {
        paint_layers(painter, ctx, kLastCachedLayer + 1, kLastLayer, static_cast<int>(Which::all));
    } catch (const LayerAbort&) {
    }
}

bool DrawingWidget::build_overlay_cache(PaintContext& ctx, qreal dpr) {
    ++overlay_cache_renders_;
    // The cull works in widget pixels; on a scaled device every tile is
    // painted.
    const bool cull = dpr == 1.0;
    // overlay_cache_ still holds the scene image it was built on with the
    // overlays of overlay_alone_: only the tiles where they changed are
    // painted again.
    const bool incremental = cull && overlay_scene_render_ == scene_cache_renders_ &&
                             overlay_alone_.size() == scene_cache_.size() &&
                             overlay_cache_.size() == scene_cache_.size();
    overlay_scene_render_ = -1;
    try {
        // Where the overlays paint.
        prepare_image(overlay_scratch_, size(), dpr);
        overlay_scratch_.fill(Qt::transparent);
        {
            QPainter p(&overlay_scratch_);
            p.setRenderHint(QPainter::Antialiasing, true);
            paint_layers(p, ctx, 1, kLastCachedLayer, static_cast<int>(Which::overlays));
        }
        TileMask mask;
        mark_tiles(overlay_scratch_, incremental ? &overlay_alone_ : nullptr, mask);
        std::swap(overlay_alone_, overlay_scratch_);
        if (!incremental) overlay_cache_ = scene_cache_;
        if (mask.any()) {
            ctx.cull = cull ? &mask : nullptr;
            ctx.recorded = cull ? paint_record_.get() : nullptr;
            prepare_image(overlay_scratch_, size(), dpr);
            {
                QPainter p(&overlay_scratch_);
                p.setRenderHint(QPainter::Antialiasing, true);
                paint_layers(p, ctx, 1, kLastCachedLayer, static_cast<int>(Which::all));
            }
            ctx.cull = nullptr;
            ctx.recorded = nullptr;
            if (cull)
                copy_marked_tiles(overlay_scratch_, overlay_cache_, mask);
            else
                overlay_cache_ = overlay_scratch_;
        }
        if (cull) overlay_scene_render_ = scene_cache_renders_;
        return true;
    } catch (const LayerAbort&) {
        ctx.cull = nullptr;
        ctx.recorded = nullptr;
        return false;
    }
}

void DrawingWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render_view(painter);
}
