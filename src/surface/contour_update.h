#pragma once
// Contours kept up to date by local TIN edits. A full regeneration remembers,
// with the scene, which triangles touch each level; when a few triangles are
// replaced, taken out or put back afterwards (an edge flip, a TIN deletion
// and their undo), only the levels through
// them are generated again, and the list equals what a full regeneration of
// the new TIN gives, record for record, in the same order.
//
//   korvel::regenerate_elevation_contours(scene, settings);          // full, remembers the levels
//   std::vector<korvel::TinTriangle> before = {scene.tin_triangles[i], scene.tin_triangles[j]};
//   scene.tin_triangles[i] = t1, scene.tin_triangles[j] = t2;
//   if (!korvel::update_contours_after_replacement(scene, settings, {i, j}, before))
//       korvel::regenerate_elevation_contours(scene, settings);
//
// What is remembered stands for one TIN (its point objects in order, with
// heights that no edit has moved since: point_height_changes()), one pair of
// settings and one contour list: when any of them changed since, the update
// declines and the caller regenerates in full. Points never move east or
// north in place.
#include <cstddef>
#include <memory>
#include <vector>

#include "model/scene.h"
#include "surface/elevation_contours.h"

namespace korvel {

// A full regeneration in two steps, so that the heavy one can run on another
// thread: `prepare_contours` only reads the scene (nothing may change it
// meanwhile), `install_contours` puts the result in.
struct PreparedContours {
    bool unchanged = false;  // the list already was that of this TIN and these settings
    std::vector<ElevationContour> records;
    std::shared_ptr<void> levels;
};
PreparedContours prepare_contours(const Scene& scene, const ContourSettings& settings);
void install_contours(Scene& scene, PreparedContours&& prepared);

// Full regeneration with the given settings (empty TIN: no contours), index
// flags set. Nothing is generated when the list is already that of this TIN
// and these settings.
void regenerate_elevation_contours(Scene& scene, const ContourSettings& settings);

// The triangles at `positions` were replaced; `before[k]` was at
// `positions[k]`. Regenerates only the levels through the old and new
// triangles when the remembered levels stand for the TIN before the change
// and the same settings, and the replacement keeps the set of corner points.
// False when it declined (nothing changed).
bool update_contours_after_replacement(Scene& scene, const ContourSettings& settings,
                                       const std::vector<std::size_t>& positions,
                                       const std::vector<TinTriangle>& before);

// The triangles that stood at `removed_at` (ascending, numbered as before)
// were taken out, `removed` holding them in that order; the others kept
// their order. Regenerates only the levels through the removed triangles
// when the remembered levels stand for the list before and the same
// settings, and the levels and tolerances of the remaining TIN are those of
// the list before (the height range and the extent stay). False when it
// declined (nothing changed).
bool update_contours_after_removal(Scene& scene, const ContourSettings& settings,
                                   const std::vector<std::size_t>& removed_at, const std::vector<TinTriangle>& removed);

// Triangles were put in at `inserted_at` (ascending, numbered as now) between
// the others, which kept their order: the same for the levels through them.
bool update_contours_after_insertion(Scene& scene, const ContourSettings& settings,
                                     const std::vector<std::size_t>& inserted_at);

// True when scene.elevation_contours is what a full regeneration of the
// current TIN with these settings gives, as far as the remembered levels
// vouch for it.
bool contours_are_current(const Scene& scene, const ContourSettings& settings);

// Bytes held by the remembered levels (for the memory measurements).
std::size_t remembered_contour_levels_bytes(const Scene& scene);

}  // namespace korvel
