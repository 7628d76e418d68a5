// Painters of the surface layers and of the surface modes' overlays:
// boundaries, the TIN, structural lines, elevation contours, the edge-flip
// preview and the point selections.
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "app/editor/main_window.h"
#include "canvas/editor/direct_pixels.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"
#include "canvas/parallel_bands.h"
#include "canvas/scene_blocks.h"
#include "surface/editor/contour_label_layer.h"

namespace {

using korvel::raster::Vec2;

const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);
const QColor kOrange(255, 140, 0);

inline QPointF on_screen(const korvel::ViewTransform& t, const korvel::Point& p) {
    return {t.screen_x(p.east), t.screen_y(p.north)};
}
inline QPointF screen_int(const korvel::ViewTransform& t, const korvel::Point& p) {
    return QPointF(korvel::truncate_to_pixel(t.screen_x(p.east)), korvel::truncate_to_pixel(t.screen_y(p.north)));
}

// The screen positions of a list of points (null references skipped).
QPolygonF screen_polyline(const korvel::ViewTransform& t, const korvel::PointList& points) {
    QPolygonF out;
    out.reserve(static_cast<int>(points.size()));
    for (const auto& p : points)
        if (p) out << on_screen(t, *p);
    return out;
}

// Straight segments between consecutive vertices; the closing one too when asked.
void draw_segments(QPainter& painter, const QPolygonF& poly, bool closed) {
    for (int i = 0; i + 1 < poly.size(); ++i) painter.drawLine(poly[i], poly[i + 1]);
    if (closed && poly.size() > 1) painter.drawLine(poly.back(), poly.front());
}

void draw_circles(QPainter& painter, const QPolygonF& centres, double radius) {
    for (const QPointF& c : centres) painter.drawEllipse(c, radius, radius);
}

QColor struct_line_colour(bool dark) { return dark ? QColor(255, 105, 180) : QColor(255, 0, 255); }

// Screen coordinates noted for a partial repaint, rounded outwards and kept
// within the int range.
std::int32_t noted_low(double v) { return static_cast<std::int32_t>(std::clamp(std::floor(v), -1e9, 1e9)); }
std::int32_t noted_high(double v) { return static_cast<std::int32_t>(std::clamp(std::ceil(v), -1e9, 1e9)); }

}  // namespace

// ---- 4: boundaries and the boundary capture --------------------------------

void DrawingWidget::draw_contour_selection(QPainter& painter, const PaintContext& ctx) {
    draw_boundaries(painter, ctx);
    if (contour_selection_mode) draw_contour_capture(painter, ctx);
}

void DrawingWidget::draw_boundaries(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    painter.setPen(QPen(kMagenta, 2));
    painter.setBrush(Qt::NoBrush);
    for (const korvel::Boundary& ring : ctx.scene->completed_contours) {
        if (ring.size() < 2) continue;
        draw_segments(painter, screen_polyline(*ctx.transform, ring), true);
    }
}

void DrawingWidget::draw_contour_capture(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    const QPolygonF poly = screen_polyline(*ctx.transform, boundary_capture.selected_contour_points);
    if (poly.isEmpty()) return;
    painter.setPen(QPen(kRed, 3));
    painter.setBrush(QColor(255, 0, 0, 100));
    draw_circles(painter, poly, 6);
    painter.setBrush(Qt::NoBrush);
    if (poly.size() >= 2) {
        painter.setPen(QPen(kRed, 2));
        draw_segments(painter, poly, false);
    }
    if (poly.size() >= 3) {
        painter.setPen(QPen(kRed, 1, Qt::DashLine));
        painter.drawLine(poly.front(), poly.back());
    }
}

// ---- 5: boundaries picked for deletion -------------------------------------

void DrawingWidget::draw_contours_for_delete(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    painter.setPen(QPen(kRed, 3));
    painter.setBrush(Qt::NoBrush);
    for (const korvel::Boundary& ring : boundary_deletion.selected_contours_for_delete) {
        if (ring.size() < 2) continue;
        draw_segments(painter, screen_polyline(*ctx.transform, ring), true);
    }
}

