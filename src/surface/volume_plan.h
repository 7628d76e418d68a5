#pragma once
// What "Volume against a level" decides and tells the user, without any
// widget: the editor's dialog and `korvel-batch volume` show the same texts.
//
// Usage:
//   auto plan = korvel::plan_volume(scene, "125,5", 2);   // boundary 2, counted from 1
//   if (!plan.ready) { show(plan.message); return; }
//   print(korvel::volume_report_lines(plan.figures));
#include <cstddef>
#include <optional>
#include <string>

#include "model/scene.h"
#include "surface/surface_actions.h"
#include "surface/tin_volume.h"

namespace korvel {

struct VolumePlan {
    bool ready = false;
    UserMessage message;  // the warning when not ready
    double level = 0.0;
    VolumeFigures figures;
};

// The figures of the TIN against the level typed as `level_text`, over the
// whole TIN or, with `boundary_number` (from 1), over the triangles of that
// boundary of `scene.completed_contours`.
VolumePlan plan_volume(const Scene& scene, const std::string& level_text,
                       std::optional<std::size_t> boundary_number = std::nullopt);

UserMessage volume_no_tin_message();
UserMessage volume_bad_level_message();
UserMessage volume_bad_boundary_message(std::size_t number, std::size_t count);

}  // namespace korvel
