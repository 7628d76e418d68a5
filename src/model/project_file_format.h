#pragma once
// What a project file holds besides the scene: the View toggles and the
// application settings at the time of saving, plus the fixed texts of the
// format. Shared by the project file writer and reader.
//
//   korvel::ViewSettings view;  // the defaults of a file without view_settings
//   view.show_point_heights = true;
//   korvel::ProjectSettings settings{"AutoSave", 10, 15, "English"};
#include <string>

namespace korvel {

inline constexpr const char* kProjectFileExtension = ".json";
inline constexpr const char* kProjectFileVersion = "1.0";
// The name a project read from a file without `project_info` gets.
inline constexpr const char* kUnnamedProjectName = "Безымянный проект";
// Two points of a boundary and of the point list are the same point when
// both their north and east differ by less than this (metres).
inline constexpr double kBoundaryMatchTolerance = 0.001;

// The nine View-menu toggles (the grid toggle is not stored).
struct ViewSettings {
    bool show_points = true;
    bool show_point_names = true;
    bool show_point_heights = false;
    bool show_point_descriptions = false;
    bool show_structure_lines = true;
    bool show_surface_contours = true;
    bool show_tin_surface = true;
    bool show_contours = true;
    bool show_symbols = true;
    // The contour labels: stored only when switched off, so files written
    // without them keep their bytes.
    bool show_contour_labels = true;
    bool operator==(const ViewSettings&) const = default;
};
inline constexpr const char* kContourLabelsKey = "show_contour_labels";

// The toggles' keys in the file, in the order they are written.
struct ViewSettingsKey {
    const char* key;
    bool ViewSettings::*flag;
};
inline constexpr ViewSettingsKey kViewSettingsKeys[] = {
    {"show_points", &ViewSettings::show_points},
    {"show_point_names", &ViewSettings::show_point_names},
    {"show_point_heights", &ViewSettings::show_point_heights},
    {"show_point_descriptions", &ViewSettings::show_point_descriptions},
    {"show_structure_lines", &ViewSettings::show_structure_lines},
    {"show_surface_contours", &ViewSettings::show_surface_contours},
    {"show_tin_surface", &ViewSettings::show_tin_surface},
    {"show_contours", &ViewSettings::show_contours},
    {"show_symbols", &ViewSettings::show_symbols},
};

// The application settings stored in every project file.
struct ProjectSettings {
    std::string autosave_path = "AutoSave";
    int autosave_interval = 10;  // minutes
    int cursor_size = 15;        // pixels
    std::string language = "Русский";
    bool operator==(const ProjectSettings&) const = default;
};

}  // namespace korvel
