/*
 * Loads, saves and summarises the project a batch command works on, and keeps the error text of a
 * failed command. The history reports failures only as trace lines, so the constructor hooks the
 * trace and stores the text in `last_error` for the caller. Load and save print their own errors
 * and return false, leaving the exit status to the caller.
 */
#include "batch/batch_project.h"

#include <ostream>
#include <sstream>

#include "model/project_file_writer.h"

namespace korvel::batch {

BatchProject::BatchProject() {
    // The hook captures `this`, so a BatchProject must stay where it was constructed: a copy's
    // hook would still write to the first object.
    history.trace = [this](const std::string& line) {
        static const std::string tag = "[EXEC][ERR] ";
        if (line.rfind(tag, 0) != 0) return;
        // "[EXEC][ERR] {name}: {error}"; the command name holds no ": ".
        auto sep = line.find(": ", tag.size());
        // Cuts at the first separator after the tag, so an error with its own colon stays whole:
        // `[EXEC][ERR] Load: row 3: bad` gives `row 3: bad`.
        last_error = sep == std::string::npos ? line.substr(tag.size()) : line.substr(sep + 2);
    };
}

bool load_batch_project(const std::string& path, BatchProject& p, Language lang, std::ostream& err) {
    ProjectReadResult r = open_project_document(path, p.doc);
    if (!r.ok()) {
        err << Tr3{"Не удалось загрузить проект:\n", "Failed to load project:\n", "無法加載項目：\n"}.in(lang)
            << r.error << "\n";
        return false;
    }
    return true;
}

bool save_batch_project(BatchProject& p, const std::filesystem::path& target, Language lang, std::ostream& err) {
    const Tr3 failed{"Не удалось сохранить проект:\n", "Failed to save project:\n", "無法保存項目：\n"};
    // The name is checked first, so a name that is refused leaves the target untouched.
    std::string error = project_file_name_problem(p.project().project_name);
    if (error.empty()) error = save_project_document(target, p.doc);
    if (!error.empty()) {
        err << failed.in(lang) << error << "\n";
        return false;
    }
    p.project().project_dirty = false;
    return true;
}

std::string project_info_text(const Scene& s, const ProjectState& project) {
    size_t ordinary = 0, index = 0;
    // Counts polylines, not records: one thick contour in three pieces adds 3 to `index` but 1 to
    // contour_records.
    for (const ElevationContour& c : s.elevation_contours) (c.thick ? index : ordinary) += c.polylines.size();
    std::ostringstream o;
    o << "name: " << project.project_name << "\n"
      << "folder: " << project.project_folder << "\n"
      << "survey_scale: " << project.survey_scale << "\n"
      << "contour_height: " << project.contour_height << "\n"
      << "thick_contour_step: " << project.thick_contour_step << "\n"
      << "points: " << s.points.size() << "\n"
      << "boundaries: " << s.completed_contours.size() << "\n"
      << "triangles: " << s.tin_triangles.size() << "\n"
      << "contour_records: " << s.elevation_contours.size() << "\n"
      << "contour_lines: " << ordinary << "\n"
      << "index_contour_lines: " << index << "\n"
      << "structural_lines: " << s.structural_lines.size() << "\n"
      << "cliffs: " << s.cliff_symbols.size() << "\n"
      << "rocks: " << s.rock_symbols.size() << "\n"
      << "slopes: " << s.slope_symbols.size() << "\n"
      << "fortified_slopes: " << s.slope_fortified_symbols.size() << "\n"
      << "forest_areas: " << s.forest_areas.size() << "\n"
      << "grass_areas: " << s.grass_areas.size() << "\n"
      << "bush_areas: " << s.bush_areas.size() << "\n"
      << "lawn_areas: " << s.lawn_areas.size() << "\n"
      << "stone_areas: " << s.stone_areas.size() << "\n"
      << "grid_nodes: " << s.grid_nodes.size() << "\n";
    return o.str();
}

bool progress_is_large(const Scene& scene) { return scene.points.size() >= 200000; }

}  // namespace korvel::batch
