/*
 * Installs a finished triangulation in the scene, rebuilds the contours and the map-grid crosses
 * that go with it, and can put the former state back. The grid helpers derive a step from the
 * survey scale and lay crosses over the points' extent. Executing copies the command's triangles
 * instead of moving them, so the same command can be executed again after an undo.
 */
#include "surface/build_tin_command.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "surface/elevation_contours.h"

namespace korvel {

double grid_step_for_scale(const std::string& survey_scale) {
    const double s = parse_real(survey_scale, true).value_or(1000.0);
    return std::max(1.0, s / 10.0);
}

std::vector<EastNorth> compute_grid_nodes(const PointList& points, const std::string& survey_scale) {
    const double g = grid_step_for_scale(survey_scale);
    double e0 = std::numeric_limits<double>::infinity(), e1 = -e0, n0 = e0, n1 = -e0;
    for (const PointRef& p : points) {
        if (!p || !std::isfinite(p->east) || !std::isfinite(p->north)) continue;
        e0 = std::min(e0, p->east), e1 = std::max(e1, p->east);
        n0 = std::min(n0, p->north), n1 = std::max(n1, p->north);
    }
    // With no finite point the bounds stay at plus and minus infinity, so this comparison fails.
    if (!(e0 <= e1)) return {};
    e0 -= g, e1 += g, n0 -= g, n1 += g;
    const double es = std::floor(e0 / g) * g, ee = std::ceil(e1 / g) * g;
    const double ns = std::floor(n0 / g) * g, ne = std::ceil(n1 / g) * g;
    // An upper estimate, made before anything is allocated. At step 100, easts 130 to 270 widen to
    // 30 to 370 and snap to 0 to 400: five columns, estimated as six.
    const double columns = (ee - es) / g + 2, rows = (ne - ns) / g + 2;
    if (!(columns * rows <= static_cast<double>(kMaxGridNodes))) return {};
    std::vector<double> easts, norths;
    // The small margin keeps the last column when repeated addition drifts slightly above the end.
    for (double e = es; e <= ee + 1e-9; e += g) easts.push_back(e);
    for (double n = ns; n <= ne + 1e-9; n += g) norths.push_back(n);
    std::vector<EastNorth> nodes;
    nodes.reserve(easts.size() * norths.size());
    for (double n : norths)
        for (double e : easts) nodes.push_back({e, n});
    return nodes;
}

BuildTINCommand::BuildTINCommand(Scene& scene, ProjectState& project, std::vector<TinTriangle> new_triangles,
                                 std::function<void()> repaint)
    : SceneCommand("Построить/Перестроить TIN-поверхность", scene, &project, std::move(repaint)),
      new_triangles_(std::move(new_triangles)) {}

void BuildTINCommand::execute() {
    if (!executed_once_) {
        old_triangles_ = scene_.tin_triangles;
        old_contours_ = scene_.elevation_contours;
        executed_once_ = true;
    }
    scene_.tin_triangles = new_triangles_;
    regenerate_elevation_contours(scene_, *project_, ContourRegeneration::WithFallbacks);
    old_grid_nodes_ = scene_.grid_nodes;
    scene_.grid_nodes = compute_grid_nodes(scene_.points, project_->survey_scale);
    project_->project_dirty = true;
    repaint();
}

void BuildTINCommand::undo() {
    scene_.tin_triangles = old_triangles_;
    scene_.elevation_contours = old_contours_;
    scene_.grid_nodes = old_grid_nodes_;
    project_->project_dirty = true;
    repaint();
}

}  // namespace korvel
