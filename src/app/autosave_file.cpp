/*
 * Builds the autosave JSON by appending to a string and puts it on disk under a checked name. One
 * producer writes head, points and tail in a fixed order for two callers: autosave_to_json keeps
 * the whole text in memory, while write_autosave drains it to the stream in pieces of about 1 MiB.
 * The append helpers write the commas and line ends themselves, so the code calling them must know
 * which member comes last.
 */
#include "app/autosave_file.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "app/settings_file.h"
#include "model/io/number_format.h"

namespace korvel {

namespace {

// JSON string literal; plain printable ASCII is copied as it is, anything
// else goes through the JSON library (escapes, non-ASCII as is, ill-formed
// UTF-8 replaced).
void append_string(std::string& out, std::string_view text) {
    // A single byte outside the plain range, such as a quote or part of a Cyrillic letter, sends
    // the entire text through the library, not just that byte.
    bool plain = true;
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // The library's default error handler throws on ill-formed UTF-8, so one bad point name would
    // stop the whole autosave.
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Reals in shortest round-trip form; a value that JSON cannot hold is null.
void append_number(std::string& out, double value) {
    if (std::isfinite(value))
        append_real(out, value);
    else
        out += "null";
}

// The key is not escaped, so pass only literals without quotes or backslashes. The value and the
// comma or line end after it are left to the caller.
void append_member(std::string& out, const char* indent, const char* key) {
    out += indent;
    out += '"';
    out += key;
    out += "\": ";
}

void append_text_member(std::string& out, const char* indent, const char* key, std::string_view value,
                        bool last = false) {
    append_member(out, indent, key);
    append_string(out, value);
    out += last ? "\n" : ",\n";
}

// Opens the top-level object that append_tail closes. Every member here ends in a comma because
// the points always follow, even as an empty array.
void append_head(std::string& out, const AutosaveContent& c) {
    out += "{\n";
    append_text_member(out, "    ", "name", c.name);
    append_text_member(out, "    ", "folder", c.folder);
    append_text_member(out, "    ", "survey_scale", c.survey_scale);
    append_text_member(out, "    ", "contour_height", c.contour_height);
    append_text_member(out, "    ", "thick_contour_step", c.thick_contour_step);
}

// `last` is about the point's place in the array and drops the comma after its brace; the `true`
// given to the annotation does the same for the members inside the object.
void append_point(std::string& out, const Point& p, bool last) {
    out += "        {\n";
    append_text_member(out, "            ", "name", p.name);
    append_member(out, "            ", "north");
    append_number(out, p.north);
    out += ",\n";
    append_member(out, "            ", "east");
    append_number(out, p.east);
    out += ",\n";
    append_member(out, "            ", "height");
    append_number(out, p.height);
    out += ",\n";
    append_text_member(out, "            ", "annotation", p.annotation, true);
    out += last ? "        }\n" : "        },\n";
}

void append_tail(std::string& out, const AutosaveContent& c) {
    out += "    \"settings\": {\n";
    append_text_member(out, "        ", "autosave_path", c.settings.autosave_path);
    append_member(out, "        ", "autosave_interval");
    out += std::to_string(c.settings.autosave_interval) + ",\n";
    append_member(out, "        ", "cursor_size");
    out += std::to_string(c.settings.cursor_size) + ",\n";
    append_text_member(out, "        ", "language", c.settings.language, true);
    out += "    },\n";
    append_text_member(out, "    ", "created", c.created);
    out += "    \"autosave\": true\n}";
}

// Produces the document into `out`, handing it to `flush` (which empties it)
// whenever it holds `chunk` bytes or more; the rest stays in `out`.
template <class Flush>
void produce_autosave(const AutosaveContent& c, std::string& out, size_t chunk, Flush&& flush) {
    append_head(out, c);
    const size_t count = c.points ? c.points->size() : 0;
    if (count == 0) {
        out += "    \"points\": [],\n";
    } else {
        out += "    \"points\": [\n";
        for (size_t i = 0; i < count; ++i) {
            // A null reference is written as a default Point, so the array keeps `count` entries
            // and the comma test by index stays right.
            const PointRef& p = (*c.points)[i];
            append_point(out, p ? *p : Point(), i + 1 == count);
            // The size is tested after a whole point, so a piece can exceed `chunk` by part of one
            // point's text.
            if (out.size() >= chunk) flush(out);
        }
        out += "    ],\n";
    }
    append_tail(out, c);
}

}  // namespace

std::string iso_local_timestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    auto since = when.time_since_epoch();
    // duration_cast truncates toward zero: 0.25 s before the epoch gives 0 s and -250000
    // microseconds, which the borrow below turns into -1 s and 750000.
    auto secs = duration_cast<seconds>(since);
    auto micros = duration_cast<microseconds>(since - secs).count();
    if (micros < 0) {  // before the epoch: borrow a second
        micros += 1000000;
        secs -= seconds(1);
    }
    std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[48];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    std::string text = buffer;
    if (micros != 0) {
        char fraction[16];
        // The zero padding keeps the place value: 5000 microseconds become ".005000", where
        // ".5000" would read as half a second.
        std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(micros));
        text += fraction;
    }
    return text;
}

std::string file_name_problem(std::string_view name) {
    if (name.empty()) return "the project name is empty";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return "the project name '" + std::string(name) + "' holds a path separator";
    // The view carries its length, so a NUL in the middle is found; a system call would end the
    // path there and reach a different file.
    if (name.find('\0') != std::string_view::npos) return "the project name holds a NUL character";
    if (name == "." || name == "..") return "the project name '" + std::string(name) + "' is not a file name";
    return {};
}

// Joins without checking. A name starting with '/' would replace `folder` altogether, so
// file_name_problem has to accept the name first.
std::filesystem::path autosave_file_path(const std::filesystem::path& folder, std::string_view name) {
    return folder / std::filesystem::path(std::string(name) + kAutosaveExtension);
}

std::string autosave_to_json(const AutosaveContent& content) {
    std::string text;
    // The chunk is the largest size_t, which the text cannot reach, so the empty flush is never
    // called and everything stays in `text`.
    produce_autosave(content, text, static_cast<size_t>(-1), [](std::string&) {});
    return text;
}

std::string write_autosave(const std::filesystem::path& folder, const AutosaveContent& content) {
    if (std::string problem = file_name_problem(content.name); !problem.empty()) return problem;
    std::error_code ec;
    // An empty folder means the working directory and needs no creating; `ec` then stays clear. A
    // folder that already exists is no error either.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create folder " + folder.string() + ": " + ec.message();
    return write_file_replacing(autosave_file_path(folder, content.name), [&content](std::ostream& out) {
        std::string buffer;
        constexpr size_t chunk = size_t(1) << 20;
        buffer.reserve(chunk + 4096);
        auto flush = [&out](std::string& piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            // Throwing leaves the producer at once instead of formatting the remaining points for
            // a stream that has failed.
            if (!out) throw std::runtime_error("write error");
            piece.clear();
        };
        produce_autosave(content, buffer, chunk, flush);
        // The producer leaves its last piece, including the tail, in the buffer; without this call
        // the file would lack its end.
        flush(buffer);
    });
}

}  // namespace korvel
