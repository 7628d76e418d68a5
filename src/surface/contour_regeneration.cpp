// The regeneration of the contour list from the TIN.
#include "surface/elevation_contours.h"

namespace korvel {

bool ensure_contours_for_save(Scene& scene, const ProjectState& project) {
    return ensure_contours_for_save(scene, project, [](const std::vector<TinTriangle>& t, double interval) {
        return generate_elevation_contours(t, interval);
    });
}

bool regenerate_elevation_contours(Scene& scene, const ProjectState& project, ContourRegeneration form) {
    ContourSettings settings;
    if (!read_contour_settings(project, form, settings)) return false;
    if (scene.tin_triangles.empty()) {
        scene.elevation_contours.clear();
        return true;
    }
    std::vector<ElevationContour> records = generate_elevation_contours(scene.tin_triangles, settings.interval);
    for (ElevationContour& rec : records) rec.thick = index_contour_rule(rec.elevation, settings.index_step);
    scene.elevation_contours = std::move(records);
    return true;
}

}  // namespace korvel
