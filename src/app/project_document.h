#pragma once
// Whole-project calls for tools outside the editor (the batch tool): import
// points from a file, open a project file and save it back exactly as the
// editor does.
//
//   korvel::ProjectDocument doc;
//   auto r = korvel::open_project_document("site.json", doc);        // r.ok()?
//   korvel::PointList pts;
//   std::string err = korvel::import_points_file("more.txt", pts);   // text or .dxf
//   korvel::append_points(doc, pts);
//   err = korvel::save_project_document(korvel::project_file_path(doc.project.project_folder,
//                                       doc.project.project_name), doc);   // timestamp from the clock
//
// The same document and timestamp always give the same bytes; a document
// saved by the editor and re-saved here with its timestamp is unchanged.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "model/project_file_format.h"
#include "model/project_file_reader.h"
#include "model/scene.h"

namespace korvel {

struct ProjectDocument {
    Scene scene;
    ProjectState project;
    ViewSettings view;
    ProjectSettings settings;  // the application settings stored with the project
};

// Reads the file as Open does (the settings member, when present, replaces
// those in `doc.settings` key by key; the project folder becomes the file's
// own folder, see opened_project_folder). Not JSON: `doc` is unchanged.
ProjectReadResult open_project_document(const std::filesystem::path& path, ProjectDocument& doc);

// The project folder after opening the file at `path`: the folder the file
// lies in (absolute), whatever its `folder` member says, so that a project
// copied or moved elsewhere is saved where it was opened. The name stays
// the stored one.
std::string opened_project_folder(const std::filesystem::path& path);

// Computes the contours when the TIN has none (as Save does), then writes
// the file atomically. An empty timestamp takes the local clock. Returns an
// empty string on success, else the error text.
std::string save_project_document(const std::filesystem::path& path, ProjectDocument& doc,
                                  const std::string& timestamp = {});

// Points from a text file, or from a DXF drawing when the name ends in
// ".dxf" (any case). Returns an empty string on success (points may still be
// none), else why the file could not be read; diagnostics of skipped lines
// go to `diagnostics`.
std::string import_points_file(const std::string& path, PointList& points, std::ostream& diagnostics);

// Appends points as the import command does (no history here).
void append_points(ProjectDocument& doc, const PointList& points);

}  // namespace korvel
