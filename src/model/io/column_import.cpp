/*
 * Turns delimited text into points. decode_column_file converts the raw bytes to text,
 * read_point_columns parses that text into points, a preview and a list of bad rows, and
 * assign_free_names then numbers the imported points that have no name. The reader fixes one
 * separator for the whole text and turns the column order into a Layout; each row is then split,
 * checked column by column, and becomes a point or a record of its first problem. A row's fields
 * are views into the text or into one scratch string reused for the next row, so whatever outlives
 * the row is copied.
 */
#include "model/io/column_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "model/io/text_decoding.h"
#include "model/point_import.h"
#include "model/point_names.h"

namespace korvel {

namespace {

// The newline is left out, as for_each_row already cuts the text at it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

char separator_char(FieldSeparator s) {
    switch (s) {
        case FieldSeparator::Comma:
            return ',';
        case FieldSeparator::Semicolon:
            return ';';
        case FieldSeparator::Tab:
            return '\t';
        default:
            return 0;  // blanks
    }
}

// ---- Splitting a line into fields ------------------------------------------------

// The rest of a quoted field that starts at line[i] (the opening quote): its
// text, with "" read as one quote, and the index just past the closing quote
// (the line's end when the quote is never closed). Text that needs unescaping
// goes to `scratch`, which has room for the whole line.
std::string_view quoted_field(std::string_view line, size_t& i, std::string& scratch, bool& in_scratch) {
    in_scratch = false;
    const size_t start = ++i;
    const size_t n = line.size();
    size_t q = line.find('"', start);
    if (q == std::string_view::npos) {
        i = n;
        return line.substr(start);
    }
    // Without a doubled quote the field is a plain slice of the line and nothing is copied.
    if (q + 1 >= n || line[q + 1] != '"') {
        i = q + 1;
        return line.substr(start, q - start);
    }
    // A doubled quote was met, so the text has to be rebuilt. For "a""b" the loop appends a and
    // one quote, resumes at index 4, appends b and leaves i at 6, the line's end.
    in_scratch = true;
    // scratch may already hold earlier fields of this row, so the new one begins at its current
    // end.
    const size_t begin = scratch.size();
    size_t from = start;
    for (;;) {
        if (q == std::string_view::npos) {
            scratch.append(line.substr(from));
            i = n;
            break;
        }
        scratch.append(line.substr(from, q - from));
        if (q + 1 < n && line[q + 1] == '"') {
            scratch += '"';
            from = q + 2;
            q = line.find('"', from);
            continue;
        }
        i = q + 1;
        break;
    }
    return std::string_view(scratch).substr(begin);
}

// Splits `line` into at most `max_fields` fields at `sep` (0: runs of blanks)
// and returns how many there are. Unquoted fields lose the blanks at their
// ends; a quoted field keeps its text as written, with any text between its
// closing quote and the next separator appended.
size_t split_fields(std::string_view line, char sep, std::string_view* out, size_t max_fields, std::string& scratch) {
    scratch.clear();
    // Earlier fields may be views into scratch, so it must not reallocate while the row is being
    // split. This reserve is enough because the text appended is never longer than the part of the
    // line it came from.
    if (scratch.capacity() < line.size() + 1) scratch.reserve(line.size() + 1);
    const size_t n = line.size();
    size_t count = 0, i = 0;
    if (sep == 0) {
        // Trimming first makes each pass start on a non-blank, so blanks at the ends of the line
        // produce no empty fields.
        line = trim(line);
        const size_t m = line.size();
        while (i < m && count < max_fields) {
            std::string_view field;
            if (line[i] == '"') {
                bool in_scratch = false;
                field = quoted_field(line, i, scratch, in_scratch);
                size_t j = i;
                while (j < m && !is_blank(line[j])) ++j;
                if (j > i) {
                    // The tail must follow the field directly in memory. A field that is still a
                    // slice of the line is therefore copied first; one already in scratch is the
                    // last thing there.
                    if (!in_scratch) {
                        const size_t begin = scratch.size();
                        scratch.append(field);
                        field = std::string_view(scratch).substr(begin);
                    }
                    scratch.append(line.substr(i, j - i));
                    field = std::string_view(field.data(), field.size() + (j - i));
                }
                i = j;
            } else {
                size_t j = i;
                while (j < m && !is_blank(line[j])) ++j;
                field = line.substr(i, j - i);
                i = j;
            }
            out[count++] = field;
            while (i < m && is_blank(line[i])) ++i;
        }
        return count;
    }
    // A tab that serves as the separator must not be skipped as a blank, or the empty middle field
    // between two tabs in a row would be lost.
    auto leading_blank = [sep](char c) { return c != sep && is_blank(c); };
    while (count < max_fields) {
        while (i < n && leading_blank(line[i])) ++i;
        std::string_view field;
        size_t next;  // the separator after the field, or n
        if (i < n && line[i] == '"') {
            bool in_scratch = false;
            field = quoted_field(line, i, scratch, in_scratch);
            const void* s = i < n ? std::memchr(line.data() + i, sep, n - i) : nullptr;
            next = s ? static_cast<size_t>(static_cast<const char*>(s) - line.data()) : n;
            // For "ab" cd,5 split at commas, i is 4 and next is 7, so the tail is cd without its
            // blank and the field becomes abcd.
            std::string_view tail = trim(line.substr(i, next - i));
            if (!tail.empty()) {
                if (!in_scratch) {
                    const size_t begin = scratch.size();
                    scratch.append(field);
                    field = std::string_view(scratch).substr(begin);
                }
                scratch.append(tail);
                field = std::string_view(field.data(), field.size() + tail.size());
            }
        } else {
            const void* s = i < n ? std::memchr(line.data() + i, sep, n - i) : nullptr;
            next = s ? static_cast<size_t>(static_cast<const char*>(s) - line.data()) : n;
            field = line.substr(i, next - i);
            while (!field.empty() && leading_blank(field.back())) field.remove_suffix(1);
        }
        out[count++] = field;
        // A line that ends in a separator goes round once more: for "a," next is 1, i becomes 2
        // and an empty second field is stored, if max_fields allows it.
        if (next >= n) break;
        i = next + 1;
    }
    return count;
}

// ---- Numbers -------------------------------------------------------------------

RowProblem read_number(std::string_view f, bool decimal_comma, double& value) {
    f = trim(f);
    char buf[64];
    std::string long_copy;
    if (decimal_comma) {
        char* dst = buf;
        // from_chars needs no terminator, so 64 characters still fit in buf. Longer fields go to
        // long_copy, declared outside this block because f points into it until the end.
        if (f.size() > sizeof buf) {
            long_copy.assign(f);
            dst = long_copy.data();
        }
        for (size_t k = 0; k < f.size(); ++k) {
            char c = f[k];
            // A period is refused rather than read as a thousands mark: "1234,5" becomes "1234.5",
            // but "1.234,5" is not a number. A second comma becomes a second period and fails
            // after from_chars stops at it.
            if (c == '.') return RowProblem::NotANumber;
            dst[k] = c == ',' ? '.' : c;
        }
        f = std::string_view(dst, f.size());
    }
    const char* b = f.data();
    const char* const e = b + f.size();
    // from_chars takes no leading plus, so it is skipped here. Without the inner test "+-5" would
    // then be read as -5.
    if (b < e && *b == '+') {
        ++b;
        if (b < e && (*b == '-' || *b == '+')) return RowProblem::NotANumber;
    }
    if (b == e) return RowProblem::NotANumber;
    auto [ptr, ec] = std::from_chars(b, e, value);
    // The number must fill the whole field; "12m" stops at the m and is refused.
    if (ptr != e) return RowProblem::NotANumber;
    // from_chars leaves value unchanged when the result is out of range, so a second parse has to
    // supply it.
    if (ec == std::errc::result_out_of_range) {
        auto v = parse_real(f);  // overflow reads as infinity, underflow as zero
        if (!v) return RowProblem::NotANumber;
        value = *v;
    } else if (ec != std::errc()) {
        return RowProblem::NotANumber;
    }
    // from_chars also accepts "inf" and "nan"; they end here as NotFinite, together with overflow.
    return std::isfinite(value) ? RowProblem::None : RowProblem::NotFinite;
}

// ---- The layout of a row ------------------------------------------------------------

struct Layout {
    int column[5] = {-1, -1, -1, -1, -1};  // by field index
    // The columns a good row must have, in column order (name and
    // coordinates; the description may be absent).
    std::vector<std::pair<int, ColumnRole>> checks;
    size_t fields_needed = 0;  // how many fields to split at most
};

Layout layout_of(const ColumnOrder& order) {
    Layout l;
    for (size_t c = 0; c < order.roles.size(); ++c) {
        int k = field_index(order.roles[c]);
        // A role without a field index gets no slot, but it still counts as a position, so the
        // columns after it keep their numbers.
        if (k < 0) continue;
        l.column[k] = static_cast<int>(c);
        // Ends as the last used column plus one, so columns beyond it are not split at all: if
        // only columns 0 and 2 have a field index, it is 3.
        l.fields_needed = std::max(l.fields_needed, c + 1);
        if (order.roles[c] != ColumnRole::Description) l.checks.emplace_back(static_cast<int>(c), order.roles[c]);
    }
    return l;
}

inline bool is_row(std::string_view trimmed) { return !trimmed.empty() && trimmed.front() != '#'; }

// Calls visit(line_number, line) for every line of `text` that is a row.
template <class Visit>
void for_each_row(std::string_view text, int skip_lines, Visit visit) {
    const char* p = text.data();
    const char* const end = p + text.size();
    size_t line_number = 0;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* line_end = nl ? nl : end;
        // Counted before the tests below, so the number is the line's position in the decoded
        // text, from 1, with skipped, blank and # lines included.
        ++line_number;
        std::string_view line(p, static_cast<size_t>(line_end - p));
        p = line_end + 1;
        // skip_lines counts lines of any kind, not rows; a negative value skips nothing.
        if (line_number <= static_cast<size_t>(std::max(skip_lines, 0))) continue;
        std::string_view trimmed = trim(line);
        if (!is_row(trimmed)) continue;
        // A visitor returns false to stop early. It gets the raw line as well as the trimmed one,
        // because trimming would remove a tab that marks an empty first or last column.
        if (!visit(line_number, line, trimmed)) break;
    }
}

}  // namespace