// ---- 13: TIN -----------------------------------------------------------------

namespace {

// The screen corners of a triangle with all three points, in real precision.
bool tin_corners(const korvel::ViewTransform& t, const korvel::TinTriangle& tri, Vec2& a, Vec2& b, Vec2& c) {
    if (!tri.a || !tri.b || !tri.c) return false;
    a = {t.screen_x(tri.a->east), t.screen_y(tri.a->north)};
    b = {t.screen_x(tri.b->east), t.screen_y(tri.b->north)};
    c = {t.screen_x(tri.c->east), t.screen_y(tri.c->north)};
    return true;
}

}  // namespace

// Whether anything within `margin` pixels of the world box can reach the
// view: the screen mapping is monotonic, so the box's corners bound the
// screen positions of all it holds.
bool world_box_visible(const PaintContext& ctx, const korvel::ViewTransform& t, const korvel::WorldBox& box,
                       double margin) {
    if (box.empty()) return false;
    return ctx.visible(t.screen_x(box.min_e) - margin, t.screen_y(box.max_n) - margin,
                       t.screen_x(box.max_e) + margin, t.screen_y(box.min_n) + margin);
}

// The whole TIN layer on every core: the triangles in view are sorted into
// the bands of rows their lines reach, chunk by chunk, then each band draws
// its triangles in the list's order, writing its own rows only.
void DrawingWidget::draw_tin_in_bands(const korvel::raster::PixelBuffer& pixels, std::uint32_t colour,
                                      const PaintContext& ctx) {
    namespace raster = korvel::raster;
    const korvel::ViewTransform& t = *ctx.transform;
    const auto& triangles = ctx.scene->tin_triangles;
    const raster::Bands bands(pixels.height, triangles.size(), 8192);
    const raster::Chunks chunks(triangles.size(), 4096);
    // Kept between passes (the calling thread's own); the tasks reach them
    // through these references.
    static thread_local std::vector<std::vector<std::uint32_t>> kept_bins;
    static thread_local std::vector<std::vector<PaintRecord::Box>> kept_noted;
    auto& bins = kept_bins;
    auto& noted = kept_noted;
    bins.resize(static_cast<std::size_t>(chunks.count) * bands.count);
    if (ctx.record) noted.resize(chunks.count);
    const korvel::SceneBlocks* blocks = scene_blocks();
    const korvel::BlockBoxes* runs =
        blocks && blocks->triangles.items() == triangles.size() ? &blocks->triangles : nullptr;
    raster::run_parallel(chunks.count, [&](int chunk) {
        std::vector<std::uint32_t>* mine = &bins[static_cast<std::size_t>(chunk) * bands.count];
        for (int k = 0; k < bands.count; ++k) mine[k].clear();
        if (ctx.record) noted[chunk].clear();
        Vec2 a, b, c;
        const std::size_t end = chunks.end(chunk);
        for (std::size_t i = chunks.begin(chunk); i < end; ++i) {
            // A run whose box is out of view has no triangle in view.
            if (runs && (i % korvel::BlockBoxes::kBlock == 0 || i == chunks.begin(chunk)) &&
                !world_box_visible(ctx, t, runs->of_item(i), 2.0)) {
                i = std::min(end, (i / korvel::BlockBoxes::kBlock + 1) * korvel::BlockBoxes::kBlock) - 1;
                continue;
            }
            if (!tin_corners(t, triangles[i], a, b, c)) continue;
            const double x0 = std::min({a.x, b.x, c.x}) - 2, x1 = std::max({a.x, b.x, c.x}) + 2;
            const double y0 = std::min({a.y, b.y, c.y}) - 2, y1 = std::max({a.y, b.y, c.y}) + 2;
            if (!ctx.visible(x0, y0, x1, y1)) continue;
            if (ctx.record)
                noted[chunk].push_back(
                    {static_cast<std::uint32_t>(i), noted_low(x0), noted_low(y0), noted_high(x1), noted_high(y1)});
            int first, last;
            bands.reach(y0, y1, first, last);
            for (int k = first; k <= last; ++k) mine[k].push_back(static_cast<std::uint32_t>(i));
        }
    });
    raster::run_parallel(bands.count, [&](int band) {
        raster::Hairline hairline(pixels.band(bands.begin(band), bands.end(band)), colour);
        Vec2 a, b, c;
        for (int chunk = 0; chunk < chunks.count; ++chunk)
            for (const std::uint32_t i : bins[static_cast<std::size_t>(chunk) * bands.count + band]) {
                tin_corners(t, triangles[i], a, b, c);
                hairline.line(a, b);
                hairline.line(b, c);
                hairline.line(c, a);
            }
    });
    if (ctx.record) {
        for (int chunk = 0; chunk < chunks.count; ++chunk)
            ctx.record->triangles.insert(ctx.record->triangles.end(), noted[chunk].begin(), noted[chunk].end());
        ctx.record->has_triangles = true;
    }
}

