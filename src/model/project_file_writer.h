#pragma once
// Writing the project file "{name}.json".
//
//   korvel::ProjectFileHeader header{project, view, settings, korvel::project_timestamp_now()};
//   std::string error = korvel::save_project_file(korvel::project_file_path(folder, name), scene, header);
//   if (!error.empty()) report(error);
//
// The text is streamed to a temporary file in the target's folder that is
// renamed over the target only once complete, so a failed save leaves the
// previous file as it was. The same scene and header always give the same
// bytes. Contours are not computed here: see ensure_contours_for_save().
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/project_file_format.h"
#include "model/scene.h"

namespace korvel {

struct ProjectFileHeader {
    ProjectState project;  // name, folder and the three properties as text
    ViewSettings view;
    ProjectSettings settings;
    std::string timestamp;  // created_date and modified_date
};

// Local date and time as "%Y-%m-%d %H:%M:%S".
std::string project_timestamp(std::chrono::system_clock::time_point when);
std::string project_timestamp_now();

// Why a project name cannot be the file name "{name}.json" inside its
// folder (empty, a path separator, NUL, or a "." / ".." component); empty
// when it can.
std::string project_file_name_problem(std::string_view project_name);

// folder / "{name}.json" (the name's UTF-8 bytes taken as they are).
std::filesystem::path project_file_path(const std::string& folder, const std::string& project_name);

// The whole document as text (small projects and tests).
std::string project_to_json(const Scene& scene, const ProjectFileHeader& header);

// Streams the document to an open file; throws std::runtime_error on a
// write failure or a value that is not a finite number.
void write_project_json(std::FILE* file, const Scene& scene, const ProjectFileHeader& header);

// Writes the file at `path` through a temporary file in the same folder.
// Returns an empty string on success, else the error text; on failure the
// file that was at `path` is untouched and no temporary file is left.
std::string save_project_file(const std::filesystem::path& path, const Scene& scene, const ProjectFileHeader& header);

}  // namespace korvel
