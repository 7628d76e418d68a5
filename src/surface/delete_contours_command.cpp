/*
 * Takes the chosen boundaries out of the scene together with their log records and the triangles
 * inside them, and puts everything back on undo. execute copies four scene lists into the old_
 * members before it edits them in place; undo assigns those copies back, so it has meaning only
 * after an execute. Boundaries are matched by equality, log records by their sorted point names
 * and triangles by their centroid. Both directions end with a repaint.
 */
#include "surface/delete_contours_command.h"

#include <algorithm>

#include "surface/elevation_contours.h"
#include "surface/surface_geometry.h"

namespace korvel {

namespace {

// Sorting makes the comparison independent of where the ring starts and which way it runs: B, A, C
// gives A, B, C. Repeated names are kept, and a null point counts as an empty name.
std::vector<std::string> sorted_names(const Boundary& b) {
    std::vector<std::string> names;
    for (const PointRef& p : b) names.push_back(p ? p->name : std::string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

DeleteSelectedContoursCommand::DeleteSelectedContoursCommand(Scene& scene, ProjectState& project,
                                                             std::vector<Boundary> boundaries,
                                                             std::function<void()> repaint)
    : SceneCommand("Удалить " + std::to_string(boundaries.size()) + " контур(ов)", scene, &project, std::move(repaint)),
      boundaries_(std::move(boundaries)) {}

void DeleteSelectedContoursCommand::execute() {
    // The copies must precede the first erase. A redo takes them afresh, so the next undo returns
    // to the state just before that redo.
    old_boundaries_ = scene_.completed_contours;
    old_log_ = scene_.surface_contours;
    old_triangles_ = scene_.tin_triangles;
    old_contours_ = scene_.elevation_contours;

    for (const Boundary& b : boundaries_) {
        auto& list = scene_.completed_contours;
        auto it = std::find(list.begin(), list.end(), b);
        // One copy goes per requested boundary; a boundary that is no longer in the scene is
        // skipped.
        if (it != list.end()) list.erase(it);
    }
    std::vector<std::vector<std::string>> deleted;
    for (const Boundary& b : boundaries_) deleted.push_back(sorted_names(b));
    auto& log = scene_.surface_contours;
    log.erase(std::remove_if(log.begin(), log.end(),
                             [&](const BoundaryLogRecord& r) {
                                 std::vector<std::string> names = r.points;
                                 std::sort(names.begin(), names.end());
                                 return std::find(deleted.begin(), deleted.end(), names) != deleted.end();
                             }),
              log.end());

    if (!old_triangles_.empty()) {
        try {
            std::vector<RingInsideTester> rings;
            // The testers are built once, before the sweep, and reused for every triangle.
            for (const Boundary& b : boundaries_) rings.emplace_back(b);
            auto& tris = scene_.tin_triangles;
            tris.erase(std::remove_if(tris.begin(), tris.end(),
                                      [&](const TinTriangle& t) {
                                          // Without all three corners there is no centroid, so the
                                          // triangle stays.
                                          if (!t.a || !t.b || !t.c) return false;
                                          // Corners (0,0), (3,0), (0,3) give (1,1). A triangle
                                          // crossing the boundary is kept or removed whole.
                                          const double e = (t.a->east + t.b->east + t.c->east) / 3.0;
                                          const double n = (t.a->north + t.b->north + t.c->north) / 3.0;
                                          for (const RingInsideTester& r : rings)
                                              if (r.contains(e, n)) return true;
                                          return false;
                                      }),
                       tris.end());
            if (!tris.empty())
                regenerate_elevation_contours(scene_, *project_, ContourRegeneration::WithFallbacks);
            else
                scene_.elevation_contours.clear();
        } catch (...) {
            // The boundaries stay deleted; whatever of the TIN step was done stands.
        }
    }
    repaint();
}

void DeleteSelectedContoursCommand::undo() {
    scene_.completed_contours = old_boundaries_;
    scene_.surface_contours = old_log_;
    scene_.tin_triangles = old_triangles_;
    scene_.elevation_contours = old_contours_;
    repaint();
}

}  // namespace korvel
