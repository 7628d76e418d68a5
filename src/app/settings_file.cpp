/*
 * Converts the application settings to and from JSON text and reads and writes that text as a
 * file. Reading runs an event parser that sorts the known values into slots; once the whole text
 * has parsed, the slots are checked and copied into the caller's AppSettings. A wrong value is not
 * taken and adds a warning, while a syntax error or a top level that is not an object changes no
 * setting. Writing builds an ordered document and hands its text to the file replacement helper.
 */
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

// Values longer than this are shown cut, with "..." in place of the rest.
constexpr size_t kShownBytes = 40;

// At most kShownBytes of a text, cut at a character boundary.
std::string bounded(std::string text) {
    if (text.size() <= kShownBytes) return text;
    // Three bytes are left for the dots, so the result has at most 40. Bytes of the form 10xxxxxx
    // continue a UTF-8 character, and the cut moves back past them: if byte 37 is the second of a
    // two-byte character, the cut becomes 36 and the character is dropped whole.
    size_t cut = kShownBytes - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "...";
}

// Quotes and escapes a text as JSON. Invalid UTF-8 becomes a replacement character, where the
// library's default handler would throw.
std::string json_text(const std::string& s) {
    return ordered_json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One setting's value as found in the file (the last occurrence wins).
struct Slot {
    // The parser reports whole numbers without a minus sign as unsigned and negative ones as
    // signed, hence two kinds. Other covers null and containers, for which only the shown text is
    // kept.
    enum class Kind { Missing, Bool, Text, Unsigned, Integer, Real, Other } kind = Kind::Missing;
    bool b = false;
    std::string text;  // a string's value
    unsigned long long u = 0;
    long long i = 0;
    double real = 0.0;
    std::string shown;  // compact JSON text for messages, bounded
};
using SlotKind = Slot::Kind;

// The settings document read as a stream of events. Only the five values
// and a bounded text of each wrong one are kept, and nothing recurses: a
// value nested to any depth costs a counter, so no file can exhaust the
// stack (the editor reads this file before it shows its window).
class SettingsSax : public nlohmann::json_sax<ordered_json> {
public:
    // The last name of each enum is its count and sizes the array below; kSections also stands for
    // no known section.
    enum Section { Application, Global, ColumnImport, kSections };
    enum Key {
        DarkTheme,
        AutosavePath,
        AutosaveInterval,
        CursorSize,
        Language,
        // The five import keys must stay together and in this order: take_column_import gets a
        // pointer to the first slot and indexes the rest as 1 to 4.
        ImportColumns,
        ImportSeparator,
        ImportDecimalComma,
        ImportSkipLines,
        ImportEncodingKey,
        kKeys
    };

    bool top_is_object = false;
    std::string syntax_error;
    Slot section[kSections];  // Bool: an object; Other: a value of another kind
    Slot value[kKeys];

    // The scalar events pass scalar() a kind, the text for messages and a function that fills the
    // matching member. Returning true keeps the parser going.
    bool null() override {
        return scalar(SlotKind::Other, "null", [](Slot&) {});
    }
    bool boolean(bool v) override {
        return scalar(SlotKind::Bool, v ? "true" : "false", [v](Slot& s) { s.b = v; });
    }
    bool number_integer(number_integer_t v) override {
        return scalar(SlotKind::Integer, std::to_string(v), [v](Slot& s) { s.i = v; });
    }
    bool number_unsigned(number_unsigned_t v) override {
        return scalar(SlotKind::Unsigned, std::to_string(v), [v](Slot& s) { s.u = v; });
    }
    bool number_float(number_float_t v, const string_t&) override {
        // Shown as the library prints the number, not as the file spells it: 1.50 becomes 1.5.
        return scalar(SlotKind::Real, ordered_json(v).dump(), [v](Slot& s) { s.real = v; });
    }
    bool string(string_t& v) override {
        return scalar(SlotKind::Text, json_text(v), [&v](Slot& s) { s.text = v; });
    }
    // The base class requires this handler, though JSON text has no binary values.
    bool binary(binary_t&) override {
        return scalar(SlotKind::Other, "null", [](Slot&) {});
    }

    bool start_object(std::size_t) override { return open('{'); }
    bool start_array(std::size_t) override { return open('['); }
    bool end_object() override { return close('}'); }
    bool end_array() override { return close(']'); }

    // Picks the slot for the value that follows. At depth 1 a key names a section, at depth 2 a
    // setting of the open section; an unknown name leaves the target null, so its value is passed
    // over. Outside a capture the depth is never above 2 here, because a container inside a
    // section, or under an unknown name, starts a capture.
    bool key(string_t& k) override {
        if (capturing_) {
            if (capture_.target) {
                element();
                capture_.append(json_text(k) + ":");
                // The value after this key must not get a comma of its own: {"a":1,"b":2} has one
                // only before "b".
                capture_.after_key = true;
            }
            return true;
        }
        if (depth_ == 1) {
            current_section_ = k == "application"       ? Application
                               : k == "global_settings" ? Global
                               : k == "column_import"   ? ColumnImport
                                                        : kSections;
            target_ = current_section_ < kSections ? &section[current_section_] : nullptr;
        } else if (depth_ == 2) {
            target_ = nullptr;
            if (in_section_ == Application && k == "dark_theme") target_ = &value[DarkTheme];
            if (in_section_ == Global) {
                if (k == "autosave_path") target_ = &value[AutosavePath];
                if (k == "autosave_interval") target_ = &value[AutosaveInterval];
                if (k == "cursor_size") target_ = &value[CursorSize];
                if (k == "language") target_ = &value[Language];
            }
            if (in_section_ == ColumnImport) {
                if (k == "columns") target_ = &value[ImportColumns];
                if (k == "separator") target_ = &value[ImportSeparator];
                if (k == "decimal_comma") target_ = &value[ImportDecimalComma];
                if (k == "skip_lines") target_ = &value[ImportSkipLines];
                if (k == "encoding") target_ = &value[ImportEncodingKey];
            }
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        syntax_error = ex.what();
        return false;
    }

private:
    // The bounded compact text of a container that is shown instead of read.
    struct Capture {
        Slot* target = nullptr;  // null: the container is only passed over
        size_t base = 0;         // depth outside the container
        std::string text;
        std::vector<bool> first;  // per shown level: no element written yet
        bool after_key = false;
        // Tested before each append, so the text can pass the limit by its last piece. That excess
        // is what makes bounded() cut it and add the dots.
        bool full() const { return text.size() > kShownBytes; }
        void append(const std::string& t) {
            if (!full()) text += t;
        }
    };

    bool is_section(const Slot* t) const {
        for (const Slot& s : section)
            if (t == &s) return true;
        return false;
    }

    // Files one scalar: into the shown text during a capture, otherwise into the target slot, or
    // nowhere when the key was unknown. The slot is reset first, so a repeated key keeps nothing
    // of the earlier value.
    template <class Fill>
    bool scalar(SlotKind kind, const std::string& shown, Fill fill) {
        if (capturing_) {
            if (capture_.target) {
                element();
                capture_.append(shown);
            }
            return true;
        }
        if (depth_ == 0) return true;  // a document that is not an object
        if (Slot* t = target_) {
            *t = Slot{};
            // In a section slot Bool means an object was found, so a plain value there is recorded
            // as Other; otherwise "application": true would pass for a section.
            t->kind = is_section(t) ? SlotKind::Other : kind;
            fill(*t);
            t->shown = bounded(shown);
        }
        return true;
    }

    // Enters the top object and the known sections, and captures other containers: for a message
    // when a slot is waiting, silently when none is. Inside a capture only the text and the depth
    // are kept.
    bool open(char bracket) {
        if (capturing_) {
            if (capture_.target) {
                element();
                capture_.append(std::string(1, bracket));
                // Past the shown bytes the levels need no bookkeeping.
                if (!capture_.full()) capture_.first.push_back(true);
            }
            ++depth_;
            return true;
        }
        ++depth_;
        if (depth_ == 1) {
            top_is_object = bracket == '{';
            // A top-level array is passed over without a slot; top_is_object stays false and
            // read_settings_json reports it.
            if (!top_is_object) begin_capture(nullptr, bracket);
            return true;
        }
        if (depth_ == 2 && bracket == '{' && current_section_ < kSections) {
            // A repeated section replaces the earlier one whole.
            section[current_section_] = Slot{};
            section[current_section_].kind = SlotKind::Bool;
            if (current_section_ == Application)
                value[DarkTheme] = Slot{};
            else if (current_section_ == Global)
                for (Key k : {AutosavePath, AutosaveInterval, CursorSize, Language}) value[k] = Slot{};
            else
                for (Key k : {ImportColumns, ImportSeparator, ImportDecimalComma, ImportSkipLines, ImportEncodingKey})
                    value[k] = Slot{};
            // Set only while the section's object is open, whereas current_section_ names the last
            // key seen at depth 1.
            in_section_ = current_section_;
            target_ = nullptr;
            return true;
        }
        // A container where a setting belongs ends as a wrong value: "cursor_size": [1, 2] leaves
        // the slot as Other, shown as [1,2].
        begin_capture(target_, bracket);
        return true;
    }

    bool close(char bracket) {
        --depth_;
        if (capturing_) {
            if (capture_.target) {
                capture_.append(std::string(1, bracket));
                // The depth is already lowered here, and a level opened after the text was full
                // was never recorded, so it must not be popped. With base 1 and one recorded
                // level, closing an unrecorded second one tests 1 > 1 and pops nothing; closing
                // the first tests 1 > 0 and pops it.
                if (capture_.first.size() > depth_ - capture_.base) capture_.first.pop_back();
            }
            if (depth_ == capture_.base) end_capture();
            return true;
        }
        if (depth_ == 1) {
            in_section_ = kSections;
            target_ = nullptr;
        }
        return true;
    }

    void begin_capture(Slot* target, char bracket) {
        capturing_ = true;
        capture_ = Capture{};
        capture_.target = target;
        // The opening bracket is already counted in depth_, so depth_ - base starts at 1, the size
        // of first. The two stay equal until the text is full, and element() relies on that.
        capture_.base = depth_ - 1;
        capture_.text.assign(1, bracket);
        capture_.first.assign(1, true);
    }
    // Turns the captured text into a wrong value in its slot, if it has one, replacing what an
    // earlier duplicate key left. The target is cleared so that the next key has to choose a new
    // one.
    void end_capture() {
        capturing_ = false;
        if (Slot* t = capture_.target) {
            *t = Slot{};
            t->kind = SlotKind::Other;
            t->shown = bounded(std::move(capture_.text));
        }
        target_ = nullptr;
    }
    // The comma before every element of a shown container but its first.
    void element() {
        if (capture_.after_key) {
            capture_.after_key = false;
            return;
        }
        if (capture_.first.size() != depth_ - capture_.base) return;  // a level too deep to be shown
        if (!capture_.first.back()) capture_.append(",");
        capture_.first.back() = false;
    }

    size_t depth_ = 0;
    Slot* target_ = nullptr;  // the slot the next value fills
    int current_section_ = kSections;
    int in_section_ = kSections;
    bool capturing_ = false;
    Capture capture_;
};

// This and the next two helpers share one rule: a missing value changes nothing and is silent, an
// unusable one changes nothing and adds a warning, and a usable one is copied to out.
void take_bool(const Slot& v, const char* name, bool& out, std::vector<std::string>& warnings) {
    if (v.kind == SlotKind::Missing) return;
    if (v.kind == SlotKind::Bool) {
        out = v.b;
        return;
    }
    warnings.push_back(std::string(name) + ": expected true or false, found " + v.shown);
}

void take_text(const Slot& v, const char* name, std::string& out, std::vector<std::string>& warnings) {
    if (v.kind == SlotKind::Missing) return;
    if (v.kind == SlotKind::Text) {
        out = v.text;
        return;
    }
    warnings.push_back(std::string(name) + ": expected text, found " + v.shown);
}

// An integer, also written as an integral real (10.0), within [lo, hi].
void take_int(const Slot& v, const char* name, int lo, int hi, int& out, std::vector<std::string>& warnings) {
    if (v.kind == SlotKind::Missing) return;
    bool usable = false;
    long long value = 0;
    if (v.kind == SlotKind::Unsigned) {
        // Compared while still unsigned, so a value too large for long long cannot turn negative.
        // This needs hi to be zero or more.
        usable = v.u <= static_cast<unsigned long long>(hi);
        value = usable ? static_cast<long long>(v.u) : 0;
    } else if (v.kind == SlotKind::Integer) {
        value = v.i;
        usable = true;
    } else if (v.kind == SlotKind::Real) {
        // The range is tested first because converting a double that long long cannot hold is
        // undefined; NaN fails these tests too. Within the range 10.0 gives 10, while 10.5
        // truncates to 10, differs and is refused.
        usable = v.real >= lo && v.real <= hi && v.real == static_cast<double>(static_cast<long long>(v.real));
        value = usable ? static_cast<long long>(v.real) : 0;
    }
    // The range is still needed here: a signed value has met neither limit yet, and an unsigned
    // one only the upper.
    if (usable && value >= lo && value <= hi) {
        out = static_cast<int>(value);
        return;
    }
    warnings.push_back(std::string(name) + ": expected a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", found " + v.shown);
}

// The section of the column import: columns, separator, decimal_comma,
// skip_lines, encoding. Each usable value is taken; the others keep the
// import's defaults.
void take_column_import(const Slot* v, AppSettings& s, std::vector<std::string>& warnings) {
    // Starts from the defaults, not from the options already in s, and is stored whole at the end.
    // A section that is present, even an empty one, therefore replaces all earlier import options.
    ColumnImportOptions o;
    std::string text;
    if (v[0].kind != SlotKind::Missing) {
        take_text(v[0], "column_import.columns", text, warnings);
        if (v[0].kind == SlotKind::Text) {
            // What is kept is the parsed order written out again by text(), not the file's own
            // string.
            if (auto order = parse_column_order(text))
                o.columns = order->text();
            else
                warnings.push_back("column_import.columns: not a column order, found " + v[0].shown);
        }
    }
    // Takes a setting stored as a key word. from_key gives an empty result for an unknown word,
    // which adds a warning and keeps the default. A value that is not text has already been
    // reported by take_text, so the kind test returns without a second warning.
    auto take_key = [&](const Slot& slot, const char* name, auto from_key, auto& out) {
        if (slot.kind == SlotKind::Missing) return;
        std::string key;
        take_text(slot, name, key, warnings);
        if (slot.kind != SlotKind::Text) return;
        if (auto value = from_key(key))
            out = *value;
        else
            warnings.push_back(std::string(name) + ": unknown value, found " + slot.shown);
    };
    take_key(v[1], "column_import.separator", separator_from_key, o.separator);
    take_bool(v[2], "column_import.decimal_comma", o.decimal_comma, warnings);
    take_int(v[3], "column_import.skip_lines", 0, kMaxSkipLines, o.skip_lines, warnings);
    take_key(v[4], "column_import.encoding", encoding_from_key, o.encoding);
    s.column_import = o;
}

}  // namespace

std::string settings_to_json(const AppSettings& s) {
    ordered_json doc;
    doc["application"]["dark_theme"] = s.dark_theme;
    // ordered_json keeps its members in a vector, so adding a member to doc can move this object.
    // The reference must not be used after column_import is added below.
    auto& global = doc["global_settings"];
    global["autosave_path"] = s.autosave_path;
    global["autosave_interval"] = s.autosave_interval;
    global["cursor_size"] = s.cursor_size;
    global["language"] = s.language;
    if (s.column_import) {
        const ColumnImportOptions& o = *s.column_import;
        auto& import = doc["column_import"];
        import["columns"] = o.columns;
        import["separator"] = separator_key(o.separator);
        import["decimal_comma"] = o.decimal_comma;
        import["skip_lines"] = o.skip_lines;
        import["encoding"] = encoding_key(o.encoding);
    }
    return doc.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

SettingsReadReport read_settings_json(std::string_view text, AppSettings& s) {
    SettingsReadReport report;
    SettingsSax sax;
    // The result is not needed: a failed parse leaves its message in syntax_error. Slots filled
    // before the error are then ignored.
    ordered_json::sax_parse(text.begin(), text.end(), &sax);
    if (!sax.syntax_error.empty()) {
        report.ok = false;
        report.error = sax.syntax_error;
        return report;
    }
    if (!sax.top_is_object) {
        report.ok = false;
        report.error = "the settings file does not hold a JSON object";
        return report;
    }
    using S = SettingsSax;
    // A section slot is Missing when the file lacks the section, Other when it holds something
    // else, and Bool when it was an object; only then are its values looked at.
    const Slot& app = sax.section[S::Application];
    if (app.kind == SlotKind::Other)
        report.warnings.push_back("application: expected an object, found " + app.shown);
    else if (app.kind != SlotKind::Missing)
        take_bool(sax.value[S::DarkTheme], "application.dark_theme", s.dark_theme, report.warnings);
    const Slot& global = sax.section[S::Global];
    if (global.kind == SlotKind::Other) {
        report.warnings.push_back("global_settings: expected an object, found " + global.shown);
    } else if (global.kind != SlotKind::Missing) {
        take_text(sax.value[S::AutosavePath], "global_settings.autosave_path", s.autosave_path, report.warnings);
        take_int(sax.value[S::AutosaveInterval], "global_settings.autosave_interval", kMinAutosaveInterval,
                 kMaxAutosaveInterval, s.autosave_interval, report.warnings);
        take_int(sax.value[S::CursorSize], "global_settings.cursor_size", kMinCursorSize, kMaxCursorSize, s.cursor_size,
                 report.warnings);
        take_text(sax.value[S::Language], "global_settings.language", s.language, report.warnings);
    }
    const Slot& import = sax.section[S::ColumnImport];
    if (import.kind == SlotKind::Other) {
        report.warnings.push_back("column_import: expected an object, found " + import.shown);
    } else if (import.kind != SlotKind::Missing) {
        take_column_import(sax.value + S::ImportColumns, s, report.warnings);
    }
    return report;
}

SettingsReadReport load_settings_file(const std::filesystem::path& path, AppSettings& s) {
    // Binary mode hands the parser the bytes as they are, without line end conversion.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SettingsReadReport report;
        report.ok = false;
        report.error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return report;
    }
    std::ostringstream buffer;
    // An empty file inserts nothing; the text is then empty and the parser reports a syntax error.
    buffer << in.rdbuf();
    if (in.bad()) {
        SettingsReadReport report;
        report.ok = false;
        report.error = "cannot read " + path.string();
        return report;
    }
    return read_settings_json(buffer.str(), s);
}

// The JSON text is complete before the replacement starts, so a failure to build it does not touch
// the existing file.
std::string save_settings_file(const std::filesystem::path& path, const AppSettings& s) {
    return write_file_replacing(path, settings_to_json(s));
}

// The callback holds the view, not a copy of the bytes, so the text must live until the call
// returns. The temporary string in save_settings_file does.
std::string write_file_replacing(const std::filesystem::path& path, std::string_view text) {
    return write_file_replacing(
        path, [text](std::ostream& out) { out.write(text.data(), static_cast<std::streamsize>(text.size())); });
}

std::string write_file_replacing(const std::filesystem::path& path, const std::function<void(std::ostream&)>& produce) {
    return replace_file_from_stream(path, produce);
}

}  // namespace korvel
