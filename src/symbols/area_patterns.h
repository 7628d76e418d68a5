#pragma once
// The fill patterns of the area symbols (forest, grass, bushes, lawn and
// stones): one grid-and-glyph generator for the canvas and every writer.
//
// A pattern is a staggered grid of nodes over the bounding box of the
// outline (odd columns shifted north by half a row), each node kept when it
// lies inside the outline, and one glyph repeated at every kept node. The
// layout of a kind differs a little between the outputs: the canvas and the
// PDF page floor some glyph sizes at one device unit, the DXF and PDF stone
// tiles are wider than the canvas's and laid over other margins, GeoJSON
// has a glyph of its own for stones. So each output asks for its own
// PatternStyle (grid + glyph); the generator is the same for all.
//
// Usage (a writer, world units, no floors):
//   const double k = korvel::symbol_scale_factor(project.survey_scale);   // symbol_scale.h
//   const korvel::PatternStyle style = korvel::pattern_style(korvel::AreaKind::Forest,
//                                                            korvel::PatternOutput::Dxf, k);
//   auto ring = korvel::edge_positions(area.contour);                     // symbol_geometry.h
//   std::vector<korvel::EastNorth> nodes;
//   if (ring && korvel::pattern_nodes(*ring, style, nodes) == korvel::PatternStatus::Ok)
//       for (const korvel::EastNorth& node : nodes)              // west to east, south to north
//           for (const korvel::GlyphCircle& c : style.glyph.circles)
//               write_circle(node.east + c.e, node.north + c.n, c.r);
//
// Usage (the canvas: floors in pixels, and only the nodes whose glyph can
// reach the visible part of the plan):
//   auto style = korvel::pattern_style(kind, korvel::PatternOutput::Canvas, k, transform.scale());
//   korvel::WorldBox visible{west, south, east, north};
//   korvel::pattern_nodes(*ring, style, nodes, visible);
//   korvel::PatternGeometry g = korvel::place_glyphs(style.glyph, nodes);   // world positions
//
// Every size is in world metres, relative to the node (x = east, y = north).
// A floored size is already converted back to metres with the device scale
// given, so mapping world to device with that scale gives the floor exactly.
// The stones of the canvas, the DXF and the PDF are tiles laid without an
// inside test (`grid.inside_test` is false): the consumer clips them
// against the outline (the canvas and the page by a clip path, the DXF
// writer by polygon intersection).
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/scene.h"
#include "symbols/symbol_geometry.h"