// ---- Decoding ---------------------------------------------------------------------

std::string decode_column_file(std::string bytes, ImportEncoding encoding, TextEncoding* used) {
    switch (encoding) {
        case ImportEncoding::Utf8: {
            if (used) *used = TextEncoding::Utf8;
            // Invalid sequences do not fail the import: such text is decoded lossily below, and
            // that path drops the byte order mark itself.
            if (is_valid_utf8(bytes)) return decode_point_file_buffer(std::move(bytes));
            std::string_view b(bytes);
            if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
            return normalize_line_ends(decode_utf8_lossy(b));
        }
        case ImportEncoding::Windows1251:
            if (used) *used = TextEncoding::Windows1251;
            return normalize_line_ends(decode_windows1251(bytes));
        default:
            return decode_point_file_buffer(std::move(bytes), used);
    }
}

// ---- Rows -------------------------------------------------------------------------

FieldSeparator detect_separator(std::string_view text, int skip_lines, bool decimal_comma) {
    constexpr int kSampleRows = 20;
    int rows = 0, with_tab = 0, with_semicolon = 0, with_comma = 0;
    for_each_row(text, skip_lines, [&](size_t, std::string_view line, std::string_view) {
        bool quoted = false, tab = false, semicolon = false, comma = false;
        for (char c : line) {
            // A doubled quote flips this twice, so the text after it still counts as quoted.
            if (c == '"') quoted = !quoted;
            if (quoted) continue;
            tab |= c == '\t';
            semicolon |= c == ';';
            comma |= c == ',';
        }
        ++rows;
        with_tab += tab;
        with_semicolon += semicolon;
        with_comma += comma;
        return rows < kSampleRows;
    });
    if (rows == 0) return FieldSeparator::Blanks;
    // A separator has to occur in each sampled row, and the order of the tests settles ties: rows
    // like "P1;2,5;3,0" contain both marks and are split at the semicolon.
    if (with_tab == rows) return FieldSeparator::Tab;
    if (with_semicolon == rows) return FieldSeparator::Semicolon;
    // With a decimal comma, commas in each row may only belong to the numbers, so they prove
    // nothing and blanks are assumed.
    if (with_comma == rows && !decimal_comma) return FieldSeparator::Comma;
    return FieldSeparator::Blanks;
}

