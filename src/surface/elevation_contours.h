#pragma once
// Elevation contours from a TIN: the generator, its Chaikin smoothing, the
// index-contour rule and the regeneration that TIN-changing operations run.
//
// Usage:
//   auto records = korvel::generate_elevation_contours(scene.tin_triangles, 0.5);  // thick not set
//   korvel::regenerate_elevation_contours(scene, project, korvel::ContourRegeneration::WithFallbacks);
//   bool thick = korvel::index_contour_rule(5.0, 2.5);
// Records come in the generator's order: levels by their first segment, then
// the levels that only touch the TIN at points (empty line lists).
#include <vector>

#include "model/contour_settings.h"
#include "model/save_contours.h"
#include "model/scene.h"

namespace korvel {

// One record per level touched by the triangles; `thick` stays false.
// Triangles with a missing corner or a coordinate that is not finite take no
// part. An empty list or a step that is not a positive number gives nothing.
std::vector<ElevationContour> generate_elevation_contours(const std::vector<TinTriangle>& triangles, double step);

// The generator's chains before smoothing, per level in the generator's
// order, with the level vertices (one entry per touching triangle).
struct ContourChains {
    double elevation = 0.0;
    std::vector<Polyline> chains;
    std::vector<EastNorth> level_vertices;
};
std::vector<ContourChains> trace_contour_chains(const std::vector<TinTriangle>& triangles, double step);

// Chaikin corner cutting with fixed ends: n positions become 2n per iteration.
// Fewer than 3 positions, or iterations <= 0: returned unchanged.
Polyline _chaikin_smooth(const Polyline& pts, int iterations = 2);

// Puts the level vertices that a chain ran through back into that chain's
// smoothed line: each distinct vertex at most once, between two consecutive
// smoothed positions next to the cut corner, onto the segment it projects
// strictly inside of at the smallest distance. `smoothed[i]` is the smoothed
// form of `chains[i]` (one Chaikin iteration).
void reinsert_level_vertices(std::vector<Polyline>& smoothed, const std::vector<Polyline>& chains,
                             const std::vector<EastNorth>& level_vertices);

// Rebuilds scene.elevation_contours from scene.tin_triangles (empty TIN: no
// contours) with the index flags set. False when the strict form left the
// contours as they were.
bool regenerate_elevation_contours(Scene& scene, const ProjectState& project, ContourRegeneration form);

// ensure_contours_for_save() with this engine's contour generation (what the
// editor and the batch tool do).
bool ensure_contours_for_save(Scene& scene, const ProjectState& project);

}  // namespace korvel