void DrawingWidget::draw_tin(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    const korvel::ViewTransform& t = *ctx.transform;
    const auto& triangles = ctx.scene->tin_triangles;
    const QColor colour = ctx.dark ? QColor(173, 216, 230) : QColor(100, 149, 237);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // Straight into the image when the painter allows it, with the very
    // pixels QPainter would give; else through the painter in batches.
    const auto pixels = direct_pixels(painter);
    std::optional<korvel::raster::Hairline> hairline;
    if (pixels) hairline.emplace(*pixels, premultiplied(colour));
    std::vector<QLineF> lines;
    if (!hairline) lines.reserve(3 * 4096);
    // Every triangle's three edges in order: a shared edge is drawn twice.
    const auto draw = [&](const QPointF& a, const QPointF& b, const QPointF& c) {
        if (hairline) {
            hairline->line({a.x(), a.y()}, {b.x(), b.y()});
            hairline->line({b.x(), b.y()}, {c.x(), c.y()});
            hairline->line({c.x(), c.y()}, {a.x(), a.y()});
            return;
        }
        lines.emplace_back(a, b);
        lines.emplace_back(b, c);
        lines.emplace_back(c, a);
        if (lines.size() >= 3 * 4096) {
            painter.drawLines(lines.data(), static_cast<int>(lines.size()));
            lines.clear();
        }
    };
    const auto corners = [&](const korvel::TinTriangle& tri, QPointF& a, QPointF& b, QPointF& c) {
        if (!tri.a || !tri.b || !tri.c) return false;
        a = on_screen(t, *tri.a), b = on_screen(t, *tri.b), c = on_screen(t, *tri.c);
        return true;
    };
    QPointF a, b, c;
    if (hairline && !ctx.cull) {
        draw_tin_in_bands(*pixels, premultiplied(colour), ctx);
        return;
    }
    if (ctx.cull && ctx.recorded && ctx.recorded->has_triangles) {
        // A partial repaint: the triangles in view and where, as noted.
        for (const PaintRecord::Box& box : ctx.recorded->triangles)
            if (ctx.cull->touches_px(box.x0, box.y0, box.x1, box.y1) && box.index < triangles.size() &&
                corners(triangles[box.index], a, b, c))
                draw(a, b, c);
    } else {
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            if (!corners(triangles[i], a, b, c)) continue;
            const double x0 = std::min({a.x(), b.x(), c.x()}) - 2, x1 = std::max({a.x(), b.x(), c.x()}) + 2;
            const double y0 = std::min({a.y(), b.y(), c.y()}) - 2, y1 = std::max({a.y(), b.y(), c.y()}) + 2;
            if (!ctx.visible(x0, y0, x1, y1)) continue;
            if (ctx.record)
                ctx.record->triangles.push_back(
                    {static_cast<std::uint32_t>(i), noted_low(x0), noted_low(y0), noted_high(x1), noted_high(y1)});
            draw(a, b, c);
        }
    }
    if (!lines.empty()) painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    if (ctx.record) ctx.record->has_triangles = true;
}

