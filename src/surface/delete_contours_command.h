#pragma once
// The undoable deletion of boundaries together with the TIN inside them.
//
// Usage (the deletion mode's "Delete selected contours"):
//   history.execute_command(std::make_unique<korvel::DeleteSelectedContoursCommand>(
//       scene, project, selected_boundaries, repaint));
// Execute removes each boundary (the first equal one), its log records and,
// when a TIN exists, every triangle whose centroid lies inside a deleted
// boundary, then regenerates the contours from what remains (with
// fallbacks). Undo restores boundaries, log, triangles and contours.
#include <functional>
#include <vector>

#include "model/scene.h"
#include "model/scene_command.h"

namespace korvel {

class DeleteSelectedContoursCommand : public SceneCommand {
public:
    DeleteSelectedContoursCommand(Scene& scene, ProjectState& project, std::vector<Boundary> boundaries,
                                  std::function<void()> repaint = {});
    void execute() override;
    void undo() override;

protected:
    std::string class_name() const override { return "DeleteSelectedContoursCommand"; }

private:
    std::vector<Boundary> boundaries_;
    std::vector<Boundary> old_boundaries_;
    std::vector<BoundaryLogRecord> old_log_;
    std::vector<TinTriangle> old_triangles_;
    std::vector<ElevationContour> old_contours_;
};

}  // namespace korvel
