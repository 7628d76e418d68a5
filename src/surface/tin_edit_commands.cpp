#include "surface/tin_edit_commands.h"

#include <algorithm>
#include <initializer_list>

#include "surface/contour_update.h"
#include "surface/elevation_contours.h"

namespace korvel {

namespace {

LockedEdge edge_of(const PointRef& a, const PointRef& b) {
    return make_locked_edge(a ? a->name : std::string(), b ? b->name : std::string());
}

// The settings a regeneration after a TIN edit uses: the strict form; when
// the interval or the index step is not a number, the fall-backs, so that
// the lines always match the TIN. False in that second case.
bool edit_settings(const ProjectState& project, ContourSettings& out) {
    if (read_contour_settings(project, ContourRegeneration::Strict, out)) return true;
    read_contour_settings(project, ContourRegeneration::WithFallbacks, out);
    return false;
}

// Contours after a change of the TIN. With settings that are not numbers, an
// undo puts back the contours in `restore` when it has them. A replacement of
// a few triangles, a removal (the triangles taken out in `removed`) and an
// insertion regenerate only the levels through them; anything else
// regenerates in full, through `long_work` when given (the regeneration only
// reads the scene; the result is put in afterwards).
void regenerate_after_edit(Scene& scene, const ProjectState& project, const TinChange& change,
                           const std::optional<std::vector<ElevationContour>>* restore, const LongWork& long_work,
                           const std::vector<TinTriangle>* removed = nullptr) {
    try {
        ContourSettings settings;
        if (!edit_settings(project, settings) && restore && *restore) {
            scene.elevation_contours = **restore;
            return;
        }
        if (scene.tin_triangles.empty()) {
            regenerate_elevation_contours(scene, settings);
            return;
        }
        if (change.kind == TinChange::Kind::Replaced &&
            update_contours_after_replacement(scene, settings, change.positions, change.before))
            return;
        if (change.kind == TinChange::Kind::Removed && removed &&
            update_contours_after_removal(scene, settings, change.positions, *removed))
            return;
        if (change.kind == TinChange::Kind::Inserted && update_contours_after_insertion(scene, settings, change.positions))
            return;
        PreparedContours prepared;
        auto job = [&] { prepared = prepare_contours(scene, settings); };
        if (long_work)
            long_work(job);
        else
            job();
        install_contours(scene, std::move(prepared));
    } catch (...) {
        // The TIN stands; the contours stay as far as they got.
    }
}

// What an undo with settings that are not numbers puts back: nothing when the
// contours are those of the TIN with the fall-backs (a regeneration gives
// them again), else a copy of them.
std::optional<std::vector<ElevationContour>> contours_to_restore(const Scene& scene, const ProjectState& project) {
    ContourSettings settings;
    if (edit_settings(project, settings) || contours_are_current(scene, settings)) return std::nullopt;
    return scene.elevation_contours;
}

bool same_triangle(const TinTriangle& x, const TinTriangle& y) { return x.a == y.a && x.b == y.b && x.c == y.c; }

std::size_t bytes_of(const std::vector<TinTriangle>& v) { return v.capacity() * sizeof(TinTriangle); }
std::size_t bytes_of(const std::optional<std::vector<ElevationContour>>& c) {
    if (!c) return 0;
    std::size_t bytes = c->capacity() * sizeof(ElevationContour);
    for (const ElevationContour& rec : *c) {
        bytes += rec.polylines.capacity() * sizeof(Polyline);
        for (const Polyline& line : rec.polylines) bytes += line.capacity() * sizeof(EastNorth);
    }
    return bytes;
}

void notify(const TinChangeListener& listener, const TinChange& change) {
    if (listener) listener(change);
}

}  // namespace

EdgeFlipCommand::EdgeFlipCommand(Scene& scene, ProjectState& project, std::size_t tri_index_1, std::size_t tri_index_2,
                                 TinTriangle new_tri_1, TinTriangle new_tri_2, PointRef old_edge_p1,
                                 PointRef old_edge_p2, PointRef new_edge_p1, PointRef new_edge_p2,
                                 std::function<void()> repaint)
    : SceneCommand("Изменить ребро", scene, &project, std::move(repaint)),
      i1_(tri_index_1),
      i2_(tri_index_2),
      new1_(std::move(new_tri_1)),
      new2_(std::move(new_tri_2)),
      old_edge_(edge_of(old_edge_p1, old_edge_p2)),
      new_edge_(edge_of(new_edge_p1, new_edge_p2)) {}

namespace {

// The positions about to be written, each once, with what they hold now.
TinChange replacement_of(const std::vector<TinTriangle>& tris, std::initializer_list<std::pair<bool, std::size_t>> at) {
    TinChange change;
    change.kind = TinChange::Kind::Replaced;
    for (const auto& [write, p] : at) {
        if (!write || p >= tris.size()) continue;
        if (std::find(change.positions.begin(), change.positions.end(), p) != change.positions.end()) continue;
        change.positions.push_back(p);
        change.before.push_back(tris[p]);
    }
    return change;
}

}  // namespace

void EdgeFlipCommand::execute() {
    auto& tris = scene_.tin_triangles;
    if (tris.empty()) return;
    old_contours_ = contours_to_restore(scene_, *project_);
    const TinChange change = replacement_of(tris, {{true, i1_}, {true, i2_}});
    old1_.reset();
    old2_.reset();
    if (i1_ < tris.size()) old1_ = tris[i1_], tris[i1_] = new1_;
    if (i2_ < tris.size()) old2_ = tris[i2_], tris[i2_] = new2_;
    project_->project_dirty = true;
    notify(listener_, change);
    regenerate_after_edit(scene_, *project_, change, nullptr, long_work_);
    repaint();
    try {
        scene_.locked_edges.erase(old_edge_);
        scene_.locked_edges.insert(new_edge_);
    } catch (...) {
    }
}

void EdgeFlipCommand::undo() {
    auto& tris = scene_.tin_triangles;
    const TinChange change =
        replacement_of(tris, {{old1_ && i1_ < tris.size(), i1_}, {old2_ && i2_ < tris.size(), i2_}});
    if (old1_ && i1_ < tris.size()) tris[i1_] = *old1_;
    if (old2_ && i2_ < tris.size()) tris[i2_] = *old2_;
    project_->project_dirty = true;
    notify(listener_, change);
    regenerate_after_edit(scene_, *project_, change, &old_contours_, long_work_);
    repaint();
    // The lock moves back to the edge the flip removed: after a flip and its
    // undo that edge is locked, whether or not it was before, so a rebuild
    // keeps the diagonal the operator returned to.
    try {
        scene_.locked_edges.erase(new_edge_);
        scene_.locked_edges.insert(old_edge_);
    } catch (...) {
    }
}

std::size_t EdgeFlipCommand::held_bytes() const {
    return bytes_of(old_contours_) + old_edge_.first.capacity() + old_edge_.second.capacity() +
           new_edge_.first.capacity() + new_edge_.second.capacity();
}

DeleteTINInContourCommand::DeleteTINInContourCommand(Scene& scene, ProjectState& project,
                                                     std::vector<TinTriangle> new_triangles_after_delete,
                                                     std::function<void()> repaint)
    : SceneCommand("Удалить TIN в контуре", scene, &project, std::move(repaint)),
      new_triangles_(std::move(new_triangles_after_delete)) {}

DeleteTINInContourCommand::DeleteTINInContourCommand(Scene& scene, ProjectState& project, Removal removal,
                                                     std::function<void()> repaint)
    : SceneCommand("Удалить TIN в контуре", scene, &project, std::move(repaint)) {
    const auto& tris = scene_.tin_triangles;
    std::vector<std::size_t>& at = removal.removed_at;
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    while (!at.empty() && at.back() >= tris.size()) at.pop_back();
    diffed_ = true;
    removed_at_ = std::move(at);
    removed_.reserve(removed_at_.size());
    for (std::size_t i : removed_at_) removed_.push_back(tris[i]);
}

void DeleteTINInContourCommand::execute() {
    auto& tris = scene_.tin_triangles;
    old_contours_ = contours_to_restore(scene_, *project_);
    if (!diffed_ && !whole_) {
        // The list to install is normally the current one with some
        // triangles taken out: then only those are kept.
        std::vector<std::size_t> at;
        std::size_t j = 0;
        for (std::size_t i = 0; i < tris.size(); ++i) {
            if (j < new_triangles_.size() && same_triangle(tris[i], new_triangles_[j]))
                ++j;
            else
                at.push_back(i);
        }
        if (j == new_triangles_.size()) {
            diffed_ = true;
            removed_at_ = std::move(at);
            removed_.reserve(removed_at_.size());
            for (std::size_t i : removed_at_) removed_.push_back(tris[i]);
            std::vector<TinTriangle>().swap(new_triangles_);
        } else {
            whole_ = true;
        }
    }
    TinChange change;
    if (diffed_) {
        change.kind = TinChange::Kind::Removed;
        std::size_t out = 0, r = 0;
        for (std::size_t i = 0; i < tris.size(); ++i) {
            if (r < removed_at_.size() && removed_at_[r] == i) {
                ++r;
                change.positions.push_back(i);
                continue;
            }
            if (out != i) tris[out] = std::move(tris[i]);
            ++out;
        }
        tris.resize(out);
    } else {
        old_triangles_ = tris;
        tris = new_triangles_;
    }
    notify(listener_, change);
    regenerate_after_edit(scene_, *project_, change, nullptr, long_work_, &removed_);
    project_->project_dirty = true;
    repaint();
}

void DeleteTINInContourCommand::undo() {
    auto& tris = scene_.tin_triangles;
    TinChange change;
    if (diffed_) {
        change.kind = TinChange::Kind::Inserted;
        std::vector<TinTriangle> back;
        back.reserve(tris.size() + removed_.size());
        std::size_t k = 0, r = 0;
        while (k < tris.size() || r < removed_.size()) {
            if (r < removed_.size() && removed_at_[r] <= back.size()) {
                change.positions.push_back(back.size());
                back.push_back(removed_[r++]);
            } else if (k < tris.size()) {
                back.push_back(std::move(tris[k++]));
            } else {
                change.positions.push_back(back.size());
                back.push_back(removed_[r++]);
            }
        }
        tris = std::move(back);
    } else {
        tris = old_triangles_;
    }
    notify(listener_, change);
    regenerate_after_edit(scene_, *project_, change, &old_contours_, long_work_);
    project_->project_dirty = true;
    repaint();
}

std::size_t DeleteTINInContourCommand::held_bytes() const {
    return bytes_of(new_triangles_) + bytes_of(removed_) + bytes_of(old_triangles_) +
           removed_at_.capacity() * sizeof(std::size_t) + bytes_of(old_contours_);
}

}  // namespace korvel