// ---- 14: structural lines ----------------------------------------------------

void DrawingWidget::draw_structural_lines(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    const korvel::ViewTransform& t = *ctx.transform;
    const auto& lines = ctx.scene->structural_lines;
    painter.setPen(QPen(struct_line_colour(ctx.dark), 2));
    painter.setBrush(Qt::NoBrush);
    for (const korvel::StructuralLine& line : lines) draw_segments(painter, screen_polyline(t, line.base), false);

    // Generated points, only of lines whose base points are all still there
    // (the names are kept with the scene).
    static const std::unordered_set<std::string> none;
    const std::unordered_set<std::string>* kept = point_names();
    const bool filter = kept != nullptr;
    const std::unordered_set<std::string>& names = kept ? *kept : none;
    painter.setPen(QPen(ctx.dark ? QColor(255, 255, 150) : QColor(255, 255, 0), 2));
    for (const korvel::StructuralLine& line : lines) {
        if (filter && !line.base.empty()) {
            bool whole = true;
            for (const auto& p : line.base)
                if (!p || !names.count(p->name)) whole = false;
            if (!whole) continue;
        }
        for (const auto& g : line.generated)
            if (g && (!filter || names.count(g->name))) painter.drawEllipse(on_screen(t, *g), 1.5, 1.5);
    }
}

void DrawingWidget::draw_struct_line_selection(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    try {
        const auto& index = struct_line_deletion.struct_line_selected_index;
        const auto& lines = ctx.scene->structural_lines;
        if (!index || *index >= lines.size()) return;
        const QPolygonF poly = screen_polyline(*ctx.transform, lines[*index].base);
        if (poly.size() < 2) return;
        painter.setPen(QPen(kOrange, 4));
        painter.setBrush(Qt::NoBrush);
        draw_segments(painter, poly, false);
    } catch (...) {
    }
}

// ---- 26: structural line capture --------------------------------------------

void DrawingWidget::draw_struct_line_capture(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    const QPolygonF poly = screen_polyline(*ctx.transform, struct_line_capture.struct_line_points);
    if (poly.isEmpty()) return;
    painter.setPen(QPen(struct_line_colour(ctx.dark), 2));
    painter.setBrush(Qt::NoBrush);
    draw_segments(painter, poly, false);
    painter.setPen(QPen(kRed, 3));
    draw_circles(painter, poly, 6);
}

// ---- 27: edge-flip preview ---------------------------------------------------

void DrawingWidget::draw_edge_flip_preview(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points() || !edge_edit._edge_preview) return;
    const EdgePreview& e = *edge_edit._edge_preview;
    const korvel::ViewTransform& t = *ctx.transform;
    painter.setBrush(Qt::NoBrush);
    if (e.p1 && e.p2) {
        painter.setPen(QPen(kOrange, 3));
        painter.drawLine(on_screen(t, *e.p1), on_screen(t, *e.p2));
    }
    if (e.opp1 && e.opp2) {
        painter.setPen(QPen(kMagenta, 2, Qt::DashLine));
        painter.drawLine(on_screen(t, *e.opp1), on_screen(t, *e.opp2));
    }
}

// ---- 28: elevation contours --------------------------------------------------

