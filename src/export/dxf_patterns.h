#pragma once
// The area patterns of the drawing, from the symbols' pattern generator: the
// glyphs of forest, grass, lawn and bushes at the inside grid nodes, and the
// stone tiles' triangles over an outline (to be cut by the outline).
#include <array>
#include <vector>

#include "export/dxf_sink.h"
#include "export/stone_clip.h"
#include "model/scene.h"

namespace korvel::dxf {

void forest_pattern(Sink& out, const AreaSymbol& area, double k);
void grass_pattern(Sink& out, const AreaSymbol& area, double k);
void lawn_pattern(Sink& out, const AreaSymbol& area, double k);
void bush_pattern(Sink& out, const AreaSymbol& area, double k);
// The stone tiles' triangles over the outline's bounding box, in world units.
std::vector<std::array<XY, 3>> stone_triangles(const AreaSymbol& area, double k);

}  // namespace korvel::dxf
