#pragma once
// The plan sheets as one PDF, a page per sheet: on each, the plan at exactly
// 1:S inside its window (the layers the View toggles show, the contours
// smoothed as in the DXF drawing, index contours wider and labelled), the
// frame, the coordinate grid crosses every 10 cm with the grid lines'
// coordinates outside the frame, a scale bar, an arrow to grid north and the
// title block. Point and contour labels are h = 1.6 mm high on the paper
// and placed as in the DXF drawing. Written atomically.
//
//   korvel::PlanSheetOptions sheets;
//   sheets.scale = 500;
//   std::string error = korvel::write_plan_sheets(scene, options, sheets, "plan.pdf");  // empty: written
#include <filesystem>
#include <string>

#include "export/export_options.h"
#include "export/plan_sheet.h"
#include "model/scene.h"

namespace korvel {

std::string write_plan_sheets(const Scene& scene, const ExportOptions& options, const PlanSheetOptions& sheets,
                              const std::filesystem::path& path);

}  // namespace korvel
