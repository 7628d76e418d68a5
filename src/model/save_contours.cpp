/*
 * Gives a scene that has triangles but no contours its contour lines: the project's settings
 * supply the interval, the generator makes the lines, and each is then marked as index contour or
 * not.
 */
#include "model/save_contours.h"

#include "model/contour_settings.h"

namespace korvel {

bool ensure_contours_for_save(Scene& scene, const ProjectState& project, const ContourGenerator& generate) {
    if (!scene.elevation_contours.empty() || scene.tin_triangles.empty() || !generate) return false;
    // The interval and index step with their fall-backs, as every regeneration reads them.
    ContourSettings settings;
    read_contour_settings(project, ContourRegeneration::WithFallbacks, settings);
    // Negated so that a NaN interval is refused too.
    if (!(settings.interval > 0.0)) return false;
    std::vector<ElevationContour> contours = generate(scene.tin_triangles, settings.interval);
    for (auto& c : contours) c.thick = index_contour_rule(c.elevation, settings.index_step);
    // Stored last, so a throwing generator leaves the scene unchanged.
    scene.elevation_contours = std::move(contours);
    return !scene.elevation_contours.empty();
}

}  // namespace korvel