namespace {

using korvel::raster::Vec2;

// The smooth path through s[first] ... s[last]: cubic segments with the
// tension 0.5 control points, the neighbours outside the run still shaping
// the ends (the run is part of the whole line). A segment shorter than two
// pixels is drawn straight: its control points lie within a third of a
// pixel of the chord. `Path` is a QPainterPath or a raster path.
template <class Path>
void add_smooth_run(Path& path, std::span<const Vec2> s, std::size_t first, std::size_t last) {
    constexpr double k = 0.5 / 6.0;  // tension ÷ 6
    const std::size_t n = s.size();
    const auto pt = [](const Vec2& v) {
        if constexpr (std::is_same_v<Path, QPainterPath>)
            return QPointF(v.x, v.y);
        else
            return v;
    };
    path.moveTo(pt(s[first]));
    for (std::size_t i = first; i < last; ++i) {
        const Vec2& a = s[i];
        const Vec2& b = s[i + 1];
        if (std::abs(b.x - a.x) + std::abs(b.y - a.y) < 2.0) {
            path.lineTo(pt(b));
            continue;
        }
        const Vec2& prev = i == 0 ? a : s[i - 1];
        const Vec2& next2 = i + 2 < n ? s[i + 2] : b;
        path.cubicTo(pt({a.x + (b.x - prev.x) * k, a.y + (b.y - prev.y) * k}),
                     pt({b.x - (next2.x - a.x) * k, b.y - (next2.y - a.y) * k}), pt(b));
    }
}

// The runs of a contour line to draw: the whole line, or in a partial
// repaint the runs of segments near the tiles it paints, each widened by
// four segments on both sides, so that the ends of a run lie far outside
// those tiles.
template <class Path>
void add_contour_line(Path& path, std::span<const Vec2> s, const TileMask* cull, std::vector<char>& wanted) {
    const std::size_t n = s.size();
    if (!cull) {
        add_smooth_run(path, s, 0, n - 1);
        return;
    }
    wanted.assign(n - 1, 0);
    // Segments are looked at sixteen at a time first: a group whose box,
    // widened as its longest segment needs, touches no tile has none.
    constexpr std::size_t kGroup = 16;
    for (std::size_t g = 0; g + 1 < n; g += kGroup) {
        const std::size_t end = std::min(n - 1, g + kGroup);
        double lx = s[g].x, hx = lx, ly = s[g].y, hy = ly, e = 0;
        for (std::size_t i = g; i < end; ++i) {
            const Vec2& b = s[i + 1];
            e = std::max(e, std::abs(b.x - s[i].x) + std::abs(b.y - s[i].y));
            lx = std::min(lx, b.x), hx = std::max(hx, b.x), ly = std::min(ly, b.y), hy = std::max(hy, b.y);
        }
        e = e / 3.0 + 3.0;
        if (!cull->touches(lx - e, ly - e, hx + e, hy + e)) continue;
        for (std::size_t i = g; i < end; ++i) {
            const double lx = std::min(s[i].x, s[i + 1].x), hx = std::max(s[i].x, s[i + 1].x);
            const double ly = std::min(s[i].y, s[i + 1].y), hy = std::max(s[i].y, s[i + 1].y);
            const double e = (hx - lx + hy - ly) / 3.0 + 3.0;
            if (cull->touches(lx - e, ly - e, hx + e, hy + e)) wanted[i] = 1;
        }
    }
    // A ring (its last vertex on its first) has no ends: a run reaching
    // either would be drawn with caps the whole ring has not, so the whole
    // ring is drawn instead.
    if (s[0] == s[n - 1] && (std::count(wanted.begin(), wanted.begin() + std::min<std::size_t>(n - 1, 5), 1) ||
                             std::count(wanted.end() - std::min<std::size_t>(n - 1, 6), wanted.end(), 1))) {
        add_smooth_run(path, s, 0, n - 1);
        return;
    }
    for (std::size_t i = 0; i + 1 < n;) {
        if (!wanted[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < n - 1 &&
               (wanted[j + 1] || (j + 5 < n - 1 && std::count(wanted.begin() + j + 1, wanted.begin() + j + 5, 1))))
            ++j;
        const std::size_t first = i >= 4 ? i - 4 : 0, last = std::min(n - 1, j + 5);
        add_smooth_run(path, s, first, last);
        i = j + 1;
    }
}

// Draws contour lines in two pens: one-pixel lines and the wider index
// lines with round caps and joins, into the image's pixels when the painter
// allows it, else through the painter.
class ContourPainter {
public:
    ContourPainter(QPainter& painter, const QPen& index_pen, const QPen& ordinary_pen)
        : painter_(&painter), index_pen_(index_pen), ordinary_pen_(ordinary_pen), pixels_(direct_pixels(painter)) {}
    // Straight into `pixels` (one band of the image, for one thread).
    ContourPainter(const korvel::raster::PixelBuffer& pixels, const QPen& index_pen, const QPen& ordinary_pen)
        : index_pen_(index_pen), ordinary_pen_(ordinary_pen), pixels_(pixels) {}
    const std::optional<korvel::raster::PixelBuffer>& pixels() const { return pixels_; }

    void draw(std::span<const Vec2> s, bool thick, const TileMask* cull) {
        const QPen& pen = thick ? index_pen_ : ordinary_pen_;
        if (!pixels_) {
            if (current_ != &pen) painter_->setPen(pen), current_ = &pen;
            if (s.size() == 2) {
                painter_->drawLine(QPointF(s[0].x, s[0].y), QPointF(s[1].x, s[1].y));
                return;
            }
            QPainterPath path;
            add_contour_line(path, s, cull, wanted_);
            painter_->drawPath(path);
            return;
        }
        const std::uint32_t colour = premultiplied(pen.color());
        if (!thick) {
            korvel::raster::Hairline hairline(*pixels_, colour);
            if (s.size() == 2) {
                hairline.line(s[0], s[1]);
                return;
            }
            path_.clear();
            add_contour_line(path_, s, cull, wanted_);
            hairline.stroke(path_);
            return;
        }
        static thread_local korvel::raster::CoverageMask mask;
        korvel::raster::WideStroke stroke(*pixels_, mask, pen.widthF() / 2.0);
        if (s.size() == 2) {
            stroke.add_polyline(s.data(), 2);
        } else {
            path_.clear();
            add_contour_line(path_, s, cull, wanted_);
            stroke.add_path(path_);
        }
        stroke.end(colour);
    }

private:
    QPainter* painter_ = nullptr;
    const QPen& index_pen_;
    const QPen& ordinary_pen_;
    std::optional<korvel::raster::PixelBuffer> pixels_;
    const QPen* current_ = nullptr;
    korvel::raster::Path path_;
    std::vector<char> wanted_;
};

struct ScreenBox {
    double x0, y0, x1, y1;
};

// The screen vertices of a contour line to draw, in `s`, and the box its
// curve stays in, pen included; nothing for a line of fewer than two.
std::optional<ScreenBox> contour_on_screen(const korvel::ViewTransform& t, const korvel::Polyline& line,
                                           std::vector<Vec2>& s) {
    s.clear();
    if (line.size() < 2) return std::nullopt;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, reach = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const korvel::EastNorth& v = line[i];
        const Vec2 q{t.screen_x(v.east), t.screen_y(v.north)};
        // Vertices closer than a pixel to the last one kept add nothing
        // the eye can see: the line runs through the rest.
        if (!s.empty()) {
            const double step = std::abs(q.x - s.back().x) + std::abs(q.y - s.back().y);
            if (step < 1.0 && i + 1 < line.size()) continue;
            reach = std::max(reach, step);
        }
        s.push_back(q);
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    if (s.size() < 2) return std::nullopt;
    // The curve stays within its control points, at most a sixth of two
    // segments off the vertices.
    const double m = reach / 3.0 + 3.0;
    return ScreenBox{x0 - m, y0 - m, x1 + m, y1 + m};
}

}  // namespace

// The whole contour layer on every core: the lines are taken to the screen
// chunk by chunk, then each band of rows draws the lines that reach it in
// the list's order, writing its own rows only.
void DrawingWidget::draw_contours_in_bands(const korvel::raster::PixelBuffer& pixels,
                                           const std::vector<korvel::ElevationContour>& contours,
                                           const korvel::GappedContours* gaps, const korvel::ViewTransform& t,
                                           const PaintContext& ctx, const QPen& index_pen,
                                           const QPen& ordinary_pen) {
    namespace raster = korvel::raster;
    struct Line {
        std::uint32_t contour, first, count;
        ScreenBox box;
    };
    struct Chunk {
        std::vector<Line> lines;
        std::vector<Vec2> vertices;
    };
    // A labelled index contour is drawn from its pieces between the labels.
    const auto lines_of = [&](std::size_t k) -> const std::vector<korvel::Polyline>& {
        const bool gapped = gaps && k < gaps->gapped.size() && gaps->gapped[k];
        return gapped ? gaps->lines[k] : contours[k].polylines;
    };
    // Every polyline drawn, as (contour, polyline), and the number of the
    // stored polyline whose box holds it (none: −1).
    struct Item {
        std::uint32_t contour, line;
        std::int64_t stored;
    };
    static thread_local std::vector<Item> kept_all;
    static thread_local std::vector<Chunk> kept_chunks;
    auto& all = kept_all;
    all.clear();
    std::int64_t stored = 0;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        const auto& lines = lines_of(k);
        const bool own = &lines == &contours[k].polylines;
        for (std::size_t j = 0; j < lines.size(); ++j)
            all.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(j),
                           own ? stored + static_cast<std::int64_t>(j) : -1});
        stored += static_cast<std::int64_t>(contours[k].polylines.size());
    }
    const raster::Chunks chunks(all.size(), 16);
    auto& parts = kept_chunks;
    parts.resize(chunks.count);
    const korvel::SceneBlocks* blocks = scene_blocks();
    const std::vector<korvel::WorldBox>* boxes =
        blocks && static_cast<std::int64_t>(blocks->contour_lines.size()) == stored ? &blocks->contour_lines : nullptr;
    raster::run_parallel(chunks.count, [&](int c) {
        Chunk& part = parts[c];
        part.lines.clear(), part.vertices.clear();
        std::vector<Vec2> s;
        for (std::size_t i = chunks.begin(c); i < chunks.end(c); ++i) {
            const auto [k, j, stored_line] = all[i];
            if (boxes && stored_line >= 0) {
                // The curve strays from its vertices by a third of its
                // longest step at most, and no step is longer than the box.
                const korvel::WorldBox& w = (*boxes)[static_cast<std::size_t>(stored_line)];
                const double size = (w.max_e - w.min_e + w.max_n - w.min_n) * t.scale();
                if (!world_box_visible(ctx, t, w, size / 3.0 + 4.0)) continue;
            }
            const auto box = contour_on_screen(t, lines_of(k)[j], s);
            if (!box || !ctx.visible(box->x0, box->y0, box->x1, box->y1)) continue;
            part.lines.push_back({k, static_cast<std::uint32_t>(part.vertices.size()),
                                  static_cast<std::uint32_t>(s.size()), *box});
            part.vertices.insert(part.vertices.end(), s.begin(), s.end());
        }
    });
    std::size_t vertices = 0;
    for (const Chunk& part : parts) vertices += part.vertices.size();
    const raster::Bands bands(pixels.height, vertices, 4096);
    raster::run_parallel(bands.count, [&](int band) {
        const int top = bands.begin(band), bottom = bands.end(band);
        ContourPainter lines(pixels.band(top, bottom), index_pen, ordinary_pen);
        for (const Chunk& part : parts)
            for (const Line& line : part.lines)
                if (line.box.y1 >= top && line.box.y0 < bottom)
                    lines.draw(std::span(part.vertices).subspan(line.first, line.count), contours[line.contour].thick,
                               nullptr);
    });
    if (ctx.record) {
        auto& r = *ctx.record;
        for (const Chunk& part : parts)
            for (const Line& line : part.lines) {
                r.lines.push_back({line.contour, static_cast<std::uint32_t>(r.vertices.size()), line.count, line.box.x0,
                                   line.box.y0, line.box.x1, line.box.y1});
                r.vertices.insert(r.vertices.end(), part.vertices.begin() + line.first,
                                  part.vertices.begin() + line.first + line.count);
            }
        r.has_lines = true;
    }
}

