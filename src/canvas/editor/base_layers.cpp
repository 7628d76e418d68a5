// The base layers of the plan: background, points with their labels, the
// zoom-window rectangle, grid crosses, the cross cursor and the arrow of the
// rectangle modes.
#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "app/editor/main_window.h"
#include "canvas/editor/direct_pixels.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"
#include "canvas/editor/point_sprites.h"
#include "canvas/parallel_bands.h"
#include "canvas/point_label.h"
#include "canvas/scene_blocks.h"

namespace {

// Points whose circle and label cannot reach the widget are skipped; this
// margin is far wider than any circle or label start, and labels are
// checked against their measured width.
constexpr double kCullMargin = 8.0;

}  // namespace

void DrawingWidget::draw_background(QPainter& painter, const PaintContext& ctx) {
    painter.fillRect(QRect(0, 0, ctx.width, ctx.height), ctx.dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
}

// Circles and labels are composited from stamps (canvas/editor/point_sprites.h),
// all of the pen's colour: their coverage is gathered and composited once.
void DrawingWidget::draw_points(QPainter& painter, const PaintContext& ctx) {
    const korvel::Scene& scene = *ctx.scene;
    const korvel::ViewTransform& t = *ctx.transform;
    const QColor colour = ctx.dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    const QFont font(QStringLiteral("Arial"), 8);
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());

    // Generated points of structural lines are hidden with their lines.
    std::unordered_set<std::string> hidden;
    try {
        if (!ctx.toggles.structure_lines && !scene.structural_lines.empty()) {
            for (const auto& line : scene.structural_lines)
                for (const auto& p : line.generated)
                    if (p) hidden.insert(p->name);
        }
    } catch (...) {
        hidden.clear();
    }

    const korvel::LabelParts parts{ctx.toggles.point_name, ctx.toggles.point_height, ctx.toggles.point_desc};
    const double w = ctx.width, h = ctx.height;
    // How far a label can reach above and below its base line, with room
    // for fall-back fonts; to the left its measured width counts.
    const double label_up = 3.0 * metrics.ascent() + 8.0, label_down = 3.0 * metrics.descent() + 8.0;
    LabelStamps& labels = *label_stamps_;
    labels.begin(font, colour, painter.device());
    CoverageBlitter blitter(painter, point_sprites_->mask(), colour, QSize(ctx.width, ctx.height));
    std::string text;
    // The circle and the label of one point at (x, y); returns the box of
    // the label's stamps (empty: no label drawn). A partial repaint that
    // knows the label's box has checked it already (`label_checked`).
    const auto draw_one = [&](const korvel::Point& point, double x, double y, bool label_checked) -> QRect {
        if (x > -kCullMargin && x < w + kCullMargin && y > -kCullMargin && y < h + kCullMargin &&
            (!ctx.cull || ctx.cull->touches(x - kCullMargin, y - kCullMargin, x + kCullMargin, y + kCullMargin)))
            point_sprites_->draw(blitter, x, y, colour);
        if (!parts.any()) return {};
        const int tx = korvel::truncate_to_pixel(x + point_size + 5);
        const int ty = korvel::truncate_to_pixel(y - 5);
        // A label starting right of the widget, or wholly above or below it,
        // paints nothing.
        if (tx > w + kCullMargin || ty + label_down < 0 || ty - label_up > h) return {};
        // A partial repaint: a label far from every tile it paints is
        // skipped before it is composed (no label is 600 pixels long).
        if (ctx.cull && !label_checked &&
            !ctx.cull->touches(tx - kCullMargin, ty - label_up, tx + 600, ty + label_down))
            return {};
        korvel::compose_point_label(point, parts, text);
        if (text.empty()) return {};
        if (tx < 0 && tx + labels.measure(text) + kCullMargin < 0) return {};
        if (ctx.cull && !label_checked &&
            !ctx.cull->touches(tx - kCullMargin, ty - label_up, tx + labels.measure(text) + kCullMargin,
                               ty + label_down))
            return {};
        return labels.draw(blitter, text, tx, ty);
    };
    if (ctx.cull && ctx.recorded && ctx.recorded->has_points) {
        // A partial repaint: the points, where they are and where their
        // labels' stamps went, as noted.
        for (const PaintRecord::PointAt& at : ctx.recorded->points) {
            const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y), m = static_cast<int>(kCullMargin) + 1;
            const bool label = at.x0 <= at.x1 && ctx.cull->touches_px(at.x0, at.y0, at.x1, at.y1);
            if (!label && !ctx.cull->touches_px(cx - m, cy - m, cx + m, cy + m)) continue;
            if (at.index >= scene.points.size() || !scene.points[at.index]) continue;
            if (label)
                draw_one(*scene.points[at.index], at.x, at.y, true);
            else if (ctx.cull->touches(at.x - kCullMargin, at.y - kCullMargin, at.x + kCullMargin, at.y + kCullMargin))
                point_sprites_->draw(blitter, at.x, at.y, colour);
        }
        return;
    }
    if (blitter.pixels() && !ctx.cull) {
        draw_points_in_bands(blitter, ctx, hidden, *blitter.pixels(), colour, label_up, label_down);
        return;
    }
    for (std::size_t i = 0; i < scene.points.size(); ++i) {
        const auto& point = scene.points[i];
        if (!point) continue;
        if (!hidden.empty() && hidden.count(point->name)) continue;
        const double x = t.screen_x(point->east);
        const double y = t.screen_y(point->north);
        const QRect label = draw_one(*point, x, y, false);
        if (ctx.record)
            ctx.record->points.push_back({static_cast<std::uint32_t>(i), x, y, label.left(), label.top(),
                                          label.isEmpty() ? label.left() - 1 : label.right(), label.bottom()});
    }
    if (ctx.record) ctx.record->has_points = true;
}

