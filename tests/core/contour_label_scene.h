#pragma once
// A hill surveyed on a regular grid, with its TIN and contours, for the
// contour label tests: interval 0.5 m, index step 2.5 m, 1:500 unless
// changed.
#include <cmath>
#include <string>

#include "model/scene.h"
#include "surface/elevation_contours.h"

namespace label_test {

inline korvel::ProjectState hill_project(const std::string& scale = "500") {
    korvel::ProjectState p;
    p.project_name = "Холм";
    p.project_folder = "/tmp";
    p.survey_scale = scale;
    p.contour_height = "0.5";
    p.thick_contour_step = "2.5";
    return p;
}

// n × n points `step` metres apart from (east 5000, north 7000), the height
// a round hill on a slope; the triangles split every square of the grid.
inline korvel::Scene hill_scene(const korvel::ProjectState& project, int n = 41, double step = 5.0) {
    korvel::Scene s;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double e = 5000 + i * step, north = 7000 + j * step;
            const double dx = (i - n / 2.0) * step, dy = (j - n / 2.0) * step;
            const double h = 120 + 0.02 * dx + 15 * std::exp(-(dx * dx + dy * dy) / (2 * 40.0 * 40.0));
            s.points.push_back(korvel::make_point(std::to_string(j * n + i + 1), north, e, h));
        }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const auto& p = s.points;
            const auto a = p[j * n + i], b = p[j * n + i + 1], c = p[(j + 1) * n + i + 1], d = p[(j + 1) * n + i];
            s.tin_triangles.push_back({a, b, c});
            s.tin_triangles.push_back({a, c, d});
        }
    korvel::regenerate_elevation_contours(s, project, korvel::ContourRegeneration::WithFallbacks);
    return s;
}

}  // namespace label_test
