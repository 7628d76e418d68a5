/*
 * Reads a project file into a document, writes a document back, and adds points imported from text
 * or DXF files. Opening parses into a separate ProjectFileData and only then moves it into the
 * scene and project. Saving completes the contours first, then copies the document's parts into a
 * header for the writer.
 */
#include "app/project_document.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "model/dxf_points.h"
#include "model/point_import.h"
#include "model/project_file_writer.h"
#include "surface/elevation_contours.h"

namespace korvel {

ProjectReadResult open_project_document(const std::filesystem::path& path, ProjectDocument& doc) {
    ProjectFileData data;
    ProjectReadResult r = read_project_file(path, data);
    if (r.status == ProjectReadResult::Status::NotJson) return r;
    if (data.view_read) doc.view = data.view;
    if (data.settings) {
        const ProjectSettingsPatch& s = *data.settings;
        if (s.autosave_path) doc.settings.autosave_path = *s.autosave_path;
        if (s.autosave_interval) doc.settings.autosave_interval = *s.autosave_interval;
        if (s.cursor_size) doc.settings.cursor_size = *s.cursor_size;
        if (s.language) doc.settings.language = *s.language;
    }
    // Read before the move below, after which the contents of data can no longer be relied on.
    const bool started = data.started;
    apply_project_file_data(std::move(data), doc.scene, doc.project);
    if (started) doc.project.project_folder = opened_project_folder(path);
    return r;
}

std::string opened_project_folder(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) full = path;
    // Normalising works on the text alone and does not follow links: /a/b/../site.json gives the
    // folder /a.
    return full.lexically_normal().parent_path().string();
}

std::string save_project_document(const std::filesystem::path& path, ProjectDocument& doc,
                                  const std::string& timestamp) {
    ProjectFileHeader h;
    try {
        // A standard exception here ends the save before the file is written.
        ensure_contours_for_save(doc.scene, doc.project);
    } catch (const std::exception& e) {
        return e.what();
    }
    h.project = doc.project;
    h.view = doc.view;
    h.settings = doc.settings;
    h.timestamp = timestamp.empty() ? project_timestamp_now() : timestamp;
    return save_project_file(path, doc.scene, h);
}

std::string import_points_file(const std::string& path, PointList& points, std::ostream& diagnostics) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".dxf") {
        std::ostringstream dxf_diag;
        points = parse_points_from_dxf(path, dxf_diag);
        diagnostics << dxf_diag.str();
        const std::string d = dxf_diag.str();
        // Cuts the trailing line ends. For a text of nothing else find_last_not_of gives npos, and
        // npos + 1 wraps to 0, so the result is empty.
        return d.empty() ? std::string() : d.substr(0, d.find_last_not_of('\n') + 1);
    }
    std::string error;
    auto text = read_point_text_file(path, &error);
    if (!text) return path + ": " + error;
    points = parse_points_from_text(*text, diagnostics);
    return {};
}

void append_points(ProjectDocument& doc, const PointList& points) {
    doc.scene.points.insert(doc.scene.points.end(), points.begin(), points.end());
}

}  // namespace korvel