// The points layer on every core, with the very stamps the loop above
// gathers: chunks of the list note their circles and labels in the bands of
// rows they reach, then each band gathers its stamps in the list's order and
// composites its rows. A label whose characters are not stamped yet is left
// to the calling thread, which makes the stamps, in order, before the bands
// are gathered.
void DrawingWidget::draw_points_in_bands(CoverageBlitter& blitter, const PaintContext& ctx,
                                         const std::unordered_set<std::string>& hidden,
                                         const korvel::raster::PixelBuffer& pixels, const QColor& colour,
                                         double label_up, double label_down) {
    namespace raster = korvel::raster;
    const korvel::Scene& scene = *ctx.scene;
    const korvel::ViewTransform& t = *ctx.transform;
    const korvel::LabelParts parts{ctx.toggles.point_name, ctx.toggles.point_height, ctx.toggles.point_desc};
    const double w = ctx.width, h = ctx.height;
    LabelStamps& labels = *label_stamps_;
    point_sprites_->prepare(colour);
    const PointSprites& sprites = *point_sprites_;
    const auto& points = scene.points;
    const auto skipped = [&](const korvel::PointRef& p) { return !p || (!hidden.empty() && hidden.count(p->name)); };
    const auto label_at = [&](double x, double y) {
        return std::make_pair(korvel::truncate_to_pixel(x + point_size + 5), korvel::truncate_to_pixel(y - 5));
    };
    // The stamps of a sample of labels first, so that the chunks find most
    // of what they need.
    if (parts.any()) {
        std::vector<PlacedStamp> discard;
        blitter.note_into(&discard);
        std::string text;
        const std::size_t step = std::max<std::size_t>(1, points.size() / 256);
        for (std::size_t i = 0; i < points.size(); i += step) {
            if (skipped(points[i])) continue;
            korvel::compose_point_label(*points[i], parts, text);
            if (text.empty()) continue;
            labels.measure(text);
            labels.draw(blitter, text, 0, 0);
        }
        blitter.note_into(nullptr);
    }
    const raster::Bands bands(pixels.height, points.size(), 2048);
    const raster::Chunks chunks(points.size(), 2048);
    struct Pending {
        std::uint32_t point;
        double x, y;
        std::size_t noted;                  // its entry in the chunk's notes
        std::size_t first = 0, count = 0;  // its stamps in `made`
    };
    struct Chunk {
        std::vector<Pending> pending;
        std::vector<PlacedStamp> made;
        std::vector<PaintRecord::PointAt> noted;
    };
    static thread_local std::vector<std::vector<PlacedStamp>> kept_bins;
    static thread_local std::vector<Chunk> kept_chunks;
    auto& bins = kept_bins;
    auto& part_of = kept_chunks;
    bins.resize(static_cast<std::size_t>(chunks.count) * bands.count);
    part_of.resize(chunks.count);
    const auto bin = [&](std::vector<PlacedStamp>* mine, const PlacedStamp& p, double y0, double y1) {
        int first, last;
        bands.reach(y0, y1, first, last);
        for (int k = first; k <= last; ++k) mine[k].push_back(p);
    };
    const korvel::SceneBlocks* blocks = scene_blocks();
    const korvel::BlockBoxes* runs = blocks && blocks->points.items() == points.size() ? &blocks->points : nullptr;
    // A run of points none of which draws a circle or a label in view: all
    // right of it, above or below it, or left of it without labels (whose
    // widths are not known here).
    const auto run_out_of_view = [&](const korvel::WorldBox& b) {
        if (b.empty()) return true;
        const double x0 = t.screen_x(b.min_e), x1 = t.screen_x(b.max_e);
        const double y0 = t.screen_y(b.max_n), y1 = t.screen_y(b.min_n);
        const double up = label_up + kCullMargin + 8, down = label_down + kCullMargin + 8;
        return x0 > w + kCullMargin + 1 || y1 < -down || y0 > h + up || (!parts.any() && x1 < -kCullMargin - 1);
    };
    raster::run_parallel(chunks.count, [&](int c) {
        std::vector<PlacedStamp>* mine = &bins[static_cast<std::size_t>(c) * bands.count];
        for (int k = 0; k < bands.count; ++k) mine[k].clear();
        Chunk& part = part_of[c];
        part.pending.clear(), part.noted.clear();
        std::string text;
        std::vector<PlacedStamp> label;
        const std::size_t end = chunks.end(c);
        for (std::size_t i = chunks.begin(c); i < end; ++i) {
            if (runs && (i % korvel::BlockBoxes::kBlock == 0 || i == chunks.begin(c)) &&
                run_out_of_view(runs->of_item(i))) {
                i = std::min(end, (i / korvel::BlockBoxes::kBlock + 1) * korvel::BlockBoxes::kBlock) - 1;
                continue;
            }
            if (skipped(points[i])) continue;
            const korvel::Point& point = *points[i];
            const double x = t.screen_x(point.east), y = t.screen_y(point.north);
            if (ctx.record) part.noted.push_back({static_cast<std::uint32_t>(i), x, y, 0, 0, -1, -1});
            if (x > -kCullMargin && x < w + kCullMargin && y > -kCullMargin && y < h + kCullMargin) {
                const PlacedStamp circle = sprites.stamp(x, y);
                bin(mine, circle, circle.y - PointSprites::kHalf, circle.y + PointSprites::kHalf);
            }
            if (!parts.any()) continue;
            const auto [tx, ty] = label_at(x, y);
            if (tx > w + kCullMargin || ty + label_down < 0 || ty - label_up > h) continue;
            korvel::compose_point_label(point, parts, text);
            if (text.empty()) continue;
            bool known = true;
            if (tx < 0) {
                const auto width = labels.try_measure(text);
                if (!width) known = false;
                else if (tx + *width + kCullMargin < 0) continue;
            }
            QRect box;
            label.clear();
            if (known && labels.try_draw(label, text, tx, ty, box)) {
                int first, last;
                bands.reach(box.top(), box.bottom(), first, last);
                for (int k = first; k <= last; ++k) mine[k].insert(mine[k].end(), label.begin(), label.end());
                if (ctx.record && !box.isEmpty())
                    part.noted.back().x0 = box.left(), part.noted.back().y0 = box.top(),
                    part.noted.back().x1 = box.right(), part.noted.back().y1 = box.bottom();
                continue;
            }
            // Left to the calling thread: wherever its stamps may reach.
            part.pending.push_back(
                {static_cast<std::uint32_t>(i), x, y, ctx.record ? part.noted.size() - 1 : std::size_t(0)});
            bin(mine, {nullptr, static_cast<int>(part.pending.size() - 1), 0}, ty - label_up, ty + label_down);
        }
    });
    // The labels left over, in order, with the stamps they still needed made.
    std::string text;
    for (Chunk& part : part_of) {
        part.made.clear();
        blitter.note_into(&part.made);
        for (Pending& p : part.pending) {
            p.first = part.made.size();
            const auto [tx, ty] = label_at(p.x, p.y);
            korvel::compose_point_label(*points[p.point], parts, text);
            if (!(tx < 0 && tx + labels.measure(text) + kCullMargin < 0)) {
                const QRect box = labels.draw(blitter, text, tx, ty);
                if (ctx.record && !box.isEmpty()) {
                    PaintRecord::PointAt& at = part.noted[p.noted];
                    at.x0 = box.left(), at.y0 = box.top(), at.x1 = box.right(), at.y1 = box.bottom();
                }
            }
            p.count = part.made.size() - p.first;
        }
    }
    blitter.note_into(nullptr);
    const std::uint32_t premultiplied_colour = premultiplied(colour);
    raster::run_parallel(bands.count, [&](int band) {
        const int top = bands.begin(band), rows = bands.end(band) - top;
        static thread_local raster::StampMask kept_mask;
        raster::StampMask& mask = kept_mask;
        if (mask.width() != pixels.width || mask.height() != rows) mask.reset(pixels.width, rows);
        for (int c = 0; c < chunks.count; ++c) {
            const Chunk& part = part_of[c];
            for (const PlacedStamp& p : bins[static_cast<std::size_t>(c) * bands.count + band]) {
                if (p.stamp) {
                    mask.add(*p.stamp, p.x, p.y - top);
                    continue;
                }
                const Pending& left = part.pending[p.x];
                for (std::size_t k = left.first; k < left.first + left.count; ++k)
                    mask.add(*part.made[k].stamp, part.made[k].x, part.made[k].y - top);
            }
        }
        mask.composite({pixels.row(top), pixels.width, rows, pixels.stride}, premultiplied_colour);
    });
    if (ctx.record) {
        for (const Chunk& part : part_of)
            ctx.record->points.insert(ctx.record->points.end(), part.noted.begin(), part.noted.end());
        ctx.record->has_points = true;
    }
}

