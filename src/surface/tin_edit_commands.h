#pragma once
// The undoable corrections of a built TIN: flipping the shared edge of two
// triangles, and deleting the TIN inside a boundary.
//
// Usage:
//   history.execute_command(std::make_unique<korvel::EdgeFlipCommand>(
//       scene, project, i1, i2, TinTriangle{opp1, p1, opp2}, TinTriangle{opp1, opp2, p2}, p1, p2, opp1, opp2,
//       repaint));
//   auto kept = korvel::triangles_outside_boundary(scene.tin_triangles, boundary);
//   history.execute_command(std::make_unique<korvel::DeleteTINInContourCommand>(scene, project, kept, repaint));
//   // or, without a copy of the list:
//   korvel::DeleteTINInContourCommand::Removal removal{korvel::triangles_inside_boundary(scene.tin_triangles, boundary)};
//
// Both keep only what they changed: the flip its two triangles, the deletion
// the removed triangles with their positions. After a flip, its undo and its
// redo, only the contour levels through the two triangles are generated again
// (surface/contour_update.h); after a deletion, its undo and redo, those
// through the triangles taken out or put back. A listener set with set_tin_listener hears of
// every change of the triangle list; set_long_work lets a full contour
// regeneration run where the caller wants it (off the GUI thread).
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "model/scene.h"
#include "model/scene_command.h"
#include "surface/tin_change.h"

namespace korvel {

// Replaces the triangles at two positions and moves the lock from the
// removed edge to the created one. Undo puts the triangles back and moves
// the lock back: the created edge is unlocked and the removed one locked.
class EdgeFlipCommand : public SceneCommand {
public:
    EdgeFlipCommand(Scene& scene, ProjectState& project, std::size_t tri_index_1, std::size_t tri_index_2,
                    TinTriangle new_tri_1, TinTriangle new_tri_2, PointRef old_edge_p1, PointRef old_edge_p2,
                    PointRef new_edge_p1, PointRef new_edge_p2, std::function<void()> repaint = {});
    void execute() override;
    void undo() override;

    void set_tin_listener(TinChangeListener listener) { listener_ = std::move(listener); }
    void set_long_work(LongWork long_work) { long_work_ = std::move(long_work); }

    // Bytes this command holds beyond its own object.
    std::size_t held_bytes() const;

protected:
    std::string class_name() const override { return "EdgeFlipCommand"; }

private:
    std::size_t i1_, i2_;
    TinTriangle new1_, new2_;
    LockedEdge old_edge_, new_edge_;
    TinChangeListener listener_;
    LongWork long_work_;
    std::optional<TinTriangle> old1_, old2_;
    // Only when the settings were not numbers and the contours found were
    // not those of the TIN: what an undo puts back.
    std::optional<std::vector<ElevationContour>> old_contours_;
};

// Installs a new triangle list (the TIN outside one boundary); undo puts
// the previous list back. Both regenerate the contours (the levels through
// the triangles taken out or put back when the rest allows).
class DeleteTINInContourCommand : public SceneCommand {
public:
    DeleteTINInContourCommand(Scene& scene, ProjectState& project, std::vector<TinTriangle> new_triangles_after_delete,
                              std::function<void()> repaint = {});
    // The same for the current list without the triangles at `removed_at`
    // (triangles_inside_boundary), without a copy of the list.
    struct Removal {
        std::vector<std::size_t> removed_at;
    };
    DeleteTINInContourCommand(Scene& scene, ProjectState& project, Removal removal, std::function<void()> repaint = {});
    void execute() override;
    void undo() override;

    void set_tin_listener(TinChangeListener listener) { listener_ = std::move(listener); }
    void set_long_work(LongWork long_work) { long_work_ = std::move(long_work); }

    std::size_t held_bytes() const;

protected:
    std::string class_name() const override { return "DeleteTINInContourCommand"; }

private:
    TinChangeListener listener_;
    LongWork long_work_;
    // Before the first execute: the list to install. When it is the current
    // list with some triangles taken out, only those are kept afterwards
    // (`removed_at` ascending, `removed` the triangles); otherwise both
    // whole lists.
    std::vector<TinTriangle> new_triangles_;
    bool diffed_ = false, whole_ = false;
    std::vector<std::size_t> removed_at_;
    std::vector<TinTriangle> removed_;
    std::vector<TinTriangle> old_triangles_;
    std::optional<std::vector<ElevationContour>> old_contours_;
};

// Even-odd inside test of a world position against a closed ring of points,
// without margin; false for fewer than 3 points.
bool point_in_ring(double north, double east, const Boundary& polygon);

// The triangles whose centroid lies outside `boundary` (point_in_ring),
// in their order; every triangle equal to a removed one goes too.
std::vector<TinTriangle> triangles_outside_boundary(const std::vector<TinTriangle>& triangles,
                                                    const Boundary& boundary);

// The positions (ascending) of the triangles whose centroid lies inside
// `boundary`: those triangles_outside_boundary leaves out.
std::vector<std::size_t> triangles_inside_boundary(const std::vector<TinTriangle>& triangles, const Boundary& boundary);

// The first boundary that contains the world position, if any.
std::optional<std::size_t> boundary_containing(const std::vector<Boundary>& boundaries, double north, double east);

}  // namespace korvel
