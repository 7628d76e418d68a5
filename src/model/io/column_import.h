#pragma once
// Points from text files of any column layout: the files of total stations,
// GNSS controllers and office software as they come (PNEZD, PENZD, ... with
// header lines, quoted CSV fields, a decimal comma, tabs, CP1251 or UTF-8
// with a byte-order mark, CR LF line ends).
//
//   korvel::ColumnImportOptions o;  o.columns = "PENZD";  o.decimal_comma = true;
//   std::string text = korvel::decode_column_file(std::move(bytes), o.encoding);
//   korvel::ColumnImportResult r = korvel::read_point_columns(text, o, {50, 10});
//   korvel::assign_free_names(scene.points, r.points);   // rows without a name
//
// One row per line; lines are numbered from 1 as they stand in the file. The
// first `skip_lines` lines, blank lines and lines starting with "#" are not
// rows. Every other line is a row, good or bad: a bad row has a reason (a
// required column missing, a coordinate that is not a number or not finite)
// and the column where it was found. The same call serves the preview and
// the import, so both see every row alike.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/point.h"
#include "model/io/text_decoding.h"

namespace korvel {

// What a column holds; the letters are those of the column-order strings.
enum class ColumnRole : char {
    Name = 'P',
    North = 'N',
    East = 'E',
    Height = 'Z',
    Description = 'D',
    Skip = '-',
};

enum class FieldSeparator { Auto, Comma, Semicolon, Tab, Blanks };
enum class ImportEncoding { Auto, Utf8, Windows1251 };

// The usual layouts, in the order the editor offers them.
inline constexpr const char* kColumnPresets[] = {"PNEZD", "PENZD", "PNEZ", "PENZ", "NEZ", "ENZ"};

struct ColumnImportOptions {
    std::string columns = "PNEZD";  // letters P, N, E, Z, D and '-' (a column to skip)
    FieldSeparator separator = FieldSeparator::Auto;
    bool decimal_comma = false;  // "100,5" is 100.5 (and "100.5" is not a number)
    int skip_lines = 0;          // header lines at the top of the file
    ImportEncoding encoding = ImportEncoding::Auto;

    bool operator==(const ColumnImportOptions&) const = default;
};

inline constexpr int kMaxSkipLines = 1000000;

// ---- Column order ------------------------------------------------------------
// A column-order string read: N, E and Z exactly once, P and D at most once,
// '-' any number of times; lower-case letters are taken as upper case.
struct ColumnOrder {
    std::vector<ColumnRole> roles;
    std::string text() const;  // upper case, as the options store it
};

// Nothing, with the reason in `problem`, when the string is not a usable order.
std::optional<ColumnOrder> parse_column_order(std::string_view text, Tr3* problem = nullptr);

// The role's name in the three languages ("north", ...).
const Tr3& column_role_name(ColumnRole role);

// Option values by their stable names (the settings file and korvel-batch):
// "auto", "comma", "semicolon", "tab", "blanks"; "auto", "utf-8", "cp1251".
const char* separator_key(FieldSeparator s);
std::optional<FieldSeparator> separator_from_key(std::string_view key);
const char* encoding_key(ImportEncoding e);
std::optional<ImportEncoding> encoding_from_key(std::string_view key);

// ---- Decoding ----------------------------------------------------------------
// The file's bytes as UTF-8 text with LF line ends. Auto is the fall-back order
// of the text import (UTF-8, else Windows-1251, else ISO 8859-1); UTF-8 puts
// U+FFFD for each byte that is not part of a character; a UTF-8 byte-order
// mark is dropped in both. `used` tells which encoding was taken.
std::string decode_column_file(std::string bytes, ImportEncoding encoding, TextEncoding* used = nullptr);

// ---- Rows --------------------------------------------------------------------
enum class RowProblem { None, MissingColumn, NotANumber, NotFinite };

struct ColumnRow {
    size_t line = 0;  // in the file, from 1
    RowProblem problem = RowProblem::None;
    int column = 0;  // of the problem, from 1
    ColumnRole role = ColumnRole::Skip;
    // The fields by role, as split and unquoted: name, north, east, height,
    // description; empty when the row has no such column.
    std::string fields[5];
    std::string text;  // the line, without blanks at its ends
    PointRef point;    // good rows: the very point that the import appends
};

// Index into ColumnRow::fields of a role (-1 for Skip).
int field_index(ColumnRole role);

struct ColumnImportLimits {
    size_t preview_rows = 0;  // rows kept in `preview`, good and bad
    size_t bad_rows = 10;     // bad rows kept in `bad`
};

struct ColumnImportResult {
    bool order_ok = false;  // false: the column order is not usable, nothing was read
    Tr3 order_problem;
    FieldSeparator separator = FieldSeparator::Blanks;  // the one used (Auto resolved)
    PointList points;                                   // the good rows, in file order
    size_t good_rows = 0;
    size_t bad_rows = 0;
    std::vector<ColumnRow> preview;  // the first rows of the file
    std::vector<ColumnRow> bad;      // the first bad rows
};

// Reads every row of `text` (decoded, LF line ends). A point's name is empty
// when the row has no name; assign_free_names gives it one.
ColumnImportResult read_point_columns(std::string_view text, const ColumnImportOptions& options,
                                      const ColumnImportLimits& limits = {});

// The separator Auto chooses for `text`: over the first rows (after the
// header lines), a tab when every one holds a tab outside quotes, else a
// semicolon, else a comma (not with a decimal comma), else blanks.
FieldSeparator detect_separator(std::string_view text, int skip_lines, bool decimal_comma);

// Gives every point without a name the next free numeric name, in order: one
// more than the largest whole-number name among `existing` and the named
// points of `imported` (at least 1), as a new point would be named.
void assign_free_names(const PointList& existing, PointList& imported);

// "not a number in column 3 (north): 'x'" and the like; "line 12: ..." with the line.
Tr3 row_problem_text(const ColumnRow& row);
Tr3 row_problem_line(const ColumnRow& row);

}  // namespace korvel
