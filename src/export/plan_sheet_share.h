#pragma once
// The plan shared out to the sheets it falls on, once for every page, so
// that a page walks only its own part: the TIN's edges (each once, chained
// into paths), the runs of contour segments, the points.
#include <cstdint>
#include <vector>

#include "export/plan_sheet.h"
#include "model/project_file_format.h"
#include "model/scene.h"
#include "surface/contour_labels.h"

namespace korvel::sheets {

// A run of consecutive segments of a contour line: vertices first..last.
struct Run {
    const Polyline* line;
    std::uint32_t first, last;
    bool thick;
};

struct SheetShare {
    std::vector<std::vector<std::vector<const Point*>>> tin_paths;  // per sheet, when the TIN is shown
    std::vector<std::vector<const Point*>> points;                  // per sheet, when the points are shown
    std::vector<std::vector<Run>> runs;                             // per sheet, when the contours are shown
};

// `smoothed[k]` are the lines of contour record k as drawn, `gapped` the
// same with the labels' gaps (drawn while the labels are shown).
SheetShare share_out(const Scene& scene, const ViewSettings& view, const PlanSheetLayout& layout,
                     const std::vector<std::vector<Polyline>>& smoothed, const GappedContours& gapped);

// The same in parts that need nothing of each other (the TIN and the points
// do not wait for the labels), filling their members of `share`. The TIN's
// paths of the sheets are chained on up to `threads` threads; each sheet's
// paths are the same whatever the number.
void share_tin(SheetShare& share, const Scene& scene, const ViewSettings& view, const PlanSheetLayout& layout,
               unsigned threads = 1);
void share_points(SheetShare& share, const Scene& scene, const ViewSettings& view, const PlanSheetLayout& layout);
void share_runs(SheetShare& share, const Scene& scene, const ViewSettings& view, const PlanSheetLayout& layout,
                const std::vector<std::vector<Polyline>>& smoothed, const GappedContours& gapped);

// The line with the vertices left out that lie within `tolerance` of the
// line through their neighbours kept (Douglas-Peucker).
Polyline simplified(const Polyline& line, double tolerance);

}  // namespace korvel::sheets
