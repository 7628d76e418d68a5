#pragma once
// The autosave file "{name}.js$": the open project's properties, its points
// and the application settings, written at every autosave and never read back.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/point.h"

namespace korvel {

inline constexpr const char* kAutosaveExtension = ".js$";

struct AutosaveSettings {
    std::string autosave_path;
    int autosave_interval = 10;
    int cursor_size = 15;
    std::string language;
};

struct AutosaveContent {
    std::string name, folder, survey_scale, contour_height, thick_contour_step;
    const PointList* points = nullptr;  // may be null: no points
    AutosaveSettings settings;
    std::string created;  // local time stamp, see iso_local_timestamp
};

// Local date and time as YYYY-MM-DDTHH:MM:SS.ffffff; the fraction is left out
// when the microseconds are 0.
std::string iso_local_timestamp(std::chrono::system_clock::time_point when);

// A project name can become a file name in a chosen folder only when it holds
// no path separator ('/' or '\\'), no NUL, and is not "." or "..". Returns an
// empty string when it can, else why not.
std::string file_name_problem(std::string_view project_name);

// The document's text: 4-space indentation, members in their fixed order,
// non-ASCII characters as they are, reals in their shortest round-trip form.
std::string autosave_to_json(const AutosaveContent& content);

// Creates `folder` with its missing parents and writes "{name}.js$" in it,
// replacing the previous autosave only when the new one is complete. Returns
// an empty string on success, else the error text; a name that is not a plain
// file name writes nothing.
std::string write_autosave(const std::filesystem::path& folder, const AutosaveContent& content);

// The file that write_autosave writes for `name` in `folder`.
std::filesystem::path autosave_file_path(const std::filesystem::path& folder, std::string_view name);

}  // namespace korvel
