#pragma once
// Appends imported points to the scene's point list as one undoable step.
//
//   auto cmd = std::make_unique<korvel::LoadPointsCommand>(scene.points, pts, [&] { repaint(); });
//   history.execute_command(std::move(cmd));
//
// execute() remembers the list as it was and appends the very same Point
// objects; undo() puts the remembered list back. Redo takes a fresh copy
// and appends the same objects again.
#include <functional>

#include "model/command.h"
#include "model/point.h"

namespace korvel {

class LoadPointsCommand : public Command {
public:
    LoadPointsCommand(PointList& points, PointList points_to_add, std::function<void()> repaint = {});

    void execute() override;
    void undo() override;

    PointList& points;
    PointList points_to_add;
    PointList points_before;

protected:
    std::string class_name() const override { return "LoadPointsCommand"; }

private:
    std::function<void()> repaint_;
};

}  // namespace korvel
