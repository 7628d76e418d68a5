// The regeneration of the contour list from the TIN.
#include "surface/contour_update.h"
#include "surface/elevation_contours.h"

namespace korvel {

// This overload supplies generate_elevation_contours as the callable the three-argument form
// expects.
bool ensure_contours_for_save(Scene& scene, const ProjectState& project) {
    return ensure_contours_for_save(scene, project, [](const std::vector<TinTriangle>& t, double interval) {
        return generate_elevation_contours(t, interval);
    });
}

bool regenerate_elevation_contours(Scene& scene, const ProjectState& project, ContourRegeneration form) {
    ContourSettings settings;
    // The settings are read before the scene is touched, so a false return leaves the contour list
    // and remembered levels as they were.
    if (!read_contour_settings(project, form, settings)) return false;
    regenerate_elevation_contours(scene, settings);
    return true;
}

}  // namespace korvel
