/*
 * Turns the fill pattern of one area into separate GeoJSON features. The pattern generator
 * supplies a style with one glyph and the nodes where it repeats; each node shifts the glyph's
 * offsets to plan coordinates, and the kind of area decides which shapes are written. Everything
 * goes straight to the caller's FeatureWriter, so the collection must already be open.
 */
#include "export/geojson_patterns.h"

#include <array>
#include <vector>

namespace korvel::geojson {

namespace {

// An n-sided circle, closed by its first position again.
std::vector<Pos> circle_ring(double ce, double cn, double r, int sides) {
    // Holds sides + 1 positions: 32 sides give 33, the last equal to the first, because polygon
    // does not close a ring itself.
    std::vector<Pos> ring;
    ring.reserve(static_cast<size_t>(sides) + 1);
    for (const EastNorth& v : regular_polygon(ce, cn, r, sides)) ring.push_back({v.east, v.north, 0.0});
    ring.push_back(ring.front());
    return ring;
}

}  // namespace

void area_pattern_features(FeatureWriter& w, const AreaSymbol& area, AreaKind kind, double k) {
    const PatternStyle style = pattern_style(kind, PatternOutput::GeoJson, k);
    auto ring = edge_positions(area.contour);
    std::vector<EastNorth> nodes;
    // Without a usable ring or node set the area simply gets no pattern features; an outline the
    // caller has written stays.
    if (!ring || pattern_nodes(*ring, style, nodes) != PatternStatus::Ok) return;
    const Glyph& g = style.glyph;
    for (const EastNorth& node : nodes) {
        const double x = node.east, y = node.north;
        switch (kind) {
            case AreaKind::Forest:
                // A tree is a bare point, and its size travels as a property: k = 0.5 gives a
                // diameter of 1.0.
                w.point({x, y, 0.0}, {Prop::str("layer", "Vegetation"), Prop::str("symbol", "tree"),
                                      Prop::num("diameter_m", 2.0 * k)});
                break;
            case AreaKind::Grass:
            case AreaKind::Lawn: {
                const bool lawn = kind == AreaKind::Lawn;
                // Grass and lawn share the blade code but differ in layer and symbol name; only
                // lawn adds the dots below.
                for (const GlyphSegment& s : g.segments) {
                    const std::array<Pos, 2> blade{Pos{x + s.e1, y + s.n1, 0.0}, Pos{x + s.e2, y + s.n2, 0.0}};
                    w.line_string(blade, {Prop::str("layer", lawn ? "Vegetation" : "Grass"),
                                          Prop::str("symbol", lawn ? "lawn_blade" : "grass_stroke")});
                }
                if (lawn)
                    for (const GlyphCircle& c : g.circles)
                        w.polygon(circle_ring(x + c.e, y + c.n, c.r, 32),
                                  {Prop::str("layer", "Vegetation"), Prop::str("symbol", "lawn_dot")});
                break;
            }
            case AreaKind::Bushes:
                for (size_t i = 0; i < g.circles.size(); ++i) {
                    // The names rest on the order of the glyph's circles: 0 is the centre, 1, 3, 5
                    // are second and 2, 4, 6 third. Reordering them in the generator would
                    // mislabel the features.
                    const GlyphCircle& c = g.circles[i];
                    // The centre circle, then for each direction the second and the third.
                    const char* symbol = i == 0 ? "bush_center" : (i % 2 == 1 ? "bush_second" : "bush_third");
                    w.polygon(circle_ring(x + c.e, y + c.n, c.r, 64),
                              {Prop::str("layer", "Vegetation"), Prop::str("symbol", symbol)});
                }
                break;
            case AreaKind::Stones:
                for (const GlyphTriangle& t : g.triangles) {
                    // Three corners and the first again, which closes the ring.
                    const std::array<Pos, 4> tri{
                        Pos{x + t.v[0].east, y + t.v[0].north, 0.0}, Pos{x + t.v[1].east, y + t.v[1].north, 0.0},
                        Pos{x + t.v[2].east, y + t.v[2].north, 0.0}, Pos{x + t.v[0].east, y + t.v[0].north, 0.0}};
                    w.polygon(tri, {Prop::str("layer", "Stones"), Prop::str("symbol", "stone_triangle")});
                }
                break;
        }
    }
}

}  // namespace korvel::geojson
