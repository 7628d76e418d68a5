#pragma once
// The contours a project file gets when its TIN has none yet.
//
//   korvel::ensure_contours_for_save(scene, project, generator);   // before writing
//
// The interval is `contour_height` read as a number (0.5 when it is not
// one); the index step is `thick_contour_step` (when not a number, the
// larger of 5 and five times the interval). A contour is an index contour
// when its level is a multiple of the step within 1e-6.
#include <functional>
#include <string>
#include <vector>

#include "model/scene.h"

namespace korvel {

using ContourGenerator =
    std::function<std::vector<ElevationContour>(const std::vector<TinTriangle>& triangles, double interval)>;

// Fills `elevation_contours` from the TIN when it is empty and the TIN is
// not; true when it did. Not a command: the dirty flag is not touched.
// Errors of the generator propagate to the caller.
bool ensure_contours_for_save(Scene& scene, const ProjectState& project, const ContourGenerator& generate);
// The surface engine's form without a generator argument is declared in
// surface/elevation_contours.h.

}  // namespace korvel
