// The first frames after a wheel step or a fit: the image of the static
// layers painted for the view before, moved and scaled to the new one, with
// the layers that follow the pointer over it; the exact pass follows from
// the event loop.
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <cmath>
#include <optional>

#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"

namespace {

// The map from the screen of view `from` to the screen of view `to` when
// nothing but the view differs between the keys: the world is mapped to
// both by the same extent and base scale, so a position moves by a scale
// about the margin's corner and a shift.
std::optional<QTransform> view_change(const SceneCacheKey& cached, const SceneCacheKey& now, double height) {
    SceneCacheKey same_view = now;
    same_view.view = cached.view;
    if (!(same_view == cached) || !(cached.view.zoom_factor > 0) || !(now.view.zoom_factor > 0)) return std::nullopt;
    const double r = now.view.zoom_factor / cached.view.zoom_factor;
    const double p = korvel::ViewTransform::padding;
    // x' = p + ox' + r (x − p − ox); y' = (h − p − oy') − r (h − p − oy − y).
    const double tx = p + now.view.offset_x - r * (p + cached.view.offset_x);
    const double ty = (height - p - now.view.offset_y) - r * (height - p - cached.view.offset_y);
    if (!std::isfinite(r) || !std::isfinite(tx) || !std::isfinite(ty)) return std::nullopt;
    return QTransform(r, 0, 0, r, tx, ty);
}

}  // namespace

void DrawingWidget::begin_view_preview() {
    view_preview_ = true;
    update();
}

void DrawingWidget::end_view_preview() {
    exact_pass_queued_ = false;
    if (!view_preview_) return;
    view_preview_ = false;
    update();
}

bool DrawingWidget::draw_view_preview(QPainter& painter, const PaintContext& ctx, const SceneCacheKey& key) {
    if (!scene_cache_ok_ || !scene_cache_key_ || scene_cache_.isNull()) return false;
    const auto map = view_change(*scene_cache_key_, key, height());
    if (!map) return false;
    const QImage& shown = shown_overlays_ && !overlay_cache_.isNull() ? overlay_cache_ : scene_cache_;
    // What the old image does not cover shows the background.
    draw_background(painter, ctx);
    painter.save();
    painter.setTransform(*map, true);
    painter.drawImage(QPointF(0, 0), shown);
    painter.restore();
    paint_pointer_layers(painter, ctx);
    if (!exact_pass_queued_) {
        exact_pass_queued_ = true;
        QTimer::singleShot(0, this, [this] { end_view_preview(); });
    }
    return true;
}
