/*
 * Turns clicked points into a structural line, and creates, deletes and picks such lines.
 * Finishing a line only builds the command; the scene changes when that command is executed. Both
 * commands remember what their last execute really changed, and undo reverses just that, then
 * clears the memory. Points are compared by object, except that a deletion also matches them by
 * name.
 */
#include "surface/structural_line_editing.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "surface/structural_line_points.h"

namespace korvel {

namespace {

// Two records are equal when these five fields agree, with the point lists matching in length and
// order.
bool same_record(const StructuralLine& a, const StructuralLine& b) {
    return a.type == b.type && a.base == b.base && a.generated == b.generated && a.upper == b.upper &&
           a.lower == b.lower;
}

void insert_all(std::unordered_set<const Point*>& set, const PointList& list) {
    for (const PointRef& p : list)
        if (p) set.insert(p.get());
}

}  // namespace

CreateStructuralLineCommand::CreateStructuralLineCommand(Scene& scene, ProjectState& project, StructuralLine line,
                                                         std::function<void()> repaint)
    : SceneCommand("Создать структурную линию", scene, &project, std::move(repaint)), line_(std::move(line)) {}

void CreateStructuralLineCommand::execute() {
    // Which generated points the list holds already: one pass over the list.
    std::unordered_set<const Point*> generated, present;
    generated.reserve(line_.generated.size());
    insert_all(generated, line_.generated);
    // `present` collects just those listed points that this line generated, so it stays small
    // however long the scene's list is.
    if (!generated.empty())
        for (const PointRef& p : scene_.points)
            if (generated.count(p.get())) present.insert(p.get());
    appended_.clear();
    for (const PointRef& p : line_.generated) {
        // A successful insert means the point was not in the list. It also marks the point as
        // present, so one repeated within `generated` is appended once.
        if (!p || !present.insert(p.get()).second) continue;
        scene_.points.push_back(p);
        appended_.push_back(p);
    }
    auto& lines = scene_.structural_lines;
    record_added_ =
        std::none_of(lines.begin(), lines.end(), [&](const StructuralLine& l) { return same_record(l, line_); });
    if (record_added_) lines.push_back(line_);
    project_->project_dirty = true;
    repaint();
}

void CreateStructuralLineCommand::undo() {
    auto& lines = scene_.structural_lines;
    if (record_added_) {
        // Execute put the record at the end, so the search from the back meets the latest equal
        // one first.
        auto it =
            std::find_if(lines.rbegin(), lines.rend(), [&](const StructuralLine& l) { return same_record(l, line_); });
        if (it != lines.rend()) lines.erase(std::next(it).base());
        record_added_ = false;
    }
    std::unordered_set<const Point*> added;
    insert_all(added, appended_);
    // Removal goes by object, so the points are found even if their positions have shifted.
    // `line_` still holds them for a redo.
    remove_points_by_identity(scene_.points, added);
    appended_.clear();
    project_->project_dirty = true;
    repaint();
}

DeleteStructuralLineCommand::DeleteStructuralLineCommand(Scene& scene, ProjectState& project, std::size_t position,
                                                         std::function<void()> repaint)
    : SceneCommand("Удалить структурную линию", scene, &project, std::move(repaint)), position_(position) {}

void DeleteStructuralLineCommand::execute() {
    removed_line_.reset();
    removed_points_.clear();
    auto& lines = scene_.structural_lines;
    if (position_ < lines.size()) {
        // The record is moved out before the erase and stays in the command. It keeps the
        // generated points referenced, which the raw pointers in `own` and the string views in
        // `names` depend on.
        removed_line_ = std::move(lines[position_]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(position_));
        const StructuralLine& line = *removed_line_;

        std::unordered_set<const Point*> own;
        std::unordered_set<std::string_view> names;
        own.reserve(line.generated.size());
        names.reserve(line.generated.size());
        for (const PointRef& p : line.generated) {
            if (!p) continue;
            own.insert(p.get());
            names.insert(p->name);
        }
        // Points still needed: those of the remaining lines and the deleted
        // line's own base points.
        std::unordered_set<const Point*> held;
        // Filled after the record has left the list, so the deleted line's own generated points
        // are not held on its account.
        insert_all(held, line.base);
        for (const StructuralLine& other : lines) {
            insert_all(held, other.base);
            insert_all(held, other.generated);
            insert_all(held, other.upper);
            insert_all(held, other.lower);
        }
        if (!own.empty())
            removed_points_ = remove_points_if(scene_.points, [&](const PointRef& p) {
                // Holding wins over both matches. If the line generated "SL_2_0_1", another point
                // of that name goes too, unless a remaining line or this line's base holds that
                // very object.
                return p && !held.count(p.get()) && (own.count(p.get()) || names.count(p->name));
            });
    }
    project_->project_dirty = true;
    repaint();
}

void DeleteStructuralLineCommand::undo() {
    if (removed_line_) {
        auto& lines = scene_.structural_lines;
        // If the list has become shorter than the old position, the record goes to the end.
        const std::size_t at = std::min(position_, lines.size());
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), *removed_line_);
        restore_removed_points(scene_.points, removed_points_);
    }
    removed_line_.reset();
    removed_points_.clear();
    project_->project_dirty = true;
    repaint();
}

FinishedStructuralLine finish_structural_line(Scene& scene, ProjectState& project, const PointList& clicked,
                                              std::function<void()> repaint) {
    FinishedStructuralLine out;
    if (clicked.size() < 2) return out;
    const double spacing = structural_line_spacing(project.survey_scale);
    // The number is one more than the current record count: with two records the names start with
    // "SL_3_". At scale 1000 the spacing is 2, so a segment 7 long gets points at 2, 4 and 6. A
    // base too short for any generated point is no error and still gives a command.
    StructuralLinePoints generated =
        generate_structural_line_points(clicked, scene.structural_lines.size() + 1, spacing);
    if (!generated.error.empty()) {
        out.error = generated.error;
        return out;
    }
    StructuralLine line;
    line.base = clicked;
    line.generated = std::move(generated.points);
    out.command = std::make_unique<CreateStructuralLineCommand>(scene, project, std::move(line), std::move(repaint));
    return out;
}

std::optional<std::size_t> find_nearest_structural_line_index(const std::vector<StructuralLine>& lines,
                                                              bool scene_has_points, const ScreenProjector& to_screen,
                                                              double x, double y, double tolerance) {
    if (lines.empty() || !scene_has_points || !to_screen) return std::nullopt;
    double best = std::numeric_limits<double>::infinity();
    std::optional<std::size_t> best_index;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PointList& base = lines[i].base;
        // Starts empty for each line, so no segment joins the end of one base to the start of the
        // next. A base of one point forms no segment and cannot be picked.
        std::optional<std::pair<double, double>> previous;
        for (const PointRef& p : base) {
            // One missing or unprojectable base point ends the whole search, even if a nearer line
            // was already found.
            if (!p) return std::nullopt;
            auto s = to_screen(*p);
            if (!s) return std::nullopt;
            if (previous) {
                const double d = distance_to_segment(x, y, previous->first, previous->second, s->first, s->second);
                // The strict comparison keeps the earlier line at equal distances.
                if (d < best) best = d, best_index = i;
            }
            previous = s;
        }
    }
    // The limit is applied once, to the overall minimum, and a distance equal to the tolerance
    // still counts.
    if (best_index && best <= tolerance) return best_index;
    return std::nullopt;
}

}  // namespace korvel
