// Files of any column order: the first four bytes choose the options (the
// column order, the separator, decimal comma and encoding, the header
// lines), the rest is the file. Any bytes decode to UTF-8 text; every row
// is counted good or bad, good rows give finite points, bad rows a reason
// within the order; the preview is the import's first rows; unnamed rows get
// distinct new names; and the good points written back as a quoted CSV file
// read back the same.
#include <cmath>
#include <set>

#include "fuzz_support.h"
#include "model/io/column_import.h"
#include "model/io/number_format.h"
#include "model/point_import.h"

namespace {

const char* const kOrders[] = {"PNEZD", "PENZD", "PNEZ", "PENZ", "NEZ", "ENZ", "P-NEZ-D", "NEZP"};

size_t code_points(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The rows of a text counted apart from the reader: lines after the header,
// neither blank nor starting with "#".
size_t row_count(std::string_view text, int skip) {
    size_t rows = 0, line = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view l = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (++line <= static_cast<size_t>(skip)) continue;
        size_t b = l.find_first_not_of(" \t\r\v\f");
        if (b != std::string_view::npos && l[b] != '#') ++rows;
    }
    return rows;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    korvel::ColumnImportOptions o;
    o.columns = kOrders[data[0] % 8];
    o.separator = static_cast<korvel::FieldSeparator>(data[1] % 5);
    o.decimal_comma = data[2] & 1;
    o.encoding = static_cast<korvel::ImportEncoding>((data[2] >> 1) % 3);
    o.skip_lines = data[3] % 4;
    const std::string_view bytes = fuzz::as_text(data + 4, size - 4);

    const std::string text = korvel::decode_column_file(std::string(bytes), o.encoding);
    FUZZ_CHECK(korvel::is_valid_utf8(text));
    FUZZ_CHECK(text.find('\r') == std::string::npos);

    const korvel::ColumnImportLimits limits{7, 5};
    korvel::ColumnImportResult r = korvel::read_point_columns(text, o, limits);
    FUZZ_CHECK(r.order_ok);
    FUZZ_CHECK(r.separator != korvel::FieldSeparator::Auto);
    FUZZ_CHECK(r.good_rows + r.bad_rows == row_count(text, o.skip_lines));
    FUZZ_CHECK(r.points.size() == r.good_rows);
    FUZZ_CHECK(r.preview.size() == std::min(limits.preview_rows, r.good_rows + r.bad_rows));
    FUZZ_CHECK(r.bad.size() == std::min(limits.bad_rows, r.bad_rows));
    for (const korvel::PointRef& p : r.points) {
        FUZZ_CHECK(std::isfinite(p->north) && std::isfinite(p->east) && std::isfinite(p->height));
        FUZZ_CHECK(code_points(p->annotation) <= korvel::kMaxAnnotationChars);
        FUZZ_CHECK(korvel::is_valid_utf8(p->name) && korvel::is_valid_utf8(p->annotation));
    }
    size_t next_point = 0, last_line = 0;
    for (const korvel::ColumnRow& row : r.preview) {
        FUZZ_CHECK(row.line > last_line);
        last_line = row.line;
        if (row.problem == korvel::RowProblem::None) {
            FUZZ_CHECK(row.point == r.points[next_point++]);
        } else {
            FUZZ_CHECK(!row.point);
            FUZZ_CHECK(row.column >= 1 && static_cast<size_t>(row.column) <= o.columns.size());
            FUZZ_CHECK(static_cast<char>(row.role) == o.columns[row.column - 1]);
            FUZZ_CHECK(!korvel::row_problem_line(row).en.empty());
        }
    }
    for (const korvel::ColumnRow& row : r.bad) FUZZ_CHECK(row.problem != korvel::RowProblem::None);

    // Unnamed rows: new names, all different, none already taken.
    std::set<std::string> named;
    for (const korvel::PointRef& p : r.points)
        if (!p->name.empty()) named.insert(p->name);
    std::vector<bool> unnamed;
    for (const korvel::PointRef& p : r.points) unnamed.push_back(p->name.empty());
    korvel::assign_free_names({}, r.points);
    std::set<std::string> given;
    for (size_t i = 0; i < r.points.size(); ++i) {
        FUZZ_CHECK(!r.points[i]->name.empty());
        if (!unnamed[i]) continue;
        FUZZ_CHECK(!named.count(r.points[i]->name));
        FUZZ_CHECK(given.insert(r.points[i]->name).second);
    }

    // The points back as a quoted CSV file read the same.
    std::string again;
    for (const korvel::PointRef& p : r.points)
        again += quoted(p->name) + "," + korvel::format_real(p->north) + "," + korvel::format_real(p->east) + "," +
                 korvel::format_real(p->height) + "," + quoted(p->annotation) + "\n";
    korvel::ColumnImportOptions csv;
    csv.separator = korvel::FieldSeparator::Comma;
    const korvel::ColumnImportResult back = korvel::read_point_columns(again, csv);
    FUZZ_CHECK(back.bad_rows == 0 && back.points.size() == r.points.size());
    for (size_t i = 0; i < r.points.size(); ++i) {
        const korvel::Point &a = *r.points[i], &b = *back.points[i];
        FUZZ_CHECK(a.name == b.name && a.annotation == b.annotation);
        FUZZ_CHECK(a.north == b.north && a.east == b.east && a.height == b.height);
    }
    return 0;
}
