/*
 * Paints one pattern glyph, either straight through the painter or from images rendered
 * beforehand. prepare() fixes the glyph, scale and ink and says whether stamping is possible;
 * draw() works from that state, so call it only after a prepare() that returned true. Each
 * sub-pixel phase gets its image the first time a node falls on it, rendered by the routine that
 * also serves direct drawing. The images stay in use until prepare() meets another glyph, scale or
 * ink.
 */
#include "symbols/editor/glyph_stamps.h"

#include <QPainter>
#include <cmath>

void draw_glyph(QPainter& painter, const korvel::Glyph& glyph, QPointF node, double scale, const QColor& ink) {
    // World offsets to pixels: east to the right, north upwards.
    auto at = [&](double e, double n) { return QPointF(node.x() + e * scale, node.y() - n * scale); };
    // Offsets are scaled by the lambda and not by a painter transform, so the pen keeps width 1 at
    // every zoom.
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(Qt::NoBrush);
    for (const korvel::GlyphSegment& s : glyph.segments) painter.drawLine(at(s.e1, s.n1), at(s.e2, s.n2));
    for (const korvel::GlyphCircle& c : glyph.circles) {
        // The small bush circles are filled black in both themes.
        painter.setBrush(c.filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
        painter.drawEllipse(at(c.e, c.n), c.r * scale, c.r * scale);
    }
    if (!glyph.triangles.empty()) {
        painter.setBrush(Qt::black);
        for (const korvel::GlyphTriangle& t : glyph.triangles) {
            const QPointF corners[3] = {at(t.v[0].east, t.v[0].north), at(t.v[1].east, t.v[1].north),
                                        at(t.v[2].east, t.v[2].north)};
            painter.drawPolygon(corners, 3);
        }
    }
}

namespace {

bool same(const korvel::GlyphSegment& a, const korvel::GlyphSegment& b) {
    return a.e1 == b.e1 && a.n1 == b.n1 && a.e2 == b.e2 && a.n2 == b.n2;
}
bool same(const korvel::GlyphCircle& a, const korvel::GlyphCircle& b) {
    return a.e == b.e && a.n == b.n && a.r == b.r && a.filled == b.filled;
}
bool same(const korvel::GlyphTriangle& a, const korvel::GlyphTriangle& b) { return a.v == b.v; }
template <class T>
bool same_list(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool GlyphStamps::same_glyph(const korvel::Glyph& glyph) const {
    return same_list(glyph.segments, glyph_.segments) && same_list(glyph.circles, glyph_.circles) &&
           same_list(glyph.triangles, glyph_.triangles);
}

bool GlyphStamps::prepare(const korvel::Glyph& glyph, double scale, const QColor& ink) {
    // The comparison is exact, so the slightest zoom step discards the stamps. A refusal is cached
    // too: an unchanged oversized glyph returns false without being measured again.
    if (scale == scale_ && ink == ink_ && same_glyph(glyph)) return usable_;
    glyph_ = glyph;
    scale_ = scale;
    ink_ = ink;
    // draw() takes a null image as not yet rendered, so stale stamps must be emptied here.
    for (Stamp& s : stamps_) s = Stamp{};
    const korvel::WorldBox e = glyph.extent();
    const double left = e.min_e * scale, right = e.max_e * scale;
    // Screen y grows downwards, so the northern limit gives the top: north from -0.5 to 2 m at 10
    // pixels per metre gives top -20 and bottom 5.
    const double top = -e.max_n * scale, bottom = -e.min_n * scale;
    // Room for the pen, the antialiased fringe and the phase.
    usable_ = std::isfinite(left) && std::isfinite(right) && std::isfinite(top) && std::isfinite(bottom) &&
              right - left <= kMaxSide && bottom - top <= kMaxSide;
    if (usable_) {
        // The phase shifts the glyph right and down, hence the wider margin there: left -7.5 and
        // right 7.5 give x0 = -10 and x1 = 11, a box 21 pixels wide.
        const int x0 = static_cast<int>(std::floor(left)) - 2, y0 = static_cast<int>(std::floor(top)) - 2;
        const int x1 = static_cast<int>(std::ceil(right)) + 3, y1 = static_cast<int>(std::ceil(bottom)) + 3;
        box_ = QRect(x0, y0, x1 - x0, y1 - y0);
    }
    return usable_;
}

void GlyphStamps::draw(StampBlitter& blitter, double x, double y) {
    const SubPixel at = sub_pixel(x, y, kSteps);
    const int qx = at.qx, qy = at.qy;
    // Phases are stored row by row: qx = 3, qy = 2 is stamp 19.
    Stamp& stamp = stamps_[qy * kSteps + qx];
    if (stamp.image.isNull()) {
        stamp.image = QImage(box_.size(), QImage::Format_ARGB32_Premultiplied);
        stamp.image.fill(Qt::transparent);
        stamp.origin = box_.topLeft();
        QPainter p(&stamp.image);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw_glyph(p, glyph_, QPointF(-box_.left() + double(qx) / kSteps, -box_.top() + double(qy) / kSteps), scale_,
                   ink_);
        p.end();
        stamp.seal();
    }
    blitter.draw(stamp, at.x, at.y);
}
