#pragma once
// Structural lines as undoable steps: finishing a captured line (its points
// generated along the base), creating it and deleting it, and picking a line
// on screen.
//
// Usage:
//   auto finished = korvel::finish_structural_line(scene, project, clicked, repaint);
//   if (!finished.error.empty()) report(finished.error);
//   else if (finished.command) history.execute_command(std::move(finished.command));
//
//   auto at = korvel::find_nearest_structural_line_index(scene.structural_lines, !scene.points.empty(),
//                                                        to_screen, click_x, click_y);
//   if (at) history.execute_command(
//       std::make_unique<korvel::DeleteStructuralLineCommand>(scene, project, *at, repaint));
//
// A deletion takes out the line and the points it generated, together with
// points of the same names (copies left by older files), but never a point
// that a remaining line holds or that is one of the line's own base points;
// undo puts the line and every removed point back where they were.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/scene.h"
#include "model/scene_command.h"
#include "surface/point_commands.h"
#include "surface/surface_geometry.h"

namespace korvel {

// "Создать структурную линию". Execute appends the generated points that are
// not yet in the point list and the record unless an equal one is there;
// undo takes out what execute added.
class CreateStructuralLineCommand : public SceneCommand {
public:
    CreateStructuralLineCommand(Scene& scene, ProjectState& project, StructuralLine line,
                                std::function<void()> repaint = {});
    void execute() override;
    void undo() override;
    const StructuralLine& line() const { return line_; }

protected:
    std::string class_name() const override { return "CreateStructuralLineCommand"; }

private:
    StructuralLine line_;
    PointList appended_;
    bool record_added_ = false;
};

// "Удалить структурную линию": the record at a position of the list.
class DeleteStructuralLineCommand : public SceneCommand {
public:
    DeleteStructuralLineCommand(Scene& scene, ProjectState& project, std::size_t position,
                                std::function<void()> repaint = {});
    void execute() override;
    void undo() override;
    // What the last execute took out (nothing when the position was outside the list).
    const std::optional<StructuralLine>& removed_line() const { return removed_line_; }
    const RemovedPoints& removed_points() const { return removed_points_; }

protected:
    std::string class_name() const override { return "DeleteStructuralLineCommand"; }

private:
    std::size_t position_;
    std::optional<StructuralLine> removed_line_;
    RemovedPoints removed_points_;
};

struct FinishedStructuralLine {
    // The creation of the line; null with fewer than 2 clicked points or on an error.
    std::unique_ptr<CreateStructuralLineCommand> command;
    std::string error;  // the line would generate more points than a line may hold
};

// The clicked points as base, the points generated along it at the spacing
// of the survey scale, named after the number of records the list will hold.
FinishedStructuralLine finish_structural_line(Scene& scene, ProjectState& project, const PointList& clicked,
                                              std::function<void()> repaint = {});

// The position in `lines` of the line whose base passes nearest to the widget
// position (x, y), measured in pixels over every base segment and clamped to
// the segment's ends (the earlier line wins ties); absent when none lies
// within `tolerance` pixels, without lines, without points, or when a base
// point cannot be projected. Records without a base are never found.
std::optional<std::size_t> find_nearest_structural_line_index(const std::vector<StructuralLine>& lines,
                                                              bool scene_has_points, const ScreenProjector& to_screen,
                                                              double x, double y, double tolerance = 10.0);

}  // namespace korvel
