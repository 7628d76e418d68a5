#pragma once
// What every writer of the plan takes besides the scene and the target path:
// the project texts, the View toggles (honoured by the PDF page) and the
// language of the writer's own messages.
//
//   korvel::ExportOptions o;
//   o.survey_scale = project.survey_scale;  // text, as typed
//   o.project_name = project.project_name;
//   std::string error = korvel::write_dxf(scene, o, "plan.dxf");   // empty: written
//
// Every writer streams into a temporary file beside the target and renames it
// over the target only when the whole file is written: a failed export leaves
// an older file as it was. A writer never writes a number that is not finite;
// it fails with its own message instead.
#include <string>

#include "model/language.h"
#include "model/project_file_format.h"
#include "model/scene.h"

namespace korvel {

struct ContourLabels;

struct ExportOptions {
    std::string survey_scale = "1000";
    std::string contour_height = "0.5";  // the interval gives the contour labels' decimals
    std::string thick_contour_step = "5";
    // The contour labels placed for this scene and these texts, when the
    // caller has them at hand; else the writer places them itself.
    const ContourLabels* contour_labels = nullptr;
    std::string project_name;
    ViewSettings view;      // the nine stored View toggles
    bool show_grid = true;  // the grid toggle (not stored in the project)
    Language language = Language::Russian;
};

// The options of a project: its texts, its View toggles and the language of
// the messages.
inline ExportOptions export_options_of(const ProjectState& project, const ViewSettings& view, Language language) {
    ExportOptions o;
    o.survey_scale = project.survey_scale;
    o.contour_height = project.contour_height;
    o.thick_contour_step = project.thick_contour_step;
    o.project_name = project.project_name;
    o.view = view;
    o.language = language;
    return o;
}

}  // namespace korvel
