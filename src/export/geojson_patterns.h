#pragma once
// The fill patterns of the area symbols as GeoJSON features, from the
// symbols' pattern generator.
#include <string>

#include "export/geojson_layout.h"
#include "model/scene.h"

namespace korvel::geojson {

// The pattern size factor k = max(1, S) / 1000 of the survey scale text.
double pattern_scale(const std::string& survey_scale);

void forest_pattern(FeatureWriter& w, const AreaSymbol& area, double k);
void grass_pattern(FeatureWriter& w, const AreaSymbol& area, double k);
void stone_pattern(FeatureWriter& w, const AreaSymbol& area, double k);
void bush_pattern(FeatureWriter& w, const AreaSymbol& area, double k);
void lawn_pattern(FeatureWriter& w, const AreaSymbol& area, double k);

}  // namespace korvel::geojson
