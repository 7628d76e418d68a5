#pragma once
// One pattern glyph drawn many times: the glyph is pre-rendered once per
// sub-pixel phase (8 × 8 phases, so a stamp lies at most 1/16 pixel from the
// exact node) and composited at every node. Glyphs too large for a stamp
// are drawn directly; both ways go through draw_glyph, so they paint alike.
#include <QColor>
#include <QPointF>
#include <array>

#include "canvas/editor/point_sprites.h"
#include "symbols/area_patterns.h"

// Draws `glyph` with its node at the widget position `node`, `scale` pixels
// per metre: segments and unfilled circles with a 1-pixel pen of `ink`, the
// filled circles black with that pen, the triangles filled black with it.
void draw_glyph(QPainter& painter, const korvel::Glyph& glyph, QPointF node, double scale, const QColor& ink);

class GlyphStamps {
public:
    static constexpr int kSteps = 8;
    // Largest stamp side in pixels; a larger glyph is drawn directly.
    static constexpr int kMaxSide = 96;

    // Prepares for `glyph` at `scale` in `ink`; the stamps of an unchanged
    // glyph are kept from earlier passes. False when the glyph is too large
    // to stamp.
    bool prepare(const korvel::Glyph& glyph, double scale, const QColor& ink);
    // Queues the glyph with its node at (x, y).
    void draw(StampBlitter& blitter, double x, double y);

private:
    bool same_glyph(const korvel::Glyph& glyph) const;
    korvel::Glyph glyph_;
    double scale_ = 0.0;
    QColor ink_;
    QRect box_;  // pixels covered, relative to the node's pixel
    bool usable_ = false;
    std::array<Stamp, kSteps * kSteps> stamps_;
};
