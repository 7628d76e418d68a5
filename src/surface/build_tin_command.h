#pragma once
// The undoable installation of a finished TIN, with its contours and the
// map-grid crosses.
//
// Usage:
//   auto cmd = std::make_unique<korvel::BuildTINCommand>(scene, project, triangles, [&] { canvas.update(); });
//   history.execute_command(std::move(cmd));
// Execute replaces scene.tin_triangles, regenerates scene.elevation_contours
// (interval 0.5 and index step max(5, 5 x interval) where the texts are not
// numbers) and recomputes scene.grid_nodes; undo restores what the first
// execution found.
#include <functional>
#include <vector>

#include "model/scene.h"
#include "model/scene_command.h"

namespace korvel {

// Grid step max(1, S / 10) metres with S the scale denominator (1000 when the
// text is not a finite number).
double grid_step_for_scale(const std::string& survey_scale);

// Upper bound of the crosses one grid may hold; a larger grid is left empty.
inline constexpr std::size_t kMaxGridNodes = 4'000'000;

// The crosses over the extent of all points widened by one step on every
// side, row by row from south to north, west to east within a row. Empty
// without points (or with no point of finite position).
std::vector<EastNorth> compute_grid_nodes(const PointList& points, const std::string& survey_scale);

class BuildTINCommand : public SceneCommand {
public:
    BuildTINCommand(Scene& scene, ProjectState& project, std::vector<TinTriangle> new_triangles,
                    std::function<void()> repaint = {});
    void execute() override;
    void undo() override;

    const std::vector<TinTriangle>& new_triangles() const { return new_triangles_; }

protected:
    std::string class_name() const override { return "BuildTINCommand"; }

private:
    std::vector<TinTriangle> new_triangles_;
    bool executed_once_ = false;
    std::vector<TinTriangle> old_triangles_;
    std::vector<ElevationContour> old_contours_;
    std::vector<EastNorth> old_grid_nodes_;
};

}  // namespace korvel
