#pragma once
// The undoable creation of a boundary (manual capture or automatic ring).
//
// Usage:
//   history.execute_command(std::make_unique<korvel::CreateContourCommand>(scene, ring, repaint));
// Execute appends a copy of the ring to scene.completed_contours and a log
// record (point names, creation time) to scene.surface_contours; undo removes
// the first equal boundary and that log record. A redo logs a fresh time.
#include <functional>
#include <string>

#include "model/scene.h"
#include "model/scene_command.h"

namespace korvel {

// The local date and time as ISO 8601 text: "2026-12-20T23:59:01.123456".
std::string local_iso_timestamp();

class CreateContourCommand : public SceneCommand {
public:
    CreateContourCommand(Scene& scene, PointList points, std::function<void()> repaint = {});
    void execute() override;
    void undo() override;

    const PointList& points() const { return points_; }

protected:
    std::string class_name() const override { return "CreateContourCommand"; }

private:
    PointList points_;
    bool has_record_ = false;
    BoundaryLogRecord record_;
};

}  // namespace korvel
