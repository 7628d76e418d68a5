// The symbol scale factor and the fill patterns of the area symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "symbols/area_patterns.h"
#include "symbols/symbol_scale.h"

namespace korvel {
namespace {

using Ring = std::vector<EastNorth>;

// An axis-parallel rectangle, counter-clockwise from its south-west corner.
Ring rectangle(double e, double n, double w, double h) { return {{e, n}, {e + w, n}, {e + w, n + h}, {e, n + h}}; }

std::vector<EastNorth> nodes_of(const Ring& ring, AreaKind kind, PatternOutput out, double k,
                                const std::optional<WorldBox>& window = std::nullopt) {
    std::vector<EastNorth> nodes;
    EXPECT_EQ(pattern_nodes(ring, pattern_style(kind, out, k), nodes, window), PatternStatus::Ok);
    return nodes;
}

TEST(SymbolScale, FactorFromSurveyScaleText) {
    const struct {
        const char* text;
        double k;
    } cases[] = {
        {"1000", 1.0}, {"500", 0.5}, {"2000", 2.0},  {" 500 ", 0.5}, {"1e3", 1.0}, {"0.5", 0.001},
        {"1", 0.001},  {"0", 0.001}, {"-5", 0.001},  {"abc", 1.0},   {"", 1.0},    {"500m", 1.0},
        {"nan", 1.0},  {"inf", 1.0}, {"1:500", 1.0}, {"250", 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(symbol_scale_factor(c.text), c.k);
    }
}

TEST(AreaPatterns, TwentyMetreForestSquareGetsSixTrees) {
    // South-west corner away from the origin, so the grid runs on real sums.
    const Ring square = rectangle(1000.0, 5000.0, 20.0, 20.0);
    const auto nodes = nodes_of(square, AreaKind::Forest, PatternOutput::Canvas, 1.0);
    const std::vector<EastNorth> expected = {{1000, 5000}, {1000, 5012}, {1008, 5006},
                                             {1008, 5018}, {1016, 5000}, {1016, 5012}};
    EXPECT_EQ(nodes, expected);
    // The same outline in every output (the forest grid is shared).
    for (PatternOutput out : {PatternOutput::Dxf, PatternOutput::Pdf, PatternOutput::GeoJson})
        EXPECT_EQ(nodes_of(square, AreaKind::Forest, out, 1.0), expected);
}

TEST(AreaPatterns, SpacingsFollowTheScale) {
    const struct {
        AreaKind kind;
        PatternOutput out;
        double dx, dy;  // at k = 1
    } cases[] = {
        {AreaKind::Forest, PatternOutput::Canvas, 8, 12},
        {AreaKind::Grass, PatternOutput::Canvas, 6, 12},
        {AreaKind::Bushes, PatternOutput::Canvas, 10, 10},
        {AreaKind::Lawn, PatternOutput::Canvas, 10 / 1.5, 10},
        {AreaKind::Stones, PatternOutput::Canvas, 10, 10 * 8.048 / 15.328},
        {AreaKind::Stones, PatternOutput::Dxf, 15, 15 * 8.048 / 15.328},
        {AreaKind::Stones, PatternOutput::Pdf, 15, 15 * 8.048 / 15.328},
        {AreaKind::Stones, PatternOutput::GeoJson, 12, 12 * 8.048 / 15.328},
        {AreaKind::Lawn, PatternOutput::GeoJson, 10 / 1.5, 10},
    };
    for (const auto& c : cases)
        for (const char* scale : {"1000", "500", "0.5", "2000"}) {
            SCOPED_TRACE(scale);
            const double k = symbol_scale_factor(scale);
            const PatternGrid g = pattern_style(c.kind, c.out, k).grid;
            EXPECT_NEAR(g.dx, c.dx * k, 1e-12 * k);
            EXPECT_NEAR(g.dy, c.dy * k, 1e-12 * k);
        }
    // At 1:500 the forest square holds the grid of a 40 m square at 1:1000.
    const auto half = nodes_of(rectangle(0, 0, 20, 20), AreaKind::Forest, PatternOutput::Canvas, 0.5);
    const auto full = nodes_of(rectangle(0, 0, 40, 40), AreaKind::Forest, PatternOutput::Canvas, 1.0);
    ASSERT_EQ(half.size(), full.size());
    for (std::size_t i = 0; i < half.size(); ++i) {
        EXPECT_DOUBLE_EQ(half[i].east * 2, full[i].east);
        EXPECT_DOUBLE_EQ(half[i].north * 2, full[i].north);
    }
}

TEST(AreaPatterns, InsideRuleOnTheSidesOfASquare) {
    const Ring sq = rectangle(0, 0, 10, 10);
    const struct {
        double e, n;
        bool inside;
    } cases[] = {
        {0, 0, true},   {5, 0, true},    {0, 5, true},      {5, 5, true},   {10, 5, false},
        {5, 10, false}, {10, 10, false}, {-1e-9, 5, false}, {11, 5, false}, {5, -1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(point_in_polygon(c.e, c.n, sq), c.inside) << c.e << "," << c.n;
    EXPECT_FALSE(point_in_polygon(0, 0, {}));
}

// The row-by-row walk must answer exactly as the plain rule does, on any
// outline: concave, self-crossing, with repeated vertices.
TEST(AreaPatterns, GridAgreesWithThePlainInsideRule) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-30.0, 30.0);
    for (int trial = 0; trial < 200; ++trial) {
        Ring ring;
        const int n = 3 + trial % 12;
        for (int i = 0; i < n; ++i) ring.push_back({400000.0 + u(rng), 6000000.0 + u(rng)});
        if (trial % 5 == 0) ring.push_back(ring[1]);        // a repeated vertex
        if (trial % 7 == 0) ring[2].north = ring[0].north;  // a horizontal edge on a row
        const PatternStyle style = pattern_style(AreaKind::Grass, PatternOutput::Canvas, 0.5);
        std::vector<EastNorth> nodes;
        ASSERT_EQ(pattern_nodes(ring, style, nodes), PatternStatus::Ok);
        // The reference: the whole grid, each node tested on its own.
        const WorldBox box = bounding_box(ring);
        std::vector<EastNorth> expected;
        int c = 0;
        for (double x = box.min_e; x <= box.max_e; x += style.grid.dx, ++c)
            for (double y = box.min_n + (c % 2) * (style.grid.dy / 2); y <= box.max_n; y += style.grid.dy)
                if (point_in_polygon(x, y, ring)) expected.push_back({x, y});
        ASSERT_EQ(nodes, expected) << "trial " << trial;
    }
}

TEST(AreaPatterns, WindowKeepsTheNodesWhoseGlyphMeetsIt) {
    const Ring ring = {{0, 0}, {100, 10}, {90, 95}, {40, 60}, {5, 100}};
    for (AreaKind kind : kAreaKinds) {
        const PatternStyle style = pattern_style(kind, PatternOutput::Canvas, 1.0, 3.0);
        std::vector<EastNorth> all, some;
        ASSERT_EQ(pattern_nodes(ring, style, all), PatternStatus::Ok);
        const WorldBox window{20, 30, 55, 70};
        ASSERT_EQ(pattern_nodes(ring, style, some, window), PatternStatus::Ok);
        const WorldBox reach = style.glyph.extent();
        std::vector<EastNorth> expected;
        for (const EastNorth& p : all)
            if (WorldBox{p.east + reach.min_e, p.north + reach.min_n, p.east + reach.max_e, p.north + reach.max_n}
                    .intersects(window))
                expected.push_back(p);
        EXPECT_FALSE(expected.empty());
        EXPECT_LT(expected.size(), all.size());
        EXPECT_EQ(some, expected);
    }
}

TEST(AreaPatterns, BadOutlinesGiveNoPattern) {
    const double nan = std::nan(""), inf = INFINITY;
    const struct {
        const char* what;
        Ring ring;
        PatternStatus status;
        std::size_t nodes;
    } cases[] = {
        {"empty", {}, PatternStatus::NoPattern, 0},
        {"two points", {{0, 0}, {20, 20}}, PatternStatus::NoPattern, 0},
        {"not a number", {{0, 0}, {20, nan}, {0, 20}}, PatternStatus::NoPattern, 0},
        {"infinite", {{0, 0}, {inf, 0}, {0, 20}}, PatternStatus::NoPattern, 0},
        {"degenerate ring: there and back", {{0, 0}, {20, 20}, {0, 0}}, PatternStatus::Ok, 0},
        {"degenerate ring: one line", {{0, 0}, {20, 0}, {40, 0}}, PatternStatus::Ok, 0},
        {"three times one point", {{5, 5}, {5, 5}, {5, 5}}, PatternStatus::Ok, 0},
    };
    for (const auto& c : cases)
        for (AreaKind kind : kAreaKinds) {
            SCOPED_TRACE(c.what);
            const PatternStyle style = pattern_style(kind, PatternOutput::Canvas, 1.0, 2.0);
            std::vector<EastNorth> nodes{{1, 1}};
            EXPECT_EQ(pattern_nodes(c.ring, style, nodes), c.status);
            if (style.grid.inside_test) EXPECT_EQ(nodes.size(), c.nodes);
            for (const EastNorth& p : nodes) EXPECT_TRUE(std::isfinite(p.east) && std::isfinite(p.north));
        }
}

TEST(AreaPatterns, TooDenseIsRefusedUnlessWindowed) {
    // A 1 km square at scale 1 (k = 0.001): a forest of about 10^11 trees.
    const Ring ring = rectangle(0, 0, 1000, 1000);
    const PatternStyle style = pattern_style(AreaKind::Forest, PatternOutput::Canvas, 0.001, 1000.0);
    std::vector<EastNorth> nodes;
    EXPECT_EQ(pattern_nodes(ring, style, nodes), PatternStatus::TooDense);
    EXPECT_TRUE(nodes.empty());
    // A steps limit per column is met before anything is counted.
    EXPECT_EQ(pattern_nodes(rectangle(0, 0, 1e9, 1), pattern_style(AreaKind::Forest, PatternOutput::Dxf, 1.0), nodes),
              PatternStatus::TooDense);
    // Zoomed in on one square metre, the canvas gets its trees.
    ASSERT_EQ(pattern_nodes(ring, style, nodes, WorldBox{500, 500, 501, 501}), PatternStatus::Ok);
    EXPECT_GT(nodes.size(), 5000u);
    EXPECT_LT(nodes.size(), 20000u);
    // A step too small to move a coordinate is refused, not looped on.
    const PatternStyle tiny = pattern_style(AreaKind::Forest, PatternOutput::Dxf, 1e-15);
    EXPECT_EQ(pattern_nodes(rectangle(6e6, 6e6, 1, 1), tiny, nodes, WorldBox{6e6, 6e6, 6e6 + 1e-9, 6e6 + 1e-9}),
              PatternStatus::TooDense);
}

TEST(AreaPatterns, GlyphsPerOutput) {
    const double k = 0.5;
    // Forest: tree radius 1·k in world outputs; floored at 1 pixel or point.
    EXPECT_DOUBLE_EQ(pattern_style(AreaKind::Forest, PatternOutput::Dxf, k).glyph.circles.at(0).r, 0.5);
    EXPECT_DOUBLE_EQ(pattern_style(AreaKind::Forest, PatternOutput::Canvas, k, 10.0).glyph.circles.at(0).r, 0.5);
    EXPECT_DOUBLE_EQ(pattern_style(AreaKind::Forest, PatternOutput::Canvas, k, 0.5).glyph.circles.at(0).r, 2.0);
    EXPECT_DOUBLE_EQ(pattern_style(AreaKind::Forest, PatternOutput::Pdf, k, 0.5).glyph.circles.at(0).r, 2.0);

    // Grass: two strokes 1.2·k long, the second 0.8·k east; the page floors
    // the half length at one point.
    const Glyph grass = pattern_style(AreaKind::Grass, PatternOutput::Canvas, k, 0.1).glyph;
    ASSERT_EQ(grass.segments.size(), 2u);
    EXPECT_DOUBLE_EQ(grass.segments[1].e1, 0.4);
    EXPECT_DOUBLE_EQ(grass.segments[1].n1, -0.3);
    EXPECT_DOUBLE_EQ(grass.segments[1].n2, 0.3);
    EXPECT_DOUBLE_EQ(pattern_style(AreaKind::Grass, PatternOutput::Pdf, k, 0.1).glyph.segments[0].n2, 10.0);

    // Bushes: a centre circle, then per direction a circle at 1.2·k and one at 2.4·k.
    const Glyph bush = pattern_style(AreaKind::Bushes, PatternOutput::Dxf, 1.0).glyph;
    ASSERT_EQ(bush.circles.size(), 7u);
    EXPECT_DOUBLE_EQ(bush.circles[0].r, 0.4);
    EXPECT_FALSE(bush.circles[0].filled);
    const double a = -12.0 * M_PI / 180.0;
    EXPECT_NEAR(bush.circles[1].e, 1.2 * std::cos(a), 1e-12);
    EXPECT_NEAR(bush.circles[1].n, 1.2 * std::sin(a), 1e-12);
    EXPECT_DOUBLE_EQ(bush.circles[1].r, 0.3);
    EXPECT_NEAR(bush.circles[2].e, 2.4 * std::cos(a), 1e-12);
    EXPECT_DOUBLE_EQ(bush.circles[2].r, 0.16);
    EXPECT_TRUE(bush.circles[1].filled && bush.circles[2].filled);
    EXPECT_NEAR(bush.circles[3].n, 1.2 * std::sin(108.0 * M_PI / 180.0), 1e-12);
    EXPECT_NEAR(bush.circles[6].e, 2.4 * std::cos(228.0 * M_PI / 180.0), 1e-12);
    // On the canvas at 1 pixel per metre the centre radius is floored at 1 px
    // and the filled ones follow it.
    const Glyph bush_px = pattern_style(AreaKind::Bushes, PatternOutput::Canvas, 1.0, 1.0).glyph;
    EXPECT_DOUBLE_EQ(bush_px.circles[0].r, 1.0);
    EXPECT_DOUBLE_EQ(bush_px.circles[1].r, 0.75);
    EXPECT_DOUBLE_EQ(bush_px.circles[2].r, 0.4);
    EXPECT_DOUBLE_EQ(pattern_style(AreaKind::Bushes, PatternOutput::Pdf, 1.0, 1.0).glyph.circles[0].r, 0.5);
    const Glyph bush_geo = pattern_style(AreaKind::Bushes, PatternOutput::GeoJson, 1.0).glyph;
    EXPECT_NEAR(bush_geo.circles[2].e, 2.4 * std::cos(a), 1e-12);
    EXPECT_NEAR(bush_geo.circles[1].r, 0.3, 1e-12);

    // Lawn: an upward V of 1.2·k blades and two dots 0.7·k west and east;
    // the GeoJSON blades point south.
    const Glyph lawn = pattern_style(AreaKind::Lawn, PatternOutput::Dxf, 1.0).glyph;
    ASSERT_EQ(lawn.segments.size(), 2u);
    EXPECT_NEAR(lawn.segments[0].e2, 0.6, 1e-12);
    EXPECT_NEAR(lawn.segments[0].n2, 1.2 * std::sqrt(3.0) / 2, 1e-12);
    EXPECT_NEAR(lawn.segments[1].e2, -0.6, 1e-12);
    EXPECT_DOUBLE_EQ(lawn.circles[0].e, -0.7);
    EXPECT_DOUBLE_EQ(lawn.circles[1].e, 0.7);
    EXPECT_DOUBLE_EQ(lawn.circles[0].r, 0.1);
    EXPECT_LT(pattern_style(AreaKind::Lawn, PatternOutput::GeoJson, 1.0).glyph.segments[0].n2, 0.0);
    const Glyph lawn_pdf = pattern_style(AreaKind::Lawn, PatternOutput::Pdf, 1.0, 2.0).glyph;
    EXPECT_DOUBLE_EQ(lawn_pdf.segments[0].e2, 0.6);
    EXPECT_DOUBLE_EQ(lawn_pdf.segments[0].n2, 1.2 * 0.8660254038);
    EXPECT_DOUBLE_EQ(lawn_pdf.circles[0].r, 0.25);  // max(0.5 pt, 0.2 pt) at 2 pt/m
    const Glyph lawn_px = pattern_style(AreaKind::Lawn, PatternOutput::Canvas, 1.0, 0.5).glyph;
    EXPECT_NEAR(std::hypot(lawn_px.segments[0].e2, lawn_px.segments[0].n2), 2.0, 1e-12);  // 1 px at 0.5 px/m
}

TEST(AreaPatterns, StoneTilesOfTheCanvasAndTheWriters) {
    const Ring ring = rectangle(100, 200, 30, 20);
    const struct {
        PatternOutput out;
        double w;              // tile width at k = 1
        double before, after;  // columns, in tile widths
        double rows_before, rows_after;
    } cases[] = {
        {PatternOutput::Canvas, 10, 2, 2, 2, 2},
        {PatternOutput::Dxf, 15, 0, 2, 2, 2},
        {PatternOutput::Pdf, 15, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        const PatternStyle st = pattern_style(AreaKind::Stones, c.out, 1.0);
        const double w = c.w, h = w * 8.048 / 15.328;
        EXPECT_FALSE(st.grid.inside_test);
        ASSERT_EQ(st.glyph.triangles.size(), 12u);
        // Tile units map onto the tile: triangle 9 reaches the east side and
        // triangles 6 and 9 the north side.
        EXPECT_DOUBLE_EQ(st.glyph.triangles[8].v[1].east, w);
        EXPECT_DOUBLE_EQ(st.glyph.triangles[8].v[1].north, 7.146 / 8.048 * h);
        EXPECT_DOUBLE_EQ(st.glyph.triangles[5].v[2].north, h);
        EXPECT_DOUBLE_EQ(st.glyph.triangles[0].v[0].east, 1.598 / 15.328 * w);
        EXPECT_DOUBLE_EQ(st.glyph.triangles[1].v[2].east, 0.0);

        const auto nodes = nodes_of(ring, AreaKind::Stones, c.out, 1.0);
        ASSERT_FALSE(nodes.empty());
        EXPECT_DOUBLE_EQ(nodes.front().east, 100 - c.before * w);
        EXPECT_DOUBLE_EQ(nodes.front().north, 200 - c.rows_before * h);
        // Every column runs to the last row start within the far margin, odd
        // columns half a tile higher.
        double last_x = nodes.front().east;
        std::size_t columns = 0;
        for (const EastNorth& p : nodes) {
            if (p.east != last_x || columns == 0) ++columns, last_x = p.east;
            EXPECT_LE(p.east, 130 + c.after * w + 1e-9);
            EXPECT_LE(p.north, 220 + c.rows_after * h + 1e-9);
        }
        const std::size_t expect_columns =
            static_cast<std::size_t>(std::floor((30 + (c.before + c.after) * w) / w + 1e-9)) + 1;
        EXPECT_EQ(columns, expect_columns);
        const auto second =
            std::find_if(nodes.begin(), nodes.end(), [&](const EastNorth& p) { return p.east > nodes.front().east; });
        ASSERT_NE(second, nodes.end());
        EXPECT_NEAR(second->north, nodes.front().north + h / 2, 1e-9);
        // Every tile is placed whole: 12 triangles.
        EXPECT_EQ(place_glyphs(st.glyph, nodes).triangles.size(), 12 * nodes.size());
    }
    // At 1:500 the DXF tile is 7.5 m wide.
    EXPECT_DOUBLE_EQ(pattern_style(AreaKind::Stones, PatternOutput::Dxf, 0.5).grid.dx, 7.5);
}

TEST(AreaPatterns, GeoJsonStonesAreThreeTurnedTriangles) {
    const PatternStyle st = pattern_style(AreaKind::Stones, PatternOutput::GeoJson, 1.0);
    EXPECT_TRUE(st.grid.inside_test);
    ASSERT_EQ(st.glyph.triangles.size(), 3u);
    const double h = 0.8660254038;
    const GlyphTriangle& t0 = st.glyph.triangles[0];
    EXPECT_NEAR(t0.v[0].east, 0.0, 1e-12);
    EXPECT_NEAR(t0.v[0].north, h / 2, 1e-12);
    EXPECT_NEAR(t0.v[1].east, -0.5, 1e-12);
    EXPECT_NEAR(t0.v[2].north, -h / 2, 1e-12);
    // The second is the first turned by 120 degrees about the node.
    const double a = 120.0 * M_PI / 180.0;
    const GlyphTriangle& t1 = st.glyph.triangles[1];
    EXPECT_NEAR(t1.v[0].east, -std::sin(a) * h / 2, 1e-12);
    EXPECT_NEAR(t1.v[0].north, std::cos(a) * h / 2, 1e-12);
}

TEST(AreaPatterns, PlacedGlyphsAreInWorldPositionsNodeAfterNode) {
    AreaSymbol area;
    for (auto [e, n] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 20.0}, {0.0, 20.0}})
        area.contour.push_back(make_point("p", n, e, 0));
    const PatternGeometry g = area_pattern(area.contour, AreaKind::Lawn, PatternOutput::Dxf, 1.0);
    const auto nodes = nodes_of(rectangle(0, 0, 20, 20), AreaKind::Lawn, PatternOutput::Dxf, 1.0);
    ASSERT_EQ(g.segments.size(), 2 * nodes.size());
    ASSERT_EQ(g.circles.size(), 2 * nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(g.segments[2 * i].e1, nodes[i].east);
        EXPECT_EQ(g.segments[2 * i + 1].n1, nodes[i].north);
        EXPECT_DOUBLE_EQ(g.circles[2 * i].e, nodes[i].east - 0.7);
        EXPECT_DOUBLE_EQ(g.circles[2 * i + 1].e, nodes[i].east + 0.7);
    }
    // A contour with a null point, or a coordinate that is not finite, has no pattern.
    area.contour[1] = nullptr;
    EXPECT_TRUE(area_pattern(area.contour, AreaKind::Lawn, PatternOutput::Dxf, 1.0).circles.empty());
}

TEST(AreaPatterns, RegularPolygon) {
    const auto sq = regular_polygon(10, 20, 2, 4);
    ASSERT_EQ(sq.size(), 4u);
    EXPECT_DOUBLE_EQ(sq[0].east, 12);
    EXPECT_DOUBLE_EQ(sq[0].north, 20);
    EXPECT_NEAR(sq[1].east, 10, 1e-12);
    EXPECT_NEAR(sq[1].north, 22, 1e-12);
    EXPECT_NEAR(sq[2].east, 8, 1e-12);
    EXPECT_TRUE(regular_polygon(0, 0, 1, 0).empty());
}

}  // namespace
}  // namespace korvel