void DrawingWidget::draw_zoom_window(QPainter& painter, const PaintContext&) {
    painter.setPen(QPen(QColor(255, 0, 0), 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(zoom_window_start, zoom_window_end).normalized());
}

void DrawingWidget::draw_grid_crosses(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    const korvel::ViewTransform& t = *ctx.transform;
    // A scale that is not a finite number draws the crosses for 1:1000.
    const double denominator = korvel::parse_real(parent_window->project.survey_scale, true).value_or(1000.0);
    const double half = 6.0 * denominator / 1000.0 / 2.0;
    painter.setPen(QPen(ctx.dark ? QColor(144, 238, 144) : QColor(46, 125, 50), 1));
    painter.setBrush(Qt::NoBrush);
    for (const auto& node : ctx.scene->grid_nodes) {
        const double x = t.screen_x(node.east);
        const double y = t.screen_y(node.north);
        double hx = std::abs(t.screen_x(node.east + half) - x);
        double hy = std::abs(t.screen_y(node.north + half) - y);
        // Arms shorter than a pixel (a size that rounds to no pixel at all)
        // are drawn one pixel long, so every cross stays visible.
        if (hx < 1) hx = 1;
        if (hy < 1) hy = 1;
        if (x + hx < -2 || x - hx > ctx.width + 2 || y + hy < -2 || y - hy > ctx.height + 2) continue;
        painter.drawLine(QPointF(x - hx, y), QPointF(x + hx, y));
        painter.drawLine(QPointF(x, y - hy), QPointF(x, y + hy));
    }
}

void DrawingWidget::draw_cross_cursor(QPainter& painter, const PaintContext& ctx) {
    int x = mouse_position.x();
    int y = mouse_position.y();
    QColor colour = ctx.dark ? QColor(255, 255, 0) : QColor(0, 200, 0);
    if (contour_selection_mode && cursor_snap) {
        // The boundary capture shows where a click would snap.
        if (auto snap = cursor_snap(mouse_position)) {
            colour = snap->closes_ring ? QColor(0, 0, 255) : QColor(255, 0, 0);
            x = snap->position.x();
            y = snap->position.y();
        }
    }
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    const int s = cross_cursor_size;
    painter.drawLine(QPoint(x - s, y), QPoint(x + s, y));
    painter.drawLine(QPoint(x, y - s), QPoint(x, y + s));
    painter.drawRect(QRect(x - 4, y - 4, 8, 8));
}

void DrawingWidget::draw_rect_mode_arrow(QPainter& painter, const PaintContext& ctx) {
    const int ax = std::clamp(mouse_position.x() + 10, 0, std::max(0, ctx.width - 14));
    const int ay = std::clamp(mouse_position.y() + 10, 0, std::max(0, ctx.height - 22));
    static const int offsets[7][2] = {{0, 0}, {0, 16}, {4, 12}, {8, 20}, {10, 19}, {6, 11}, {12, 11}};
    QPolygon arrow;
    for (const auto& d : offsets) arrow << QPoint(ax + d[0], ay + d[1]);
    painter.save();
    const QColor fill = ctx.dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    const QColor outline = ctx.dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
    painter.setPen(QPen(outline, 2));
    painter.setBrush(fill);
    painter.drawPolygon(arrow);
    painter.restore();
}