namespace korvel {

enum class AreaKind { Forest, Grass, Bushes, Lawn, Stones };
inline constexpr std::array<AreaKind, 5> kAreaKinds = {AreaKind::Forest, AreaKind::Grass, AreaKind::Bushes,
                                                       AreaKind::Lawn, AreaKind::Stones};

// Who draws the pattern; each has its own spacings, floors and glyphs.
enum class PatternOutput { Canvas, Dxf, Pdf, GeoJson };

// The grid: columns x = minx − columns_before·dx, then + dx, … while
// x ≤ maxx + columns_after·dx (column index c from 0); in column c the rows
// y = miny − rows_before·dy + (c mod 2)·(dy/2), then + dy, … while
// y ≤ maxy + rows_after·dy. Positions grow by repeated addition.
struct PatternGrid {
    double dx = 0.0, dy = 0.0;
    double columns_before = 0.0, columns_after = 0.0;
    double rows_before = 0.0, rows_after = 0.0;
    // Keep only the nodes inside the outline (point_in_polygon below).
    bool inside_test = true;
};

// Glyph parts, offsets from the node in metres.
struct GlyphSegment {
    double e1 = 0.0, n1 = 0.0, e2 = 0.0, n2 = 0.0;
};
struct GlyphCircle {
    double e = 0.0, n = 0.0, r = 0.0;
    bool filled = false;  // the small bush circles: filled black in every theme
};
struct GlyphTriangle {
    std::array<EastNorth, 3> v;
};

// What is drawn at every node, in this order: segments, circles, triangles
// (each list in the order the plan's symbol defines).
struct Glyph {
    std::vector<GlyphSegment> segments;
    std::vector<GlyphCircle> circles;
    std::vector<GlyphTriangle> triangles;
    // The box of all parts relative to the node (circles with their radius).
    WorldBox extent() const;
};

struct PatternStyle {
    PatternGrid grid;
    Glyph glyph;
};

// The layout of `kind` for `output` at the symbol scale factor k.
// `device_scale` is device units per metre (canvas pixels, PDF points) for
// the outputs that floor sizes at a device minimum (canvas, PDF); 0 means
// no floors. The DXF and GeoJSON styles ignore it.
PatternStyle pattern_style(AreaKind kind, PatternOutput output, double k, double device_scale = 0.0);

enum class PatternStatus {
    Ok,         // `nodes` holds the pattern (possibly none)
    NoPattern,  // fewer than 3 ring points, a coordinate not finite, or a grid without positive finite steps
    TooDense,   // more nodes than the limit: nothing generated
};

// Upper bound of the nodes one call generates (within the window when one
// is given); a denser pattern is not generated at all.
inline constexpr std::size_t kMaxPatternNodes = 2'000'000;
// Upper bound of the columns, and of the rows of one column, one call walks.
inline constexpr std::size_t kMaxPatternSteps = 4'000'000;

// The grid nodes of `style` over `ring` (the outline's positions, closed
// implicitly), column by column from west to east and south to north in a
// column. With a window, only the nodes whose glyph extent meets it; the
// nodes kept are the very positions of the whole pattern. `nodes` is
// cleared first.
PatternStatus pattern_nodes(const std::vector<EastNorth>& ring, const PatternStyle& style,
                            std::vector<EastNorth>& nodes, const std::optional<WorldBox>& window = std::nullopt,
                            std::size_t max_nodes = kMaxPatternNodes);

// The glyph placed at every node, in world coordinates: node after node,
// and within a node the parts in the glyph's order.
struct PatternGeometry {
    std::vector<GlyphSegment> segments;
    std::vector<GlyphCircle> circles;
    std::vector<GlyphTriangle> triangles;
};
PatternGeometry place_glyphs(const Glyph& glyph, const std::vector<EastNorth>& nodes);
// Appends to `out`.
void place_glyphs(const Glyph& glyph, const std::vector<EastNorth>& nodes, PatternGeometry& out);

// The whole pattern of one outline in one call; empty for a ring without a
// pattern or too dense.
PatternGeometry area_pattern(const PointList& contour, AreaKind kind, PatternOutput output, double k,
                             double device_scale = 0.0, const std::optional<WorldBox>& window = std::nullopt);

// Even-odd inside test with x = east, y = north: for every ring edge from
// (xi, yi) to the next vertex (xj, yj), the closing edge included, the edge
// counts when (yi > y) differs from (yj > y) and
// x < (xj − xi)(y − yi)/(yj − yi + 1e-12) + xi. So nodes on the south and
// west sides of a square are inside, those on its north and east sides not.
bool point_in_polygon(double x, double y, const std::vector<EastNorth>& ring);

// The stone tile: 15.328 units wide (east) and 8.048 high (north), origin
// at its south-west corner, holding 12 triangles.
inline constexpr double kStoneTileUnitsWide = 15.328;
inline constexpr double kStoneTileUnitsHigh = 8.048;
extern const std::array<std::array<EastNorth, 3>, 12> kStoneTileTriangles;

// The n corners (cx + r·cos(2πj/n), cy + r·sin(2πj/n)), j = 0 … n − 1 (not
// closed): the polygon form of a circle for writers without circles.
std::vector<EastNorth> regular_polygon(double ce, double cn, double r, int sides);

}  // namespace korvel
