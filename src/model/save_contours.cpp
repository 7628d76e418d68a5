#include "model/save_contours.h"

#include <algorithm>
#include <cmath>

#include "surface/elevation_contours.h"

namespace korvel {

double contour_interval_value(const std::string& text) { return parse_real(text, true).value_or(0.5); }

double index_step_value(const std::string& text, double interval) {
    if (auto v = parse_real(text, true)) return *v;
    return std::max(5.0, interval * 5.0);
}

bool is_index_contour(double elevation, double step) {
    if (!(step > 0.0)) return false;
    double r = std::fmod(elevation, step);
    if (r != 0.0 && (r < 0.0) != (step < 0.0)) r += step;  // the sign of the divisor
    r = std::fabs(r);
    return r < 1e-6 || std::fabs(r - step) < 1e-6;
}

bool ensure_contours_for_save(Scene& scene, const ProjectState& project, const ContourGenerator& generate) {
    if (!scene.elevation_contours.empty() || scene.tin_triangles.empty() || !generate) return false;
    const double interval = contour_interval_value(project.contour_height);
    const double step = index_step_value(project.thick_contour_step, interval);
    if (!(interval > 0.0)) return false;
    std::vector<ElevationContour> contours = generate(scene.tin_triangles, interval);
    for (auto& c : contours) c.thick = is_index_contour(c.elevation, step);
    scene.elevation_contours = std::move(contours);
    return !scene.elevation_contours.empty();
}

bool ensure_contours_for_save(Scene& scene, const ProjectState& project) {
    return ensure_contours_for_save(scene, project, [](const std::vector<TinTriangle>& t, double interval) {
        return generate_elevation_contours(t, interval);
    });
}

}  // namespace korvel
