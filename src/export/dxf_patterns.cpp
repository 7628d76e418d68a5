/*
 * Turns area patterns into DXF entities in world coordinates. area_pattern_nodes gives the glyph
 * and its nodes; write_glyphs then draws the glyph at each node, while stone_triangles only lists
 * shifted triangles. Pieces cut from those go to write_stone_pieces.
 */
#include "export/dxf_patterns.h"

#include <algorithm>

namespace korvel::dxf {

AreaPattern area_pattern_nodes(const AreaSymbol& area, AreaKind kind, double k) {
    AreaPattern p;
    p.style = pattern_style(kind, PatternOutput::Dxf, k);
    auto ring = edge_positions(area.contour);
    // If the outline or the node generation fails, nodes already gathered are dropped, so the
    // loops below draw nothing.
    if (!ring || pattern_nodes(*ring, p.style, p.nodes) != PatternStatus::Ok) p.nodes.clear();
    return p;
}

void write_glyphs(Sink& out, const AreaPattern& pattern) {
    const Style style{"Vegetation", 7};
    const Glyph& g = pattern.style.glyph;
    std::vector<XY> path;
    for (const EastNorth& node : pattern.nodes) {
        const double x = node.east, y = node.north;
        for (const GlyphSegment& s : g.segments) out.line(style, x + s.e1, y + s.n1, x + s.e2, y + s.n2);
        for (const GlyphCircle& c : g.circles) {
            if (!c.filled) {
                out.circle(style, x + c.e, y + c.n, c.r);
                continue;
            }
            // A filled circle: a solid hatch bounded by 32 vertices on it.
            path.clear();
            // While the sink is counting, the vertices are not computed, but the hatch call is
            // still made, so both passes issue the same entities.
            if (!out.counting())
                for (const EastNorth& v : regular_polygon(x + c.e, y + c.n, c.r, 32)) path.push_back({v.east, v.north});
            out.hatch(style, 0, {&path});
        }
    }
}

std::vector<std::array<XY, 3>> stone_triangles(const AreaPattern& pattern) {
    std::vector<std::array<XY, 3>> out;
    out.reserve(pattern.nodes.size() * pattern.style.glyph.triangles.size());
    for (const EastNorth& node : pattern.nodes)
        for (const GlyphTriangle& t : pattern.style.glyph.triangles) {
            std::array<XY, 3> tri;
            for (int i = 0; i < 3; ++i) tri[i] = {node.east + t.v[i].east, node.north + t.v[i].north};
            out.push_back(tri);
        }
    return out;
}

// Every stone piece as SOLIDs and as a path of the area's hatches, a new
// hatch for every 1200 paths; the hatch follows the SOLIDs of its first piece.
void write_stone_pieces(Sink& out, const std::vector<Ring>& pieces) {
    const Style solid{"Stones", 7};
    constexpr size_t kPathsPerHatch = 1200;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Ring& p = pieces[i];
        // Four corners give triangles 0-1-2 and 0-2-3; fewer than three give none. A SOLID takes
        // four corners, so the third is repeated.
        for (size_t j = 1; j + 1 < p.size(); ++j) {
            const XY corners[4] = {p[0], p[j], p[j + 1], p[j + 1]};
            out.solid(solid, corners);
        }
        // With 2500 pieces, hatches start at 0, 1200 and 2400, the last holding 100 paths.
        if (i % kPathsPerHatch == 0) {
            std::vector<const std::vector<XY>*> paths;
            for (size_t j = i; j < std::min(pieces.size(), i + kPathsPerHatch); ++j) paths.push_back(&pieces[j]);
            out.hatch(solid, 2, paths);
        }
    }
}

}  // namespace korvel::dxf
