// Painters of the stored linear symbols (cliff, rock, both slopes) and of
// their captures in progress.
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <cmath>
#include <exception>

#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/paint_context.h"

namespace {

const QColor kBrown(139, 69, 19);
const QColor kBlack(0, 0, 0);

// Empty point references are skipped, so the result can be shorter than the input and the
// neighbours of a gap become adjacent. Callers therefore test the size of the returned polygon,
// not that of the point list.
QPolygonF screen_polyline(const korvel::ViewTransform& t, const korvel::PointList& points) {
    QPolygonF out;
    out.reserve(static_cast<int>(points.size()));
    for (const auto& p : points)
        if (p) out << QPointF(t.screen_x(p->east), t.screen_y(p->north));
    return out;
}

// The lower edge of a linear symbol: dashes of 6 and gaps of 4 pen widths.
QPen lower_edge_pen(const QColor& colour) {
    QPen pen(colour, 2, Qt::DashLine);
    // Qt measures dash patterns in pen widths, so with this pen of width 2 the dashes are 12 long
    // and the gaps 8.
    pen.setDashPattern({6, 4});
    return pen;
}

// Straight segments between consecutive vertices.
void draw_segments(QPainter& painter, const QPolygonF& poly) {
    // Each segment is a line of its own, so the dash pattern starts afresh at every vertex.
    // Writing the test as i + 1 < size makes empty and one-point polygons draw nothing.
    for (int i = 0; i + 1 < poly.size(); ++i) painter.drawLine(poly[i], poly[i + 1]);
}

// The two edges are judged separately, so a capture with only its upper edge picked already shows
// that edge. The painter's pen and brush are left changed; callers set their own afterwards.
void draw_edges(QPainter& painter, const QPolygonF& upper, const QPolygonF& lower, const QColor& colour) {
    painter.setBrush(Qt::NoBrush);
    if (upper.size() >= 2) {
        painter.setPen(QPen(colour, 2));
        draw_segments(painter, upper);
    }
    if (lower.size() >= 2) {
        painter.setPen(lower_edge_pen(colour));
        draw_segments(painter, lower);
    }
}

// Marks every picked point with a red circle, then draws the edges over the circles. A single
// point has no segment yet, so its circle is the only sign of it.
void draw_capture(QPainter& painter, const PaintContext& ctx, const TwoEdgeCaptureState& state, const QColor& colour) {
    if (!ctx.has_points()) return;
    const QPolygonF upper = screen_polyline(*ctx.transform, state.upper_points);
    const QPolygonF lower = screen_polyline(*ctx.transform, state.lower_points);
    painter.setPen(QPen(QColor(255, 0, 0), 3));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& c : upper) painter.drawEllipse(c, 6, 6);
    for (const QPointF& c : lower) painter.drawEllipse(c, 6, 6);
    draw_edges(painter, upper, lower, colour);
}

// One stored list: the near-white band between the edges, the edges, the
// hachure strokes and, for fortified slopes, the circles.
void draw_symbols(QPainter& painter, const PaintContext& ctx, const std::vector<korvel::LinearSymbol>& symbols,
                  const QColor& colour, bool circles) {
    if (!ctx.has_points()) return;
    const korvel::ViewTransform& t = *ctx.transform;
    for (const korvel::LinearSymbol& symbol : symbols) {
        const QPolygonF upper = screen_polyline(t, symbol.upper);
        const QPolygonF lower = screen_polyline(t, symbol.lower);
        // The band needs both edges; a symbol with just one usable edge still gets that edge and
        // its strokes below.
        if (upper.size() >= 2 && lower.size() >= 2) {
            painter.save();
            try {
                QPolygonF band = upper;
                // The lower edge is appended backwards so that the outline runs out along one edge
                // and back along the other: upper A, B and lower C, D give A, B, D, C. Appended
                // forwards, edges running the same way would make the band cross itself.
                for (int i = lower.size() - 1; i >= 0; --i) band << lower[i];
                QPainterPath path;
                path.addPolygon(band);
                path.closeSubpath();
                painter.setPen(Qt::NoPen);
                // The fill comes before edges and strokes, since it would otherwise paint over
                // them.
                painter.fillPath(path, QColor(254, 254, 254));
            } catch (const std::exception&) {
                // the fill alone is skipped
            }
            // Reached after a caught exception as well, which keeps save() and restore() paired.
            painter.restore();
        }
        draw_edges(painter, upper, lower, colour);
        // draw_edges may leave the dashed pen of width 2 behind; the hachures need a solid one of
        // width 1.
        painter.setPen(QPen(colour, 1));
        for (const korvel::Stroke& s : symbol.strokes)
            painter.drawLine(QPointF(t.screen_x(s.e1), t.screen_y(s.n1)), QPointF(t.screen_x(s.e2), t.screen_y(s.n2)));
        if (!circles) continue;
        painter.setPen(QPen(kBlack, 1));
        painter.setBrush(Qt::NoBrush);
        for (const korvel::SlopeCircle& c : symbol.circles) {
            const double cx = t.screen_x(c.e), cy = t.screen_y(c.n);
            // The pixel radius is the screen distance from the centre to the circle's eastern rim:
            // 0.4 m at 5 pixels per metre gives 2. A radius that comes out as exactly zero is
            // drawn as 1 pixel so that the circle stays visible.
            double r = std::abs(t.screen_x(c.e + c.r) - cx);
            if (r == 0) r = 1.0;
            painter.drawEllipse(QPointF(cx, cy), r, r);
        }
    }
}

}  // namespace

// Captures in progress are read from the widget's own state, while the stored symbols below come
// from the scene in the paint context.
void DrawingWidget::draw_cliff_capture(QPainter& painter, const PaintContext& ctx) {  // 6
    draw_capture(painter, ctx, cliff_capture, kBrown);
}
void DrawingWidget::draw_rock_capture(QPainter& painter, const PaintContext& ctx) {  // 7
    draw_capture(painter, ctx, rock_capture, kBrown);
}
void DrawingWidget::draw_cliff_symbols(QPainter& painter, const PaintContext& ctx) {  // 8
    draw_symbols(painter, ctx, ctx.scene->cliff_symbols, kBrown, false);
}
void DrawingWidget::draw_rock_symbols(QPainter& painter, const PaintContext& ctx) {  // 9
    draw_symbols(painter, ctx, ctx.scene->rock_symbols, kBrown, false);
}
void DrawingWidget::draw_slope_symbols(QPainter& painter, const PaintContext& ctx) {  // 10
    draw_symbols(painter, ctx, ctx.scene->slope_symbols, kBlack, false);
}
// The one caller that asks for circles; the strokes and edges are painted as for the plain slope.
void DrawingWidget::draw_slope_fortified_symbols(QPainter& painter, const PaintContext& ctx) {  // 11
    draw_symbols(painter, ctx, ctx.scene->slope_fortified_symbols, kBlack, true);
}
void DrawingWidget::draw_slope_capture(QPainter& painter, const PaintContext& ctx) {  // 12
    draw_capture(painter, ctx, slope_capture, kBlack);
}
void DrawingWidget::draw_slope_fort_capture(QPainter& painter, const PaintContext& ctx) {  // 16
    draw_capture(painter, ctx, slope_fort_capture, kBlack);
}
