// Layer 28, second row: the heights of the index contours along the lines,
// at the DXF text height in world units: in the index contours' grey in the
// light theme, and in the lighter contour grey in the dark theme, where the
// index grey hardly stands out from the background.
#include "surface/editor/contour_label_layer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace {

// Below this height in pixels a label could not be read; the lines are then
// drawn whole.
constexpr double kMinTextPixels = 4.0;

}  // namespace

namespace {

const korvel::ContourLabelCache::Entry* look_up_contour_labels(const PaintContext& ctx) {
    if (!ctx.window || !ctx.scene || !ctx.has_points()) return nullptr;
    if (!ctx.toggles.contours || !ctx.toggles.contour_labels || ctx.scene->elevation_contours.empty()) return nullptr;
    const korvel::ContourLabelSettings settings = korvel::contour_label_settings(ctx.window->project);
    const double pixels = 1.6 * settings.scale / 1000.0 * ctx.transform->scale();
    if (!(pixels >= kMinTextPixels) || !std::isfinite(pixels)) return nullptr;
    return &ctx.window->contour_label_cache.get(*ctx.scene, settings);
}

}  // namespace

const korvel::ContourLabelCache::Entry* shown_contour_labels(const PaintContext& ctx) {
    if (!ctx.contour_labels) ctx.contour_labels = look_up_contour_labels(ctx);
    return *ctx.contour_labels;
}

void DrawingWidget::draw_contour_labels(QPainter& painter, const PaintContext& ctx) {
    const korvel::ContourLabelCache::Entry* shown = shown_contour_labels(ctx);
    if (!shown || shown->labels.labels.empty()) return;
    const korvel::ViewTransform& t = *ctx.transform;
    const korvel::ContourLabels& labels = shown->labels;
    const double scale = t.scale();
    // The face at a size of its own, scaled so that its digits are h high.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    const QFontMetricsF metrics(font);
    const double digit_height = metrics.tightBoundingRect(QStringLiteral("0123456789")).height();
    const double k = labels.text_height * scale / (digit_height > 0 ? digit_height : 46.0);
    painter.setFont(font);
    painter.setPen(ctx.dark ? QColor(150, 150, 150) : QColor(80, 80, 80));
    const double reach = 2.0 * labels.text_height * scale;
    for (const korvel::ContourLabel& l : labels.labels) {
        const double x = t.screen_x(l.east), y = t.screen_y(l.north);
        const double r = l.width * scale / 2 + reach;
        if (!ctx.visible(x - r, y - r, x + r, y + r)) continue;
        const QString text = QString::fromStdString(l.text);
        const double w = metrics.horizontalAdvance(text);
        painter.save();
        painter.translate(x, y);
        painter.rotate(-l.angle);  // the screen's y runs downwards
        painter.scale(k, k);
        painter.drawText(QPointF(-w / 2, digit_height / 2), text);
        painter.restore();
    }
}
