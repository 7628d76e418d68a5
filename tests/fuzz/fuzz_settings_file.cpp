// The settings file: any bytes give settings within their bounds (all the
// defaults when the text is not a JSON object), warnings of bounded length
// in UTF-8, the same result through a file, settings that write and read
// back unchanged, and, for documents shallow enough to build as a tree,
// the same values and warnings as a reading of that tree.
#include <nlohmann/json.hpp>

#include "app/settings_file.h"
#include "fuzz_support.h"
#include "model/io/text_decoding.h"

namespace {

using korvel::AppSettings;
using ordered_json = nlohmann::ordered_json;

// Compares these five fields and no others, so a field added to AppSettings goes unchecked by the
// whole target until it is compared here too.
bool same(const AppSettings& a, const AppSettings& b) {
    return a.dark_theme == b.dark_theme && a.autosave_path == b.autosave_path &&
           a.autosave_interval == b.autosave_interval && a.cursor_size == b.cursor_size && a.language == b.language;
}

// Nesting depth of the text's brackets outside strings.
size_t bracket_depth(std::string_view t) {
    // A flat scan, so even very deep text can be measured without recursion. Bracket kinds are not
    // matched against each other: [{"a":"]"}] gives 2, as the bracket in the string is skipped.
    size_t depth = 0, most = 0;
    bool in_string = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (in_string) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            most = std::max(most, ++depth);
        } else if ((c == ']' || c == '}') && depth) {
            // Reached only with depth above zero; a stray closing bracket would otherwise wrap the
            // unsigned counter round to a huge value.
            --depth;
        }
    }
    return most;
}

// The reading of a document built as a tree, for shallow documents.
std::string shown(const ordered_json& v) {
    std::string t = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (t.size() <= 40) return t;
    // 37 bytes and three dots make 40. If the byte at the cut continues a UTF-8 character, the cut
    // moves back to that character's start: one at bytes 36 and 37 is dropped whole, leaving 36
    // bytes and the dots.
    size_t cut = 37;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
    return t.substr(0, cut) + "...";
}

korvel::SettingsReadReport tree_reading(std::string_view text, AppSettings& s) {
    korvel::SettingsReadReport report;
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    ordered_json doc = ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report.ok = false;
        return report;
    }
    auto& w = report.warnings;
    // A missing key is passed over silently; a value of the wrong kind or out of range leaves
    // `out` as it was and adds one warning.
    auto take_int = [&](const ordered_json& g, const char* key, int lo, int hi, int& out) {
        auto it = g.find(key);
        if (it == g.end()) return;
        bool usable = false;
        long long value = 0;
        // Must come before is_number_integer(), which is also true for unsigned numbers:
        // 18446744073709551615 read as long long would turn into -1. The limit is therefore
        // compared as unsigned.
        if (it->is_number_unsigned()) {
            auto v = it->get<unsigned long long>();
            usable = v <= static_cast<unsigned long long>(hi);
            value = usable ? static_cast<long long>(v) : 0;
        } else if (it->is_number_integer()) {
            value = it->get<long long>();
            usable = true;
        } else if (it->is_number_float()) {
            double v = it->get<double>();
            // The range tests come first because converting a double such as 1e300 to long long is
            // undefined. Within the range, 20.0 equals its truncated value and passes, while 20.5
            // becomes 20 and is refused.
            usable = v >= lo && v <= hi && v == static_cast<double>(static_cast<long long>(v));
            value = usable ? static_cast<long long>(v) : 0;
        }
        if (usable && value >= lo && value <= hi)
            out = static_cast<int>(value);
        else
            w.push_back(std::string("global_settings.") + key + ": expected a whole number from " + std::to_string(lo) +
                        " to " + std::to_string(hi) + ", found " + shown(*it));
    };
    auto take_text = [&](const ordered_json& g, const char* key, std::string& out) {
        auto it = g.find(key);
        if (it == g.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            w.push_back(std::string("global_settings.") + key + ": expected text, found " + shown(*it));
    };
    if (auto app = doc.find("application"); app != doc.end()) {
        // A section of the wrong kind gives a single warning, and its keys are not looked at.
        if (!app->is_object()) {
            w.push_back("application: expected an object, found " + shown(*app));
        } else if (auto it = app->find("dark_theme"); it != app->end()) {
            if (it->is_boolean())
                s.dark_theme = it->get<bool>();
            else
                w.push_back("application.dark_theme: expected true or false, found " + shown(*it));
        }
    }
    if (auto g = doc.find("global_settings"); g != doc.end()) {
        if (!g->is_object()) {
            w.push_back("global_settings: expected an object, found " + shown(*g));
        } else {
            // The order of these calls fixes the order of the warnings, whatever the key order in
            // the text, and the caller compares the lists element by element.
            take_text(*g, "autosave_path", s.autosave_path);
            take_int(*g, "autosave_interval", korvel::kMinAutosaveInterval, korvel::kMaxAutosaveInterval,
                     s.autosave_interval);
            take_int(*g, "cursor_size", korvel::kMinCursorSize, korvel::kMaxCursorSize, s.cursor_size);
            take_text(*g, "language", s.language);
        }
    }
    return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    AppSettings s;
    const korvel::SettingsReadReport report = korvel::read_settings_json(text, s);
    FUZZ_CHECK(s.autosave_interval >= korvel::kMinAutosaveInterval &&
               s.autosave_interval <= korvel::kMaxAutosaveInterval);
    FUZZ_CHECK(s.cursor_size >= korvel::kMinCursorSize && s.cursor_size <= korvel::kMaxCursorSize);
    if (!report.ok) {
        FUZZ_CHECK(!report.error.empty());
        FUZZ_CHECK(report.warnings.empty());
        FUZZ_CHECK(same(s, AppSettings{}));
    }
    // At most one warning for application and one for each of the four global_settings keys.
    FUZZ_CHECK(report.warnings.size() <= 5);
    for (const std::string& w : report.warnings) {
        FUZZ_CHECK(w.size() < 160);
        FUZZ_CHECK(korvel::is_valid_utf8(w));
    }

    {
        fuzz::MemoryFile file(text);
        AppSettings f;
        const korvel::SettingsReadReport rf = korvel::load_settings_file(file.path(), f);
        FUZZ_CHECK(rf.ok == report.ok && rf.error == report.error && rf.warnings == report.warnings);
        FUZZ_CHECK(same(f, s));
    }

    AppSettings back;
    const korvel::SettingsReadReport rb = korvel::read_settings_json(korvel::settings_to_json(s), back);
    FUZZ_CHECK(rb.ok && rb.warnings.empty());
    FUZZ_CHECK(same(back, s));

    // Writing a nested value out with dump() recurses, so the depth is limited before the tree is
    // built. Deeper texts have still been through all the checks above.
    if (bracket_depth(text) <= 64) {
        AppSettings t;
        const korvel::SettingsReadReport rt = tree_reading(text, t);
        // Only ok is compared, not the error text, which tree_reading leaves empty.
        FUZZ_CHECK(rt.ok == report.ok);
        FUZZ_CHECK(same(t, s));
        FUZZ_CHECK(rt.warnings == report.warnings);
    }
    return 0;
}
