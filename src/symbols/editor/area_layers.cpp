// Painters of the area-symbol patterns and of their outline captures.
//
// Every area shows its outline dashed and the pattern of its kind: the
// glyphs come from the core pattern generator in world metres (the canvas's
// layout, its sizes floored at a pixel with the current scale), only the
// nodes whose glyph reaches the widget; here they are mapped to pixels and
// drawn. The stone tiles are laid without an inside test and cut by the
// outline.
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <vector>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"
#include "symbols/area_patterns.h"
#include "symbols/editor/glyph_stamps.h"
#include "symbols/editor/symbol_modes.h"
#include "symbols/symbol_scale.h"

namespace {

using korvel::AreaKind;

QPointF to_screen(const korvel::ViewTransform& t, double east, double north) {
    return {t.screen_x(east), t.screen_y(north)};
}

// The world box the widget shows.
korvel::WorldBox visible_box(const korvel::ViewTransform& t, const PaintContext& ctx) {
    return {t.world_east(0.0), t.world_north(ctx.height), t.world_east(ctx.width), t.world_north(0.0)};
}

QColor ink(const PaintContext& ctx) { return ctx.dark ? QColor(200, 200, 200) : QColor(0, 0, 0); }

// Reused between areas and passes so that a pass allocates nothing once warm.
struct PatternScratch {
    std::vector<korvel::EastNorth> nodes;
    QPolygonF outline;
};

// The glyphs of every node, stamped when the glyph is small enough.
void draw_nodes(QPainter& painter, const korvel::ViewTransform& t, const std::vector<korvel::EastNorth>& nodes,
                const korvel::Glyph& glyph, GlyphStamps* stamps, const QColor& colour, QPointF shift = {}) {
    if (stamps) {
        StampBlitter blitter(painter);
        for (const korvel::EastNorth& n : nodes)
            stamps->draw(blitter, t.screen_x(n.east) - shift.x(), t.screen_y(n.north) - shift.y());
        return;
    }
    for (const korvel::EastNorth& n : nodes)
        draw_glyph(painter, glyph, to_screen(t, n.east, n.north) - shift, t.scale(), colour);
}

// The stone tiles cut by the outline (even-odd, as the inside rule). Small
// tiles are stamped into an image of the outline's box, which is then
// composited through the clip in one go.
void draw_clipped(QPainter& painter, const PaintContext& ctx, const korvel::ViewTransform& t,
                  const std::vector<korvel::EastNorth>& nodes, const korvel::Glyph& glyph, GlyphStamps* stamps,
                  const QColor& colour, const QPolygonF& outline) {
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addPolygon(outline);
    clip.closeSubpath();
    const QRect box =
        outline.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(0, 0, ctx.width, ctx.height);
    if (box.isEmpty()) return;
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    if (stamps) {
        QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, true);
        draw_nodes(lp, t, nodes, glyph, stamps, colour, box.topLeft());
        lp.end();
        painter.drawImage(box.topLeft(), layer);
    } else {
        draw_nodes(painter, t, nodes, glyph, nullptr, colour);
    }
    painter.restore();
}

