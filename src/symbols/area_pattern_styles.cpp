// The per-output layouts of the five area patterns: spacings, margins and
// glyphs. Everything else about the patterns is in area_patterns.cpp.
#include <algorithm>
#include <cmath>

#include "symbols/area_patterns.h"

namespace korvel {

// Corners in tile units, east then north; stone_tile_glyph scales them to metres. No coordinate is
// negative, so a tile extends east and north from its node instead of being centred on it.
const std::array<std::array<EastNorth, 3>, 12> kStoneTileTriangles = {{
    {{{1.598, 0.0}, {2.324, 1.406}, {1.336, 1.56}}},
    {{{1.582, 2.266}, {0.316, 3.216}, {0.0, 2.266}}},
    {{{2.294, 2.492}, {3.78, 1.952}, {3.808, 2.95}}},
    {{{4.786, 4.824}, {5.664, 4.346}, {5.942, 5.902}}},
    {{{4.96, 6.37}, {5.546, 7.18}, {4.038, 7.654}}},
    {{{6.064, 6.64}, {7.484, 7.336}, {6.782, 8.048}}},
    {{{11.818, 5.708}, {13.226, 6.428}, {11.668, 6.698}}},
    {{{13.328, 5.686}, {14.27, 4.416}, {14.278, 5.996}}},
    {{{13.758, 6.952}, {15.328, 7.146}, {14.898, 8.048}}},
    {{{8.604, 3.544}, {9.046, 2.026}, {7.782, 2.974}}},
    {{{9.632, 0.002}, {9.65, 1.584}, {10.584, 0.308}}},
    {{{10.366, 1.804}, {11.468, 2.936}, {9.906, 2.692}}},
}};

namespace {

constexpr double kPi = 3.14159265358979323846;
double radians(double degrees) { return degrees * (kPi / 180.0); }

// A size of `world` metres, at least `floor_units` device units when the
// output maps with a device scale; given back in metres.
double floored(double world, double floor_units, double device_scale) {
    // The negated comparison also catches NaN. Without a usable scale there is no device size to
    // compare with, so the world size passes through with no minimum.
    if (!(device_scale > 0.0) || !std::isfinite(device_scale)) return world;
    // The comparison happens in device units and the result goes back to metres: 0.4 m at scale 2
    // is 0.8 units, raised to 1, which gives 0.5 m; at scale 5 it is 2 units and stays 0.4 m.
    return std::max(floor_units, world * device_scale) / device_scale;
}

// The three directions of the small bush circles, counter-clockwise from east.
constexpr double kBushDirections[3] = {-12.0, 108.0, 228.0};

Glyph forest_glyph(PatternOutput out, double k, double s) {
    double r = 1.0 * k;
    if (out == PatternOutput::Canvas || out == PatternOutput::Pdf) r = floored(1.0 * k, 1.0, s);
    Glyph g;
    g.circles.push_back({0.0, 0.0, r, false});
    return g;
}

Glyph grass_glyph(PatternOutput out, double k, double s) {
    // Only the PDF has a minimum here, and as it applies to the half length, a blade there is at
    // least 2 device units long. The gap of 0.8 k between the blades is not raised.
    const double half = out == PatternOutput::Pdf ? floored(0.6 * k, 1.0, s) : 0.6 * k;
    Glyph g;
    g.segments.push_back({0.0, -half, 0.0, half});
    g.segments.push_back({0.8 * k, -half, 0.8 * k, half});
    return g;
}

Glyph bush_glyph(PatternOutput out, double k, double s) {
    // Centre radius, the two filled radii and the two distances from the node.
    double r = 0.4 * k, r1 = 0.75 * r, r2 = 0.4 * r, d1 = 1.2 * k, d2 = 2.4 * k;
    if (out == PatternOutput::Canvas || out == PatternOutput::Pdf) {
        r = floored(0.4 * k, out == PatternOutput::Canvas ? 1.0 : 0.5, s);
        // The filled radii are derived again from the raised centre radius, so the three sizes
        // keep their proportions. On the canvas with k = 1 and scale 1, r grows from 0.4 to 1, r1
        // becomes 0.75 and r2 0.4, while the distances d1 and d2 stay as they were.
        r1 = 0.75 * r, r2 = 0.4 * r;
    } else if (out == PatternOutput::Dxf) {
        r1 = 0.3 * k, r2 = 0.16 * k;
    }
    Glyph g;
    g.circles.push_back({0.0, 0.0, r, false});
    for (double deg : kBushDirections) {
        const double a = radians(deg), ca = std::cos(a), sa = std::sin(a);
        // No minimum applies to this output, so r is still 0.4 k: the offsets come to 1.2 k and
        // 2.4 k, equal to d1 and d2 up to rounding.
        if (out == PatternOutput::GeoJson) {
            // Offsets as multiples of the centre radius: 3c and twice that.
            const double de = 3.0 * r * ca, dn = 3.0 * r * sa;
            g.circles.push_back({de, dn, r1, true});
            g.circles.push_back({2.0 * de, 2.0 * dn, r2, true});
        } else {
            g.circles.push_back({d1 * ca, d1 * sa, r1, true});
            g.circles.push_back({d2 * ca, d2 * sa, r2, true});
        }
    }
    return g;
}

Glyph lawn_glyph(PatternOutput out, double k, double s) {
    const double c60 = std::cos(radians(60.0)), s60 = std::sin(radians(60.0));
    double ex = c60 * 1.2 * k, ey = s60 * 1.2 * k, r = 0.1 * k;
    switch (out) {
        case PatternOutput::Canvas: {
            // The minimum applies to the blade's length before it is split into east and north
            // parts, so a raised blade keeps its 60° slope.
            const double len = floored(1.2 * k, 1.0, s);
            ex = len * c60, ey = len * s60, r = floored(0.1 * k, 1.0, s);
            break;
        }
        case PatternOutput::Pdf:
            // The same 60° blade of length 1.2 k, without a minimum length; only the circles are
            // raised, to half a device unit.
            ex = 0.6 * k, ey = 1.2 * k * 0.8660254038, r = floored(0.1 * k, 0.5, s);
            break;
        case PatternOutput::GeoJson:
            ey = -ey;  // the blades of the GeoJSON lawn point south
            break;
        case PatternOutput::Dxf:
            break;
    }
    Glyph g;
    // Both blades start at the node and mirror each other about the north axis. The circles sit
    // 0.7 k to either side, and a raised radius does not move them.
    g.segments.push_back({0.0, 0.0, ex, ey});
    g.segments.push_back({0.0, 0.0, -ex, ey});
    g.circles.push_back({-0.7 * k, 0.0, r, false});
    g.circles.push_back({0.7 * k, 0.0, r, false});
    return g;
}

// One tile of 12 triangles, `w` wide and `h` high, origin at the node.
Glyph stone_tile_glyph(double w, double h) {
    Glyph g;
    // East scales with the width and north with the height, so the triangles keep their shape only
    // while w and h have the ratio of the tile units, as stone_style ensures.
    for (const auto& tri : kStoneTileTriangles) {
        GlyphTriangle t;
        for (int i = 0; i < 3; ++i)
            t.v[i] = {tri[i].east / kStoneTileUnitsWide * w, tri[i].north / kStoneTileUnitsHigh * h};
        g.triangles.push_back(t);
    }
    return g;
}

// Three triangles of side s about the node, turned by 0°, 120° and 240°.
Glyph geojson_stone_glyph(double k) {
    const double side = 1.0 * k, h = 0.8660254038 * side;
    // The node lies at half the height, not at the centroid, which is h/6 further south. The turns
    // by 120° and 240° therefore give three distinct triangles; about the centroid they would all
    // coincide.
    const EastNorth local[3] = {{0.0, h / 2}, {-side / 2, -h / 2}, {side / 2, -h / 2}};
    Glyph g;
    for (double deg : {0.0, 120.0, 240.0}) {
        const double a = radians(deg), ca = std::cos(a), sa = std::sin(a);
        GlyphTriangle t;
        for (int i = 0; i < 3; ++i)
            t.v[i] = {local[i].east * ca - local[i].north * sa, local[i].east * sa + local[i].north * ca};
        g.triangles.push_back(t);
    }
    return g;
}

PatternStyle stone_style(PatternOutput out, double k) {
    PatternStyle st;
    // This output takes separate stones on a wider grid and returns early, so it keeps the grid's
    // default margins and inside test.
    if (out == PatternOutput::GeoJson) {
        st.grid.dx = 12.0 * k;
        st.grid.dy = 12.0 * k * kStoneTileUnitsHigh / kStoneTileUnitsWide;
        st.glyph = geojson_stone_glyph(k);
        return st;
    }
    const double w = (out == PatternOutput::Canvas ? 10.0 : 15.0) * k;
    const double h = w * kStoneTileUnitsHigh / kStoneTileUnitsWide;
    // The steps equal the tile's size, so tiles in a column meet edge to edge; pattern_nodes
    // starts odd columns half a step higher. With the inside test off, nodes outside the ring but
    // within its box and margins are produced too.
    st.grid.dx = w, st.grid.dy = h, st.grid.inside_test = false;
    switch (out) {
        case PatternOutput::Canvas:
            // Margins are counted in grid steps beyond the ring's box: 2 columns of a 10 m tile,
            // at k = 1, start the walk 20 m west of it.
            st.grid.columns_before = st.grid.columns_after = st.grid.rows_before = st.grid.rows_after = 2.0;
            break;
        case PatternOutput::Dxf:
            st.grid.columns_after = st.grid.rows_before = st.grid.rows_after = 2.0;
            break;
        case PatternOutput::Pdf:
            st.grid.columns_before = st.grid.columns_after = st.grid.rows_before = st.grid.rows_after = 1.0;
            break;
        case PatternOutput::GeoJson:
            break;
    }
    st.glyph = stone_tile_glyph(w, h);
    return st;
}

}  // namespace

// k scales spacing and glyph together, while device_scale only raises small glyph parts and never
// changes the spacing; stones ignore it. k is not checked here: zero, a negative value or NaN
// gives a spacing that pattern_nodes answers with NoPattern.
PatternStyle pattern_style(AreaKind kind, PatternOutput output, double k, double device_scale) {
    PatternStyle st;
    switch (kind) {
        case AreaKind::Forest:
            st.grid.dx = 8.0 * k, st.grid.dy = 12.0 * k;
            st.glyph = forest_glyph(output, k, device_scale);
            break;
        case AreaKind::Grass:
            st.grid.dx = 6.0 * k, st.grid.dy = 12.0 * k;
            st.glyph = grass_glyph(output, k, device_scale);
            break;
        case AreaKind::Bushes:
            st.grid.dx = 10.0 * k, st.grid.dy = 10.0 * k;
            st.glyph = bush_glyph(output, k, device_scale);
            break;
        case AreaKind::Lawn:
            // Columns stand closer than rows: k = 1.5 gives steps of 10 m east and 15 m north.
            st.grid.dx = 10.0 * k / 1.5, st.grid.dy = 10.0 * k;
            st.glyph = lawn_glyph(output, k, device_scale);
            break;
        case AreaKind::Stones:
            st = stone_style(output, k);
            break;
    }
    return st;
}

}  // namespace korvel
