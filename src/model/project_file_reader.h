#pragma once
// Reading a project file "{name}.json" back into a scene.
//
//   korvel::ProjectFileData data;
//   korvel::ProjectReadResult r = korvel::read_project_file(path, data);
//   if (r.status != korvel::ProjectReadResult::Status::NotJson)
//       korvel::apply_project_file_data(std::move(data), scene, project);   // also after a failure
//   if (!r.ok()) report(r.error);
//
// The file is read in one streaming pass, never as a tree of the whole text.
// Boundary points are matched to the point list by coordinates (within
// 0.001 m in north and east), triangle vertices and structural-line points
// by name (the first point with that name); symbol and area points are
// points of their own. Contour lines and grid nodes are taken as stored.
// Text that is not JSON (or a non-finite number) changes nothing; a value of
// the wrong kind stops the reading there, and what was read before it is
// kept (also in the optional `locked_edges`, pairs of point names). A
// failure inside one symbol or area kind ends that kind only.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/project_file_format.h"
#include "model/scene.h"

namespace korvel {

// The `settings` member: every key that was present.
struct ProjectSettingsPatch {
    std::optional<std::string> autosave_path;
    std::optional<int> autosave_interval;
    std::optional<int> cursor_size;
    std::optional<std::string> language;
};

struct ProjectFileData {
    ProjectState project;  // name, folder and the three properties
    Scene scene;
    ViewSettings view;
    std::optional<ProjectSettingsPatch> settings;  // present and non-empty
    std::vector<std::string> warnings;             // symbol or area kinds cut short

    // How far the reading got (what apply_project_file_data takes over).
    bool started = false;             // the point list is replaced
    bool info_read = false;           // project properties
    bool graphics_read = false;       // structural lines, symbols, areas, grid nodes
    bool replace_boundaries = false;  // `contours` was non-empty
    bool replace_triangles = false;   // `tin_triangles` was non-empty
    bool replace_contour_lines = false;
    bool view_read = false;
};

struct ProjectReadResult {
    enum class Status { Ok, NotJson, Failed };
    Status status = Status::Ok;
    std::string error;
    bool ok() const { return status == Status::Ok; }
};

// `file_folder` is the `folder` of a file without one (the folder the file
// was opened from).
ProjectReadResult read_project_file(const std::filesystem::path& path, ProjectFileData& data);
ProjectReadResult read_project_text(std::string_view text, const std::string& file_folder, ProjectFileData& data);
// From an open file, read `chunk_size` bytes at a time (0: the usual size);
// the result is the same for every chunk size. With the usual size, long
// triangle lists are read by several threads; a size of its own reads them
// one triangle at a time on this thread (tests compare the two).
ProjectReadResult read_project_stream(std::FILE* file, const std::string& file_folder, ProjectFileData& data,
                                      size_t chunk_size = 0);

// Puts what was read into the scene and the project state (the dirty flag
// is left alone); the locked edges become those of the file (none when it
// stores none) and the boundary log records are emptied.
void apply_project_file_data(ProjectFileData&& data, Scene& scene, ProjectState& project);

}  // namespace korvel
