#pragma once
// The size factor of every map symbol, taken from the survey scale.
//
// Usage:
//   const double k = korvel::symbol_scale_factor(project.survey_scale);  // "500" -> 0.5
//   const double spacing = korvel::kStrokeSpacing * k;                    // hachure spacing, metres
// Symbol sizes are given in metres at 1:1000 and multiplied by k.
#include <string_view>

namespace korvel {

// k = max(1, N) / 1000 with N the scale denominator read as a number; text
// that is not a finite number counts as 1000 (k = 1). "0.5", "0" and "-5"
// all give k = 0.001.
double symbol_scale_factor(std::string_view survey_scale);

// Spacing of the hachure samples along the upper edge of cliffs, rocks and
// slopes, metres at k = 1.
inline constexpr double kStrokeSpacing = 2.0;

}  // namespace korvel
