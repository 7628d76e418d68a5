#pragma once
// The area patterns of the drawing from the symbols' pattern generator, in
// world units: the nodes of one area computed once, then the glyph of the
// kind at every node (circles, lines, and the small bush circles as solid
// hatches), and the stone tiles' triangles to be cut by the outline.
#include <vector>

#include "export/dxf_sink.h"
#include "export/stone_clip.h"
#include "symbols/area_patterns.h"

namespace korvel::dxf {

struct AreaPattern {
    PatternStyle style;
    std::vector<EastNorth> nodes;
};

// The pattern of one area (no nodes for an outline without a pattern).
AreaPattern area_pattern_nodes(const AreaSymbol& area, AreaKind kind, double k);

// The glyphs at every node on "Vegetation", colour 7.
void write_glyphs(Sink& out, const AreaPattern& pattern);

// The stone triangles of the pattern in world coordinates, node by node.
std::vector<std::array<XY, 3>> stone_triangles(const AreaPattern& pattern);

// Every cut stone piece on "Stones", colour 7: as SOLIDs (a fan from its
// first corner) and as a closed path of the area's solid hatches, a new
// hatch for every 1200 paths, each hatch right after the SOLIDs of its
// first piece.
void write_stone_pieces(Sink& out, const std::vector<Ring>& pieces);

}  // namespace korvel::dxf