void DrawingWidget::draw_elevation_contours(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    const korvel::ViewTransform& t = *ctx.transform;
    const auto& contours = ctx.scene->elevation_contours;
    const QPen index_pen(QColor(80, 80, 80), ctx.dark ? 3 : 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen ordinary_pen(QColor(150, 150, 150), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setBrush(Qt::NoBrush);
    ContourPainter lines(painter, index_pen, ordinary_pen);
    if (ctx.cull && ctx.recorded && ctx.recorded->has_lines) {
        // A partial repaint: the lines in view and their screen vertices,
        // as noted.
        const auto& r = *ctx.recorded;
        for (const PaintRecord::Line& line : r.lines)
            if (line.contour < contours.size() && line.first + line.count <= r.vertices.size() &&
                ctx.cull->touches(line.x0, line.y0, line.x1, line.y1))
                lines.draw(std::span(r.vertices).subspan(line.first, line.count), contours[line.contour].thick,
                           ctx.cull);
        return;
    }
    const auto* labelled = shown_contour_labels(ctx);
    const korvel::GappedContours* gaps = labelled ? &labelled->gapped : nullptr;
    if (lines.pixels() && !ctx.cull) {
        draw_contours_in_bands(*lines.pixels(), contours, gaps, t, ctx, index_pen, ordinary_pen);
        return;
    }
    std::vector<Vec2> s;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        // A labelled index contour is interrupted under its labels.
        const bool gapped = gaps && k < gaps->gapped.size() && gaps->gapped[k];
        for (const korvel::Polyline& line : gapped ? gaps->lines[k] : contours[k].polylines) {
            const auto box = contour_on_screen(t, line, s);
            if (!box || !ctx.visible(box->x0, box->y0, box->x1, box->y1)) continue;
            if (ctx.record) {
                auto& r = *ctx.record;
                r.lines.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(r.vertices.size()),
                                   static_cast<std::uint32_t>(s.size()), box->x0, box->y0, box->x1, box->y1});
                r.vertices.insert(r.vertices.end(), s.begin(), s.end());
            }
            lines.draw(s, contours[k].thick, ctx.cull);
        }
    }
    if (ctx.record) ctx.record->has_lines = true;
}

