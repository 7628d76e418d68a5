/*
 * Carries out edits of single points so that they can be undone and redone. Removal and
 * restoration form a pair: the first records each taken point with its former position, the second
 * merges those records back and so needs the list as the removal left it. The deletion commands
 * hold that record between execute and undo, creation searches for its point again, and a height
 * edit keeps both heights.
 */
#include "surface/point_commands.h"

#include <algorithm>

namespace korvel {

// `kept` is the next free slot and never passes `i`, so a survivor cannot overwrite an entry still
// to be tested. Taking B and D out of A B C D returns {1, B} and {3, D} and leaves A C.
RemovedPoints remove_points_if(PointList& points, const std::function<bool(const PointRef&)>& doomed) {
    RemovedPoints removed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (doomed(points[i]))
            removed.push_back({i, std::move(points[i])});
        else
            points[kept++] = std::move(points[i]);
    }
    points.resize(kept);
    return removed;
}

RemovedPoints remove_points_by_identity(PointList& points, const std::unordered_set<const Point*>& doomed) {
    if (doomed.empty()) return {};
    return remove_points_if(points, [&](const PointRef& p) { return doomed.count(p.get()) != 0; });
}

void restore_removed_points(PointList& points, const RemovedPoints& removed) {
    if (removed.empty()) return;
    // Merge from the back: each slot takes a removed point when that point
    // stood there, else the next remaining point. A position beyond the
    // list (it cannot occur on the list the removal left) lands at the end.
    std::size_t read = points.size();
    std::size_t j = removed.size();
    // `read` was taken before this growth, so it counts the remaining points alone. Merging {1, B}
    // and {3, D} into A C fills slot 3 with D, 2 with C, 1 with B and 0 with A.
    points.resize(points.size() + removed.size());
    for (std::size_t write = points.size(); write-- > 0;) {
        if (j > 0 && (removed[j - 1].index >= write || read == 0))
            points[write] = removed[--j].point;
        else
            points[write] = std::move(points[--read]);
    }
}

CreatePointCommand::CreatePointCommand(Scene& scene, PointRef point, std::function<void()> repaint)
    : SceneCommand("Создать точку " + (point ? point->name : std::string()), scene, nullptr, std::move(repaint)),
      point_(std::move(point)) {}

void CreatePointCommand::execute() {
    if (point_) scene_.points.push_back(point_);
    repaint();
}

void CreatePointCommand::undo() {
    auto& list = scene_.points;
    // The point is normally the last one: search from the back.
    auto it = std::find(list.rbegin(), list.rend(), point_);
    // base() of a reverse iterator refers to the element after it, hence the step by std::next to
    // erase the found one.
    if (it != list.rend()) list.erase(std::next(it).base());
    repaint();
}

DeletePointsCommand::DeletePointsCommand(const char* name_before_count, const char* name_after_count, Scene& scene,
                                         PointList points_to_delete, std::function<void()> repaint)
    : SceneCommand({}, scene, nullptr, std::move(repaint)), points_to_delete_(std::move(points_to_delete)) {
    // Set here because the count comes from the member, which does not exist yet when the base
    // class is constructed.
    description = name_before_count + std::to_string(points_to_delete_.size()) + name_after_count;
}

void DeletePointsCommand::execute() {
    std::unordered_set<const Point*> doomed;
    doomed.reserve(points_to_delete_.size());
    for (const PointRef& p : points_to_delete_)
        if (p) doomed.insert(p.get());
    removed_ = remove_points_by_identity(scene_.points, doomed);
    repaint();
}

void DeletePointsCommand::undo() {
    restore_removed_points(scene_.points, removed_);
    // With the record emptied, a repeated undo inserts nothing twice.
    removed_.clear();
    repaint();
}

DeleteSelectedPointsCommand::DeleteSelectedPointsCommand(Scene& scene, PointList points_to_delete,
                                                         std::function<void()> repaint)
    : DeletePointsCommand("Удалить ", " выбранных точек", scene, std::move(points_to_delete), std::move(repaint)) {}

DeletePointsInRectCommand::DeletePointsInRectCommand(Scene& scene, PointList points_to_delete,
                                                     std::function<void()> repaint)
    : DeletePointsCommand("Удалить ", " точек в контуре", scene, std::move(points_to_delete), std::move(repaint)) {}

// `point_` is declared before `old_height_`, so it is already set when the old height is read
// through it.
EditPointHeightCommand::EditPointHeightCommand(PointRef point, double new_height, std::function<void()> repaint)
    : Command("Изменить высоту"),
      point_(std::move(point)),
      new_height_(new_height),
      old_height_(point_ ? point_->height : 0.0),
      repaint_(std::move(repaint)) {}

void EditPointHeightCommand::execute() {
    if (point_) point_->height = new_height_, note_point_height_change();
    if (repaint_) repaint_();
}

void EditPointHeightCommand::undo() {
    if (point_) point_->height = old_height_, note_point_height_change();
    if (repaint_) repaint_();
}

}  // namespace korvel
