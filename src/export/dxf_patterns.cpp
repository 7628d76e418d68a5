#include "export/dxf_patterns.h"

namespace korvel::dxf {

void forest_pattern(Sink&, const AreaSymbol&, double) {}
void grass_pattern(Sink&, const AreaSymbol&, double) {}
void lawn_pattern(Sink&, const AreaSymbol&, double) {}
void bush_pattern(Sink&, const AreaSymbol&, double) {}
std::vector<std::array<XY, 3>> stone_triangles(const AreaSymbol&, double) { return {}; }

}  // namespace korvel::dxf