// ---- 31, 32: point selections of the point deletion -------------------------

void DrawingWidget::draw_delete_rect_selection(QPainter& painter, const PaintContext& ctx) {
    const RectDeletionState& r = rect_deletion;
    const QColor yellow(255, 255, 0);
    if (ctx.has_points() && !r.delete_rect_points.empty()) {
        painter.setPen(QPen(yellow, 3));
        painter.setBrush(QColor(255, 255, 0, 120));
        for (const auto& p : r.delete_rect_points)
            if (p) painter.drawEllipse(screen_int(*ctx.transform, *p), 8, 8);
    }
    if (!r.delete_rect_start || !r.delete_rect_end) return;
    const QRect rect = QRect(*r.delete_rect_start, *r.delete_rect_end).normalized();
    painter.setPen(QPen(yellow, 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.fillRect(rect, QColor(255, 255, 180, 80));
    painter.setPen(QPen(ctx.dark ? yellow : QColor(0, 200, 0), 2));
    painter.drawRect(rect);
    if (ctx.has_points() && !r.delete_rect_points.empty()) {
        painter.setPen(QPen(kRed, 3));
        for (const auto& p : r.delete_rect_points)
            if (p) painter.drawEllipse(screen_int(*ctx.transform, *p), 8, 8);
    }
}

void DrawingWidget::draw_points_for_delete(QPainter& painter, const PaintContext& ctx) {
    if (!ctx.has_points()) return;
    painter.setPen(QPen(kRed, 3));
    painter.setBrush(Qt::NoBrush);
    for (const auto& p : point_deletion.selected_points_for_delete)
        if (p) painter.drawEllipse(screen_int(*ctx.transform, *p), 6, 6);
}
