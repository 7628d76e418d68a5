#pragma once
// The application settings file: five values kept across runs in a small
// JSON document. Reading takes every value that is present and of the right
// kind; a value of the wrong kind keeps its default and is reported (by its
// compact text, cut after 40 bytes), the other keys are still read. Values
// nested to any depth are read without recursion: a deep value where a
// setting is expected is one more wrong value.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/io/column_import.h"

namespace korvel {

inline constexpr const char* kSettingsFileName = "korvel_settings.json";

// Bounds a value read from the file must respect to be used: the autosave
// timer counts milliseconds in a signed 32-bit int, and the cross cursor is
// never smaller than a pixel nor larger than the settings dialog allows.
inline constexpr int kMinAutosaveInterval = 1;
inline constexpr int kMaxAutosaveInterval = 35791;  // minutes; x 60000 ms still fits an int
inline constexpr int kMinCursorSize = 1;
inline constexpr int kMaxCursorSize = 10000;

struct AppSettings {
    bool dark_theme = false;
    std::string autosave_path = "AutoSave";
    int autosave_interval = 10;  // minutes
    int cursor_size = 15;        // pixels
    std::string language = "Русский";
    // The last options of the import with a chosen column order; written
    // under `column_import` only once there are any.
    std::optional<ColumnImportOptions> column_import;
};

// The file's text: 4-space indentation, members in their fixed order,
// non-ASCII characters as they are.
std::string settings_to_json(const AppSettings& settings);

struct SettingsReadReport {
    bool ok = true;                     // false: the text is not a JSON object
    std::string error;                  // why, when !ok
    std::vector<std::string> warnings;  // one per value of the wrong kind
};

// Reads `text` into `settings`, leaving untouched every value that is missing
// or unusable.
SettingsReadReport read_settings_json(std::string_view text, AppSettings& settings);

// Reads the file at `path` (which must exist; a file that cannot be read is a
// failure) into `settings`.
SettingsReadReport load_settings_file(const std::filesystem::path& path, AppSettings& settings);

// Writes the whole file, replacing an old one only once the new text is
// complete on disk. Returns an empty string on success, else the error text.
std::string save_settings_file(const std::filesystem::path& path, const AppSettings& settings);

// Writes `text` to `path` through a temporary file in the same folder that is
// renamed over the target. Returns an empty string on success, else the error.
std::string write_file_replacing(const std::filesystem::path& path, std::string_view text);
// The same with the text produced into a stream; an exception thrown by
// `produce` fails the write with its message and leaves the target untouched.
std::string write_file_replacing(const std::filesystem::path& path, const std::function<void(std::ostream&)>& produce);

}  // namespace korvel
