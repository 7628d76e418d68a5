#include "app/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "model/file_replace.h"

namespace korvel {

namespace {

using ordered_json = nlohmann::ordered_json;

std::string shown(const ordered_json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

void take_bool(const ordered_json& object, const char* section, const char* key, bool& out,
               std::vector<std::string>& warnings) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return;
    }
    warnings.push_back(std::string(section) + "." + key + ": expected true or false, found " + shown(*it));
}

void take_text(const ordered_json& object, const char* section, const char* key, std::string& out,
               std::vector<std::string>& warnings) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_string()) {
        out = it->get<std::string>();
        return;
    }
    warnings.push_back(std::string(section) + "." + key + ": expected text, found " + shown(*it));
}

// An integer, also written as an integral real (10.0), within [lo, hi].
void take_int(const ordered_json& object, const char* section, const char* key, int lo, int hi, int& out,
              std::vector<std::string>& warnings) {
    auto it = object.find(key);
    if (it == object.end()) return;
    bool usable = false;
    long long value = 0;
    if (it->is_number_unsigned()) {
        auto v = it->get<unsigned long long>();
        usable = v <= static_cast<unsigned long long>(hi);
        value = usable ? static_cast<long long>(v) : 0;
    } else if (it->is_number_integer()) {
        value = it->get<long long>();
        usable = true;
    } else if (it->is_number_float()) {
        double v = it->get<double>();
        usable = v >= lo && v <= hi && v == static_cast<double>(static_cast<long long>(v));
        value = usable ? static_cast<long long>(v) : 0;
    }
    if (usable && value >= lo && value <= hi) {
        out = static_cast<int>(value);
        return;
    }
    warnings.push_back(std::string(section) + "." + key + ": expected a whole number from " + std::to_string(lo) +
                       " to " + std::to_string(hi) + ", found " + shown(*it));
}

}  // namespace

std::string settings_to_json(const AppSettings& s) {
    ordered_json doc;
    doc["application"]["dark_theme"] = s.dark_theme;
    auto& global = doc["global_settings"];
    global["autosave_path"] = s.autosave_path;
    global["autosave_interval"] = s.autosave_interval;
    global["cursor_size"] = s.cursor_size;
    global["language"] = s.language;
    return doc.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

SettingsReadReport read_settings_json(std::string_view text, AppSettings& s) {
    SettingsReadReport report;
    ordered_json doc;
    try {
        doc = ordered_json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        report.ok = false;
        report.error = e.what();
        return report;
    }
    if (!doc.is_object()) {
        report.ok = false;
        report.error = "the settings file does not hold a JSON object";
        return report;
    }
    if (auto app = doc.find("application"); app != doc.end()) {
        if (app->is_object())
            take_bool(*app, "application", "dark_theme", s.dark_theme, report.warnings);
        else
            report.warnings.push_back("application: expected an object, found " + shown(*app));
    }
    if (auto global = doc.find("global_settings"); global != doc.end()) {
        if (global->is_object()) {
            auto& g = *global;
            take_text(g, "global_settings", "autosave_path", s.autosave_path, report.warnings);
            take_int(g, "global_settings", "autosave_interval", kMinAutosaveInterval, kMaxAutosaveInterval,
                     s.autosave_interval, report.warnings);
            take_int(g, "global_settings", "cursor_size", kMinCursorSize, kMaxCursorSize, s.cursor_size,
                     report.warnings);
            take_text(g, "global_settings", "language", s.language, report.warnings);
        } else {
            report.warnings.push_back("global_settings: expected an object, found " + shown(*global));
        }
    }
    return report;
}

SettingsReadReport load_settings_file(const std::filesystem::path& path, AppSettings& s) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SettingsReadReport report;
        report.ok = false;
        report.error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return report;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        SettingsReadReport report;
        report.ok = false;
        report.error = "cannot read " + path.string();
        return report;
    }
    return read_settings_json(buffer.str(), s);
}

std::string save_settings_file(const std::filesystem::path& path, const AppSettings& s) {
    return write_file_replacing(path, settings_to_json(s));
}

std::string write_file_replacing(const std::filesystem::path& path, std::string_view text) {
    return write_file_replacing(
        path, [text](std::ostream& out) { out.write(text.data(), static_cast<std::streamsize>(text.size())); });
}

std::string write_file_replacing(const std::filesystem::path& path, const std::function<void(std::ostream&)>& produce) {
    return replace_file_from_stream(path, produce);
}

}  // namespace korvel
