#pragma once
// The fill patterns of the area symbols as GeoJSON features, from the
// symbols' pattern generator: trees as points, grass and lawn blades as
// line strings, stone triangles and bush and lawn circles as polygons, all
// at height 0.0.
#include "export/geojson_layout.h"
#include "model/scene.h"
#include "symbols/area_patterns.h"

namespace korvel::geojson {

void area_pattern_features(FeatureWriter& w, const AreaSymbol& area, AreaKind kind, double k);

}  // namespace korvel::geojson