void draw_areas(QPainter& painter, const PaintContext& ctx, const std::vector<korvel::AreaSymbol>& areas,
                AreaKind kind) {
    if (!ctx.has_points()) return;
    const korvel::ViewTransform& t = *ctx.transform;
    const double k = korvel::symbol_scale_factor(ctx.window->project.survey_scale);
    const korvel::PatternStyle style = korvel::pattern_style(kind, korvel::PatternOutput::Canvas, k, t.scale());
    const korvel::WorldBox window = visible_box(t, ctx);
    const QColor colour = ink(ctx);
    const QPen outline_pen(colour, 1.0, Qt::DashLine);
    static std::array<GlyphStamps, korvel::kAreaKinds.size()> kind_stamps;
    GlyphStamps& kind_stamp = kind_stamps[static_cast<std::size_t>(kind)];
    GlyphStamps* stamps = kind_stamp.prepare(style.glyph, t.scale(), colour) ? &kind_stamp : nullptr;
    static PatternScratch scratch;

    for (const korvel::AreaSymbol& area : areas) {
        if (area.contour.size() < 3) continue;
        const auto ring = korvel::edge_positions(area.contour);
        if (!ring) continue;
        scratch.outline.clear();
        for (const korvel::EastNorth& p : *ring) scratch.outline << to_screen(t, p.east, p.north);
        painter.setPen(outline_pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(scratch.outline);

        if (korvel::pattern_nodes(*ring, style, scratch.nodes, window) != korvel::PatternStatus::Ok) continue;
        if (scratch.nodes.empty()) continue;
        if (kind == AreaKind::Stones)
            draw_clipped(painter, ctx, t, scratch.nodes, style.glyph, stamps, colour, scratch.outline);
        else
            draw_nodes(painter, t, scratch.nodes, style.glyph, stamps, colour);
    }
}

// The pen of a capture in progress, in the order of AreaKind.
struct PreviewPen {
    AreaKind kind;
    int rgb[3];
};
constexpr std::array<PreviewPen, 5> kPreviewPens = {{
    {AreaKind::Forest, {0, 200, 0}},
    {AreaKind::Grass, {0, 200, 0}},
    {AreaKind::Bushes, {0, 150, 0}},
    {AreaKind::Lawn, {0, 200, 0}},
    {AreaKind::Stones, {128, 128, 128}},
}};
static_assert(korvel::rows_in_kind_order(kPreviewPens));

// The picked points joined in click order (the ring is not closed yet),
// each with a small circle.
void draw_preview(QPainter& painter, const PaintContext& ctx, const OutlineCaptureState& capture,
                  korvel::AreaKind kind) {
    if (!ctx.has_points() || capture.selected_points.empty()) return;
    const korvel::ViewTransform& t = *ctx.transform;
    const int* rgb = kPreviewPens[static_cast<std::size_t>(kind)].rgb;
    painter.setPen(QPen(QColor(rgb[0], rgb[1], rgb[2]), 3.0));
    painter.setBrush(Qt::NoBrush);
    QPolygonF line;
    for (const korvel::PointRef& p : capture.selected_points)
        if (p) line << to_screen(t, p->east, p->north);
    if (line.size() >= 2) painter.drawPolyline(line);
    for (const QPointF& c : line) painter.drawEllipse(c, 4.0, 4.0);
}

}  // namespace

void DrawingWidget::_draw_forest_symbols(QPainter& painter, const PaintContext& ctx) {  // 15
    draw_areas(painter, ctx, ctx.scene->forest_areas, AreaKind::Forest);
}
void DrawingWidget::_draw_grass_symbols(QPainter& painter, const PaintContext& ctx) {  // 17
    draw_areas(painter, ctx, ctx.scene->grass_areas, AreaKind::Grass);
}
void DrawingWidget::_draw_bush_symbols(QPainter& painter, const PaintContext& ctx) {  // 18
    draw_areas(painter, ctx, ctx.scene->bush_areas, AreaKind::Bushes);
}
void DrawingWidget::_draw_stone_symbols(QPainter& painter, const PaintContext& ctx) {  // 19
    draw_areas(painter, ctx, ctx.scene->stone_areas, AreaKind::Stones);
}
void DrawingWidget::_draw_lawn_symbols(QPainter& painter, const PaintContext& ctx) {  // 20
    draw_areas(painter, ctx, ctx.scene->lawn_areas, AreaKind::Lawn);
}
void DrawingWidget::_draw_forest_contour_preview(QPainter& painter, const PaintContext& ctx) {  // 21
    draw_preview(painter, ctx, forest_capture, korvel::AreaKind::Forest);
}
void DrawingWidget::_draw_grass_contour_preview(QPainter& painter, const PaintContext& ctx) {  // 22
    draw_preview(painter, ctx, grass_capture, korvel::AreaKind::Grass);
}
void DrawingWidget::_draw_bush_contour_preview(QPainter& painter, const PaintContext& ctx) {  // 23
    draw_preview(painter, ctx, bush_capture, korvel::AreaKind::Bushes);
}
void DrawingWidget::_draw_stone_contour_preview(QPainter& painter, const PaintContext& ctx) {  // 24
    draw_preview(painter, ctx, stone_capture, korvel::AreaKind::Stones);
}
void DrawingWidget::_draw_lawn_contour_preview(QPainter& painter, const PaintContext& ctx) {  // 25
    draw_preview(painter, ctx, lawn_capture, korvel::AreaKind::Lawn);
}
