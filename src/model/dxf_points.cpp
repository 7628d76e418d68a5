/*
 * Reads the POINT entities of an ASCII DXF drawing in a single pass. DxfPairs cuts the text into
 * group code and value pairs, and read_dxf_points() walks them section by section, gathering one
 * point at a time until the next group 0 completes it. Structural errors throw DxfError and
 * discard the points found so far. parse_points_from_dxf() wraps this for files and turns an
 * exception into a diagnostic line and an empty list.
 */
#include "model/dxf_points.h"

#include <charconv>
#include <iostream>
#include <optional>

#include "model/point_import.h"

namespace korvel {

namespace {

// Group code / value pairs of an ASCII drawing, one line each.
class DxfPairs {
public:
    // Keeps a view, as do the values handed out by next(), so the text must outlive both.
    explicit DxfPairs(std::string_view text) : text_(text) {}

    // False at the end of the text; throws when a pair is cut or malformed.
    bool next(int& code, std::string_view& value) {
        std::string_view code_line;
        if (!line(code_line)) return false;
        code_line = trim(code_line);
        // A blank last line counts as the end of the text. A blank line anywhere else fails the
        // number parse below and throws.
        if (code_line.empty() && pos_ >= text_.size()) return false;
        int c = 0;
        auto [ptr, ec] = std::from_chars(code_line.data(), code_line.data() + code_line.size(), c);
        // The pointer test rejects trailing characters: "10a" parses as 10 but stops before the
        // "a".
        if (ec != std::errc() || ptr != code_line.data() + code_line.size())
            throw DxfError("invalid group code '" + std::string(code_line.substr(0, 40)) + "' at line " +
                           std::to_string(line_no_));
        if (!line(value)) throw DxfError("unexpected end of file after group code " + std::to_string(c));
        code = c;
        value = trim(value);
        return true;
    }

    // Counts from 1 and names the last line read, which after next() is the line of the value.
    size_t line_number() const { return line_no_; }

private:
    bool line(std::string_view& out) {
        if (pos_ >= text_.size()) return false;
        size_t nl = text_.find('\n', pos_);
        size_t end = nl == std::string_view::npos ? text_.size() : nl;
        out = text_.substr(pos_, end - pos_);
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        // Steps past the newline, or to the end when the last line has none, so the following call
        // returns false.
        pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
        ++line_no_;
        return true;
    }
    static std::string_view trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
        return s;
    }

    std::string_view text_;
    size_t pos_ = 0;
    size_t line_no_ = 0;
};

// `code` and `line` serve the error message alone. The text is cut to 40 characters there, so a
// damaged file cannot flood the log.
double coordinate(std::string_view value, int code, size_t line) {
    auto v = parse_real(value, true);
    if (!v)
        throw DxfError("invalid coordinate '" + std::string(value.substr(0, 40)) + "' (group " + std::to_string(code) +
                       ") at line " + std::to_string(line));
    return *v;
}

// Groups missing from the entity keep these defaults; a point without group 30 thus has z 0 and is
// left out.
struct PointEntity {
    double x = 0.0, y = 0.0, z = 0.0;
    bool paper_space = false;
};

}  // namespace

PointList read_dxf_points(std::string_view bytes) {
    // Must come before the zero byte test, which a binary drawing would also fail, but with a less
    // helpful message.
    if (bytes.substr(0, 18) == "AutoCAD Binary DXF")
        throw DxfError("binary DXF files are not supported; save the drawing as ASCII DXF");
    if (bytes.find('\0') != std::string_view::npos) throw DxfError("not a DXF drawing (binary data)");

    DxfPairs pairs(bytes);
    int code = 0;
    std::string_view value;
    PointList result;
    bool saw_section = false, saw_eof = false;
    size_t counter = 0;

    // Top level: SECTION ... ENDSEC blocks until EOF.
    while (pairs.next(code, value)) {
        if (code == 999) continue;  // comment
        if (code != 0)
            throw DxfError("unexpected group code " + std::to_string(code) + " at line " +
                           std::to_string(pairs.line_number()));
        if (value == "EOF") {
            saw_eof = true;
            break;
        }
        if (value != "SECTION")
            throw DxfError("expected SECTION, found '" + std::string(value.substr(0, 40)) + "' at line " +
                           std::to_string(pairs.line_number()));
        saw_section = true;
        if (!pairs.next(code, value) || code != 2) throw DxfError("section without a name");
        // Worked out now because the loop below overwrites `value`.
        const bool entities = value == "ENTITIES";
        // Walk the section's entities until ENDSEC.
        bool closed = false;
        std::optional<PointEntity> point;
        // Stores the pending point unless it lies in paper space or has z 0. The y value goes in
        // before x. The counter moves for stored points alone and runs on across sections: heights
        // 12.5, 0 and 13 give points "1" and "2".
        auto finish_entity = [&] {
            if (point && !point->paper_space && point->z != 0.0)
                result.push_back(make_point(std::to_string(++counter), point->y, point->x, point->z));
            point.reset();
        };
        while (pairs.next(code, value)) {
            if (code == 0) {
                // Group 0 starts the next entity or ends the section, so the point before it is
                // complete. This has to happen before the ENDSEC test, or the last point of the
                // section would be lost.
                if (entities) finish_entity();
                if (value == "ENDSEC") {
                    closed = true;
                    break;
                }
                if (value == "EOF") throw DxfError("section not closed before EOF");
                if (entities && value == "POINT") point.emplace();
                continue;
            }
            // Skips the data of other entities and of sections other than ENTITIES, where no point
            // is ever started.
            if (!point) continue;
            switch (code) {
                case 10:
                    point->x = coordinate(value, code, pairs.line_number());
                    break;
                case 20:
                    point->y = coordinate(value, code, pairs.line_number());
                    break;
                case 30:
                    point->z = coordinate(value, code, pairs.line_number());
                    break;
                case 67:
                    point->paper_space = coordinate(value, code, pairs.line_number()) == 1.0;
                    break;
                default:
                    break;
            }
        }
        if (!closed) throw DxfError("unexpected end of file: section not closed");
    }
    if (!saw_section) throw DxfError("not a DXF drawing (no sections)");
    // A drawing cut off between two sections gets this far without an error, so the missing marker
    // is what reveals it.
    if (!saw_eof) throw DxfError("unexpected end of file: no EOF marker");
    return result;
}

PointList parse_points_from_dxf(const std::string& file_path) { return parse_points_from_dxf(file_path, std::cout); }

PointList parse_points_from_dxf(const std::string& file_path, std::ostream& diagnostics) {
    try {
        std::string error;
        auto bytes = read_file_bytes(file_path, &error);
        if (!bytes) throw DxfError(file_path + ": " + error);
        return read_dxf_points(*bytes);
    } catch (const std::exception& e) {
        diagnostics << "Error parsing DXF file: " << e.what() << '\n';
        diagnostics.flush();
        // The list alone does not tell a failure from a drawing without usable points; the
        // diagnostic line does.
        return {};
    }
}

}  // namespace korvel
