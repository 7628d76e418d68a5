#include "surface/tin_edit_commands.h"

#include <unordered_set>

#include "surface/elevation_contours.h"

namespace korvel {

namespace {

LockedEdge edge_of(const PointRef& a, const PointRef& b) {
    return make_locked_edge(a ? a->name : std::string(), b ? b->name : std::string());
}

// Contours after a change of the TIN: the strict regeneration; when the
// project's interval or index step is not a number, the contours given in
// `restore` (an undo puts back what the change found), or else contours
// with the fall-back settings, so that the lines always match the TIN.
void regenerate_after_edit(Scene& scene, const ProjectState& project, const std::vector<ElevationContour>* restore) {
    try {
        if (regenerate_elevation_contours(scene, project, ContourRegeneration::Strict)) return;
        if (restore)
            scene.elevation_contours = *restore;
        else
            regenerate_elevation_contours(scene, project, ContourRegeneration::WithFallbacks);
    } catch (...) {
        // The TIN stands; the contours stay as far as they got.
    }
}

struct TriangleHash {
    std::size_t operator()(const TinTriangle& t) const {
        auto h = std::hash<const void*>();
        return h(t.a.get()) * 31 * 31 + h(t.b.get()) * 31 + h(t.c.get());
    }
};
struct TriangleEqual {
    bool operator()(const TinTriangle& x, const TinTriangle& y) const { return x.a == y.a && x.b == y.b && x.c == y.c; }
};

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

void EdgeFlipCommand::execute() {
    auto& tris = scene_.tin_triangles;
    if (tris.empty()) return;
    old1_.reset();
    old2_.reset();
    old_contours_ = scene_.elevation_contours;
    if (i1_ < tris.size()) old1_ = tris[i1_], tris[i1_] = new1_;
    if (i2_ < tris.size()) old2_ = tris[i2_], tris[i2_] = new2_;
    project_->project_dirty = true;
    regenerate_after_edit(scene_, *project_, nullptr);
    repaint();
    try {
        scene_.locked_edges.erase(old_edge_);
        scene_.locked_edges.insert(new_edge_);
    } catch (...) {
    }
}

void EdgeFlipCommand::undo() {
    auto& tris = scene_.tin_triangles;
    if (old1_ && i1_ < tris.size()) tris[i1_] = *old1_;
    if (old2_ && i2_ < tris.size()) tris[i2_] = *old2_;
    project_->project_dirty = true;
    regenerate_after_edit(scene_, *project_, &old_contours_);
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

DeleteTINInContourCommand::DeleteTINInContourCommand(Scene& scene, ProjectState& project,
                                                     std::vector<TinTriangle> new_triangles_after_delete,
                                                     std::function<void()> repaint)
    : SceneCommand("Удалить TIN в контуре", scene, &project, std::move(repaint)),
      new_triangles_(std::move(new_triangles_after_delete)) {}

void DeleteTINInContourCommand::execute() {
    old_triangles_ = scene_.tin_triangles;
    old_contours_ = scene_.elevation_contours;
    scene_.tin_triangles = new_triangles_;
    regenerate_after_edit(scene_, *project_, nullptr);
    project_->project_dirty = true;
    repaint();
}

void DeleteTINInContourCommand::undo() {
    scene_.tin_triangles = old_triangles_;
    regenerate_after_edit(scene_, *project_, &old_contours_);
    project_->project_dirty = true;
    repaint();
}

bool point_in_ring(double north, double east, const Boundary& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PointRef& a = polygon[i];
        const PointRef& b = polygon[j];
        if (!a || !b) return false;
        if ((a->north > north) != (b->north > north) &&
            east < (b->east - a->east) * (north - a->north) / (b->north - a->north) + a->east)
            inside = !inside;
    }
    return inside;
}

std::vector<TinTriangle> triangles_outside_boundary(const std::vector<TinTriangle>& triangles,
                                                    const Boundary& boundary) {
    std::unordered_set<TinTriangle, TriangleHash, TriangleEqual> removed;
    for (const TinTriangle& t : triangles) {
        if (!t.a || !t.b || !t.c) continue;
        const double e = (t.a->east + t.b->east + t.c->east) / 3.0;
        const double n = (t.a->north + t.b->north + t.c->north) / 3.0;
        if (point_in_ring(n, e, boundary)) removed.insert(t);
    }
    if (removed.empty()) return triangles;
    std::vector<TinTriangle> kept;
    kept.reserve(triangles.size() - std::min(triangles.size(), removed.size()));
    for (const TinTriangle& t : triangles)
        if (!removed.count(t)) kept.push_back(t);
    return kept;
}

std::optional<std::size_t> boundary_containing(const std::vector<Boundary>& boundaries, double north, double east) {
    for (std::size_t i = 0; i < boundaries.size(); ++i)
        if (point_in_ring(north, east, boundaries[i])) return i;
    return std::nullopt;
}

}  // namespace korvel
