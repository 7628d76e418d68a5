/*
 * Appends a batch of points to a list held by reference and undoes it by restoring a copy of the
 * whole list, so that list must outlive the command.
 */
#include "model/load_points_command.h"

namespace korvel {

// The title reads the size before the vector is moved from, because the base class is initialized
// ahead of the members.
LoadPointsCommand::LoadPointsCommand(PointList& points_, PointList points_to_add_, std::function<void()> repaint)
    : Command("Загрузить " + std::to_string(points_to_add_.size()) + " точек"),
      points(points_),
      points_to_add(std::move(points_to_add_)),
      repaint_(std::move(repaint)) {}

void LoadPointsCommand::execute() {
    points_before = points;
    points.insert(points.end(), points_to_add.begin(), points_to_add.end());
    if (repaint_) repaint_();
}

void LoadPointsCommand::undo() {
    points = points_before;
    if (repaint_) repaint_();
}

}  // namespace korvel
