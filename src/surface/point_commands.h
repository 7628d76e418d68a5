#pragma once
// The undoable edits of single points: creation, the two deletions (picked
// points, points inside a rectangle) and a height change. They touch the
// point list and the points themselves only: triangles, boundaries,
// structural lines and symbols that hold a deleted point keep holding it.
//
// Usage:
//   history.execute_command(std::make_unique<korvel::CreatePointCommand>(scene, point, repaint));
//   history.execute_command(std::make_unique<korvel::DeleteSelectedPointsCommand>(scene, picked, repaint));
//   history.execute_command(std::make_unique<korvel::DeletePointsInRectCommand>(scene, found, repaint));
//   history.execute_command(std::make_unique<korvel::EditPointHeightCommand>(point, 12.5, repaint));
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/scene.h"
#include "model/scene_command.h"

namespace korvel {

// A point taken out of a list and the position it had there.
struct RemovedPoint {
    std::size_t index = 0;
    PointRef point;
};
using RemovedPoints = std::vector<RemovedPoint>;

// Takes every point that `doomed(point)` accepts out of the list in one pass,
// keeping the order of the others; returns them in ascending former position.
RemovedPoints remove_points_if(PointList& points, const std::function<bool(const PointRef&)>& doomed);
// The same for the points whose objects are in the set.
RemovedPoints remove_points_by_identity(PointList& points, const std::unordered_set<const Point*>& doomed);
// Puts removed points back at their former positions in one pass: the
// inverse of a removal on the list it left behind.
void restore_removed_points(PointList& points, const RemovedPoints& removed);

// "Создать точку {name}". Execute appends the point; undo removes it when present.
class CreatePointCommand : public SceneCommand {
public:
    CreatePointCommand(Scene& scene, PointRef point, std::function<void()> repaint = {});
    void execute() override;
    void undo() override;
    const PointRef& point() const { return point_; }

protected:
    std::string class_name() const override { return "CreatePointCommand"; }

private:
    PointRef point_;
};

// Removes the given points (by identity, those present) from the point list;
// undo puts each back where it was. The command keeps its own list.
class DeletePointsCommand : public SceneCommand {
public:
    const PointList& points_to_delete() const { return points_to_delete_; }
    void execute() override;
    void undo() override;

protected:
    // Named "{name_before_count}{n}{name_after_count}" with n the number of given points.
    DeletePointsCommand(const char* name_before_count, const char* name_after_count, Scene& scene,
                        PointList points_to_delete, std::function<void()> repaint);

private:
    PointList points_to_delete_;
    RemovedPoints removed_;
};

// "Удалить {n} выбранных точек": the points picked one by one.
class DeleteSelectedPointsCommand : public DeletePointsCommand {
public:
    DeleteSelectedPointsCommand(Scene& scene, PointList points_to_delete, std::function<void()> repaint = {});

protected:
    std::string class_name() const override { return "DeleteSelectedPointsCommand"; }
};

// "Удалить {n} точек в контуре": the points found inside a rectangle.
class DeletePointsInRectCommand : public DeletePointsCommand {
public:
    DeletePointsInRectCommand(Scene& scene, PointList points_to_delete, std::function<void()> repaint = {});

protected:
    std::string class_name() const override { return "DeletePointsInRectCommand"; }
};

// "Изменить высоту". The old height is the point's height at construction.
class EditPointHeightCommand : public Command {
public:
    EditPointHeightCommand(PointRef point, double new_height, std::function<void()> repaint = {});
    void execute() override;
    void undo() override;

protected:
    std::string class_name() const override { return "EditPointHeightCommand"; }

private:
    PointRef point_;
    double new_height_;
    double old_height_;
    std::function<void()> repaint_;
};

}  // namespace korvel