ColumnImportResult read_point_columns(std::string_view text, const ColumnImportOptions& options,
                                      const ColumnImportLimits& limits) {
    ColumnImportResult result;
    auto order = parse_column_order(options.columns, &result.order_problem);
    if (!order) return result;
    result.order_ok = true;
    result.separator = options.separator == FieldSeparator::Auto
                           ? detect_separator(text, options.skip_lines, options.decimal_comma)
                           : options.separator;
    const char sep = separator_char(result.separator);
    const Layout layout = layout_of(*order);
    std::vector<std::string_view> fields(layout.fields_needed);
    std::string scratch;

    for_each_row(text, options.skip_lines, [&](size_t line_number, std::string_view line, std::string_view trimmed) {
        const size_t count = split_fields(line, sep, fields.data(), fields.size(), scratch);
        auto field = [&](int k) -> std::string_view {
            int c = layout.column[k];
            // A column that is not in the order, or lies past the end of a short row, reads as
            // empty text; this is how a description may be absent.
            return c >= 0 && static_cast<size_t>(c) < count ? fields[c] : std::string_view();
        };
        RowProblem problem = RowProblem::None;
        int problem_column = -1;
        ColumnRole problem_role = ColumnRole::Skip;
        double value[5] = {};
        // The checks run from left to right and stop at the first problem, so the row is reported
        // with its leftmost bad column.
        for (const auto& [column, role] : layout.checks) {
            if (static_cast<size_t>(column) >= count)
                problem = RowProblem::MissingColumn;
            else if (role != ColumnRole::Name)
                problem = read_number(fields[column], options.decimal_comma, value[field_index(role)]);
            if (problem != RowProblem::None) {
                problem_column = column;
                problem_role = role;
                break;
            }
        }
        PointRef point;
        if (problem == RowProblem::None) {
            ++result.good_rows;
            // The numbers are field indexes: 0 is the name, 1 to 3 the coordinates and 4 the
            // description, which is cut to kMaxAnnotationChars.
            point = make_point(std::string(field(0)), value[1], value[2], value[3],
                               std::string(utf8_prefix(field(4), kMaxAnnotationChars)));
            result.points.push_back(point);
        } else {
            ++result.bad_rows;
        }
        // The limits bound only the rows stored for display; the counters and the points cover the
        // whole text.
        const bool keep_preview = result.preview.size() < limits.preview_rows;
        const bool keep_bad = problem != RowProblem::None && result.bad.size() < limits.bad_rows;
        if (keep_preview || keep_bad) {
            ColumnRow row;
            row.line = line_number;
            row.problem = problem;
            // Columns are reported from 1, and a good row gets -1 + 1 = 0.
            row.column = problem_column + 1;
            row.role = problem_role;
            for (int k = 0; k < 5; ++k) row.fields[k] = std::string(field(k));
            row.text = std::string(trimmed);
            row.point = point;
            // bad has to take its copy first, since preview then takes the row by move.
            if (keep_bad) result.bad.push_back(row);
            if (keep_preview) result.preview.push_back(std::move(row));
        }
        return true;
    });
    return result;
}

void assign_free_names(const PointList& existing, PointList& imported) {
    // Numbers are handled as digit strings, so a very long name cannot overflow. Starting at "0"
    // makes "1" the first name given when no point has a number.
    std::string best = "0";
    std::string digits;
    bool negative = false;
    bool any_unnamed = false;
    // Both lists are read to the end before a name is given, so a new name cannot repeat a number
    // found later in the import. With 7 and 12 present, two unnamed points become 13 and 14.
    for (const PointList* list : {&existing, static_cast<const PointList*>(&imported)})
        for (const PointRef& p : *list) {
            if (!p) continue;
            if (p->name.empty()) {
                any_unnamed = true;
                continue;
            }
            if (read_whole_number(p->name, digits, negative) && !negative && digits_less(best, digits)) best = digits;
        }
    // An unnamed point in existing also gets past this test, but the loop below names imported
    // points only.
    if (!any_unnamed) return;
    for (const PointRef& p : imported)
        if (p && p->name.empty()) p->name = best = digits_plus_one(best);
}

}  // namespace korvel
