#include "export/geojson_patterns.h"

#include <algorithm>

#include "export/export_support.h"

namespace korvel::geojson {

double pattern_scale(const std::string& survey_scale) {
    return std::max(1.0, survey_scale_number(survey_scale)) / 1000.0;
}

void forest_pattern(FeatureWriter&, const AreaSymbol&, double) {}
void grass_pattern(FeatureWriter&, const AreaSymbol&, double) {}
void stone_pattern(FeatureWriter&, const AreaSymbol&, double) {}
void bush_pattern(FeatureWriter&, const AreaSymbol&, double) {}
void lawn_pattern(FeatureWriter&, const AreaSymbol&, double) {}

}  // namespace korvel::geojson
