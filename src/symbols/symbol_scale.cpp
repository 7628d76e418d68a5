/*
 * Turns scale text into a size factor, never below 0.001: "500" gives 0.5.
 */
#include "symbols/symbol_scale.h"

#include <algorithm>

#include "model/point.h"

namespace korvel {

double symbol_scale_factor(std::string_view survey_scale) {
    const double n = parse_real(survey_scale, true).value_or(1000.0);
    return std::max(1.0, n) / 1000.0;
}

}  // namespace korvel
