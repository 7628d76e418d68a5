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
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "model/scene.h"
#include "model/scene_command.h"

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

protected:
    std::string class_name() const override { return "EdgeFlipCommand"; }

private:
    std::size_t i1_, i2_;
    TinTriangle new1_, new2_;
    LockedEdge old_edge_, new_edge_;
    std::optional<TinTriangle> old1_, old2_;
    std::vector<ElevationContour> old_contours_;
};

// Installs a new triangle list (the TIN outside one boundary); undo puts
// the previous list back. Both regenerate the contours.
class DeleteTINInContourCommand : public SceneCommand {
public:
    DeleteTINInContourCommand(Scene& scene, ProjectState& project, std::vector<TinTriangle> new_triangles_after_delete,
                              std::function<void()> repaint = {});
    void execute() override;
    void undo() override;

protected:
    std::string class_name() const override { return "DeleteTINInContourCommand"; }

private:
    std::vector<TinTriangle> new_triangles_;
    std::vector<TinTriangle> old_triangles_;
    std::vector<ElevationContour> old_contours_;
};

// Even-odd inside test of a world position against a closed ring of points,
// without margin; false for fewer than 3 points.
bool point_in_ring(double north, double east, const Boundary& polygon);

// The triangles whose centroid lies outside `boundary` (point_in_ring),
// in their order; every triangle equal to a removed one goes too.
std::vector<TinTriangle> triangles_outside_boundary(const std::vector<TinTriangle>& triangles,
                                                    const Boundary& boundary);

// The first boundary that contains the world position, if any.
std::optional<std::size_t> boundary_containing(const std::vector<Boundary>& boundaries, double north, double east);

}  // namespace korvel
