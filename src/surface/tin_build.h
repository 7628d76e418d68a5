#pragma once
// The TIN build: the Delaunay check of all points, one constrained
// triangulation per boundary (ring and usable locked edges as segments, the
// triangles outside the segments removed, no added vertices), the
// concatenation over boundaries and the locked-edge pass.
//
// Usage:
//   korvel::TinBuildResult r = korvel::build_tin_surface(scene.points, scene.completed_contours,
//                                                        scene.locked_edges);
//   if (r.status == korvel::TinBuildResult::Status::Built) use r.triangles, r.area_count;
//   else if (r.status == ...NoTriangles) nothing lies inside the boundaries;
//   else r.error says why the build failed.
// Higher up, plan_build_tin (surface_actions.h) adds the checks and texts of
// the menu entry and makes the BuildTINCommand.
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/scene.h"

namespace korvel {

struct TinBuildResult {
    enum class Status { Built, NoTriangles, Failed };
    Status status = Status::Failed;
    std::vector<TinTriangle> triangles;  // scene points, each triangle in ascending list order
    std::size_t area_count = 0;          // boundaries of at least 3 points
    std::string error;                   // for Status::Failed
};

TinBuildResult build_tin_surface(const PointList& points, const std::vector<Boundary>& boundaries,
                                 const std::set<LockedEdge>& locked_edges);

// The library calls of the build, usable on their own (the benchmarks compare
// the build with them).

// Qhull's two-dimensional Delaunay triangulation ("d Qt Qbb Qc Qz") of the
// positions, fed relative to a local origin. Empty text on success, else the
// library's message; `triangle_count` receives the number of triangles.
std::string qhull_delaunay(const std::vector<EastNorth>& positions, std::size_t* triangle_count = nullptr);
// True when the positions are spread so widely in both directions that
// Qhull's triangulation of them cannot fail: at least a millimetre across,
// not thinner than a thousandth of their extent about any line, coordinates
// within a million kilometres and the extent at least a millionth of them.
// False leaves the verdict to Qhull (near-degenerate sets: few distinct
// positions, points on or near one line, huge offsets with tiny spreads).
bool qhull_delaunay_certain(const std::vector<EastNorth>& positions);
// The bare library call on an interleaved (x, y) array, nothing else done.
std::string qhull_delaunay_bare(std::vector<double>& xy, std::size_t* triangle_count = nullptr);

struct ConstrainedTriangulation {
    bool ok = false;
    std::string error;
    std::vector<std::array<std::uint32_t, 3>> triangles;  // indices into the vertex list
};
// Constrained Delaunay triangulation of distinct vertices and segments between
// them (exact predicates); the triangles reachable from outside without
// crossing a segment are removed. Fails where segments cross, since the
// triangulation would need a vertex of its own there.
ConstrainedTriangulation constrained_triangulation(
    const std::vector<EastNorth>& vertices, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& segments);
// The bare library work: insertion of the vertices and the segments; returns
// the number of finite faces.
std::size_t constrained_triangulation_bare(const std::vector<EastNorth>& vertices,
                                           const std::vector<std::pair<std::uint32_t, std::uint32_t>>& segments);

// The locked-edge pass over a finished triangle list (at most two sweeps):
// where a locked pair of names is not yet an edge, the first strictly convex
// pair of triangles whose other diagonal joins those names is flipped. With
// `area_of` (the boundary each triangle was built in), only two triangles of
// the same boundary are flipped together, so that no triangle straddles the
// side two boundaries share. Returns the number of flips.
std::size_t apply_locked_edges(std::vector<TinTriangle>& triangles, const PointList& points,
                               const std::set<LockedEdge>& locked_edges,
                               const std::vector<std::size_t>& area_of = {});

}  // namespace korvel
