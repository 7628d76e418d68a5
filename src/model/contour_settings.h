#pragma once
// The contour interval and index step as the project texts give them, and
// the index-contour rule.
//
//   korvel::ContourSettings s;
//   korvel::read_contour_settings(project, korvel::ContourRegeneration::WithFallbacks, s);
//   bool thick = korvel::index_contour_rule(5.0, 2.5);
#include "model/scene.h"

namespace korvel {

// r = elevation - s * floor(elevation / s); an index contour when r < 1e-6 or
// |r - s| < 1e-6. Never with s <= 0.
bool index_contour_rule(double elevation, double index_step);

// How a regeneration treats settings that are not numbers.
enum class ContourRegeneration {
    WithFallbacks,  // interval 0.5, index step max(5.0, 5 x interval)
    Strict          // the contours stay as they were
};

// The interval and index step read from the project texts. Without a value,
// the strict form reports that nothing may change.
struct ContourSettings {
    double interval = 0.5;
    double index_step = 5.0;
};
bool read_contour_settings(const ProjectState& project, ContourRegeneration form, ContourSettings& out);

}  // namespace korvel
