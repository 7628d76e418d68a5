// Points from files of any column layout: a table of files as instruments
// and office programs write them, the reasons of bad rows with their line
// numbers, the preview agreeing with the import, names for unnamed rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/io/column_import.h"

namespace {

using korvel::ColumnImportOptions;
using korvel::FieldSeparator;
using korvel::ImportEncoding;
using korvel::RowProblem;

// What one good row must give. North stands before east whatever the column order of the file, so
// the PENZ row "A1 200.5 100.25 5.5" is expected as north 100.25, east 200.5. An empty name means
// that the row had none, since the reader leaves naming to assign_free_names.
struct WantPoint {
    const char* name;
    double north, east, height;
    const char* annotation;
};

struct WantBad {
    size_t line;
    // Text that reads as NaN or infinity, or overflows like 1e999, is NotFinite; letters, an empty
    // field or 1.5 under a decimal comma are NotANumber. An underflow such as 1e-999 is no problem
    // and reads as 0.
    RowProblem problem;
    // Counted from 1 in the column order, skipped columns included. For P-NEZ-D the height is
    // column 5, so "9 x 7 8" with its four fields lacks column 5. Columns are judged from the
    // left: "P x 2" under PNEZ is reported for the x in column 2, not for the absent column 4.
    int column;
};

struct FileCase {
    const char* what;
    std::string bytes;
    ColumnImportOptions options;
    FieldSeparator separator;  // the one used
    std::vector<WantPoint> points;
    std::vector<WantBad> bad;
};

ColumnImportOptions opts(const char* columns, FieldSeparator sep = FieldSeparator::Auto, bool decimal_comma = false,
                         int skip = 0, ImportEncoding enc = ImportEncoding::Auto) {
    ColumnImportOptions o;
    o.columns = columns;
    o.separator = sep;
    o.decimal_comma = decimal_comma;
    o.skip_lines = skip;
    o.encoding = enc;
    return o;
}

// "забор" and "Реп" in Windows-1251.
const std::string kZaborCp1251 = "\xE7\xE0\xE1\xEE\xF0";
// A constant of its own also ends the escape sequence. A hex escape takes in as many hex digits as
// follow it, so a 2 written straight after the EF in one literal would become part of that escape.
const std::string kRepCp1251 = "\xD0\xE5\xEF";

// Built at the first call and shared by reference afterwards. An entry must list its good and its
// bad rows in file order, because TableOfFiles compares both lists by index.
const std::vector<FileCase>& file_cases() {
    static const std::vector<FileCase> cases = {
        {"PNEZD, comma CSV from office software: header, CR LF, quoted description with a comma",
         "Point,North,East,Elevation,Description\r\n"
         "1,5432100.123,6789000.456,101.25,\"fence, corner\"\r\n"
         "2,5432101.5,6789001.5,101.5,CP\r\n",
         opts("PNEZD", FieldSeparator::Auto, false, 1),
         FieldSeparator::Comma,
         {{"1", 5432100.123, 6789000.456, 101.25, "fence, corner"}, {"2", 5432101.5, 6789001.5, 101.5, "CP"}},
         {}},
        {"PENZD, semicolon and decimal comma, Windows-1251 descriptions (a Russian office export)",
         "\xD2\xEE\xF7\xEA\xE0;X;Y;H;\xCA\xEE\xE4\r\n"  // "Точка;X;Y;H;Код"
         "P1;6789000,5;5432100,25;101,5;" +
             kZaborCp1251 + "\r\n" + kRepCp1251 + "2;6789001;5432101;-0,75;\r\n",
         opts("PENZD", FieldSeparator::Auto, true, 1),
         FieldSeparator::Semicolon,
         {{"P1", 5432100.25, 6789000.5, 101.5, "забор"}, {"Реп2", 5432101, 6789001, -0.75, ""}},
         {}},
        {"PNEZ, tab-separated UTF-8 with a byte-order mark (a GNSS controller)",
         "\xEF\xBB\xBF"
         "base\t100.0\t200.0\t10.0\nrover 1\t101.0\t201.0\t11.0\n",
         opts("PNEZ"),
         FieldSeparator::Tab,
         {{"base", 100, 200, 10, ""}, {"rover 1", 101, 201, 11, ""}},
         {}},
        {"PENZ, blanks: comment, blank lines and a short row (a total station dump)",
         "# job 17\n\n  A1   200.5  100.25  5.5\n\nA2 201.5 101.25\n  # end\nA3 202 102 7\n",
         opts("PENZ"),
         FieldSeparator::Blanks,
         {{"A1", 100.25, 200.5, 5.5, ""}, {"A3", 102, 202, 7, ""}},
         {{5, RowProblem::MissingColumn, 4}}},
        {"NEZ without names: the rows are named later",
         "100 200 10\n101 201 11\n",
         opts("NEZ"),
         FieldSeparator::Blanks,
         {{"", 100, 200, 10, ""}, {"", 101, 201, 11, ""}},
         {}},
        {"ENZ, quoted numbers under commas, escaped quotes in a name column skipped",
         "\"200,5\";\"100,25\";\"3,5\"\n\"201\";\"101\";\"4\"\n",
         opts("ENZ", FieldSeparator::Semicolon, true),
         FieldSeparator::Semicolon,
         {{"", 100.25, 200.5, 3.5, ""}, {"", 101, 201, 4, ""}},
         {}},
        {"PNEZD comma CSV: the separator inside quotes, doubled quotes, an empty description",
         "\"P,1\",1,2,3,\"say \"\"hi\"\"\"\nP2, 4 , 5 ,6,\n\"P3\" ,7,8,9, \"  padded \" \n",
         opts("PNEZD", FieldSeparator::Comma),
         FieldSeparator::Comma,
         {{"P,1", 1, 2, 3, "say \"hi\""}, {"P2", 4, 5, 6, ""}, {"P3", 7, 8, 9, "  padded "}},
         {}},
        {"bad numbers: NaN, Infinity, overflow, text, a decimal point under decimal comma, an empty field",
         "ok;1;2;3\nn;NaN;2;3\ni;1;-Infinity;3\no;1;2;1e999\nt;abc;2;3\np;1.5;2;3\ne;1;;3\nu;1;2;1e-999\n",
         opts("PNEZ", FieldSeparator::Semicolon, true),
         FieldSeparator::Semicolon,
         {{"ok", 1, 2, 3, ""}, {"u", 1, 2, 0, ""}},
         {{2, RowProblem::NotFinite, 2},
          {3, RowProblem::NotFinite, 3},
          {4, RowProblem::NotFinite, 4},
          {5, RowProblem::NotANumber, 2},
          {6, RowProblem::NotANumber, 2},
          {7, RowProblem::NotANumber, 3}}},
        {"custom order with skipped columns; the description is optional, a trailing name is not",
         "7 x 1 2 3 y stake\n8 x 4 5 6\n9 x 7 8\n",
         opts("P-NEZ-D"),
         FieldSeparator::Blanks,
         {{"7", 1, 2, 3, "stake"}, {"8", 4, 5, 6, ""}},
         {{3, RowProblem::MissingColumn, 5}}},
        {"name after the coordinates; a row missing it is bad",
         "1,2,3,P1\n4,5,6\n",
         opts("NEZP"),
         FieldSeparator::Comma,
         {{"P1", 1, 2, 3, ""}},
         {{2, RowProblem::MissingColumn, 4}}},
        {"the first problem in column order is the one reported",
         "P x 2\n",
         opts("PNEZ"),
         FieldSeparator::Blanks,
         {},
         {{1, RowProblem::NotANumber, 2}}},
        {"lone CR line ends, forced CP1251, descriptions cut to 20 characters",
         kRepCp1251 + " 1 2 3 abcdefghijklmnopqrstuvwxyz\r" + kRepCp1251 + "2 4 5 6\r",
         opts("PNEZD", FieldSeparator::Blanks, false, 0, ImportEncoding::Windows1251),
         FieldSeparator::Blanks,
         {{"Реп", 1, 2, 3, "abcdefghijklmnopqrst"}, {"Реп2", 4, 5, 6, ""}},
         {}},
        {"header lines count from the top of the file, blank ones included",
         "\nNAME N E H\n1 2 3 4\n",
         opts("PNEZ", FieldSeparator::Auto, false, 2),
         FieldSeparator::Blanks,
         {{"1", 2, 3, 4, ""}},
         {}},
        {"an unskipped header is a bad row at line 1",
         "Name;North;East;Height\nA;1;2;3\n",
         opts("PNEZ"),
         FieldSeparator::Semicolon,
         {{"A", 1, 2, 3, ""}},
         {{1, RowProblem::NotANumber, 2}}},
    };
    return cases;
}

TEST(ImportColumns, TableOfFiles) {
    for (const FileCase& c : file_cases()) {
        SCOPED_TRACE(c.what);
        // Decoding comes first, as the reader works on UTF-8 text; this step also drops a
        // byte-order mark and turns CR LF into LF.
        const std::string text = korvel::decode_column_file(c.bytes, c.options.encoding);
        // The two limits are the preview rows and the bad rows to keep. At 100 each they exceed
        // the rows of each case, so r.bad holds the full list.
        korvel::ColumnImportResult r = korvel::read_point_columns(text, c.options, {100, 100});
        ASSERT_TRUE(r.order_ok);
        EXPECT_EQ(r.separator, c.separator);
        ASSERT_EQ(r.points.size(), c.points.size());
        EXPECT_EQ(r.good_rows, c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.points[i]->name, c.points[i].name);
            EXPECT_DOUBLE_EQ(r.points[i]->north, c.points[i].north);
            EXPECT_DOUBLE_EQ(r.points[i]->east, c.points[i].east);
            EXPECT_DOUBLE_EQ(r.points[i]->height, c.points[i].height);
            EXPECT_EQ(r.points[i]->annotation, c.points[i].annotation);
        }
        ASSERT_EQ(r.bad_rows, c.bad.size());
        ASSERT_EQ(r.bad.size(), c.bad.size());
        for (size_t i = 0; i < c.bad.size(); ++i) {
            SCOPED_TRACE(r.bad[i].text);
            EXPECT_EQ(r.bad[i].line, c.bad[i].line);
            EXPECT_EQ(r.bad[i].problem, c.bad[i].problem);
            EXPECT_EQ(r.bad[i].column, c.bad[i].column);
        }
    }
}

// Every preset under every separator, with a decimal point and a decimal
// comma, LF and CR LF: the same survey written in that layout reads back the
// same, with the separator given and found.
TEST(ImportColumns, EveryPresetUnderEverySeparator) {
    struct Survey {
        const char* name;
        double north, east, height;
        const char* code;
    };
    // The rows hold a trap for some layouts: the blank in "rp 2" under Blanks, the comma in "well,
    // old" under Comma, an empty code, a negative and a zero height.
    const Survey survey[] = {{"101", 5432100.25, 6789000.5, 101.5, "fence"},
                             {"rp 2", 5432101.0, 6789001.125, -2.75, "well, old"},
                             {"3", 5432102.5, 6789002.0, 0.0, ""}};
    const std::pair<FieldSeparator, const char*> separators[] = {{FieldSeparator::Comma, ","},
                                                                 {FieldSeparator::Semicolon, ";"},
                                                                 {FieldSeparator::Tab, "\t"},
                                                                 {FieldSeparator::Blanks, "  "}};
    // to_string writes six decimals, so 6789001.125 becomes 6789001.125000 or, with comma set,
    // 6789001,125000. The survey values have at most three decimals and lose nothing.
    auto number = [](double v, bool comma, bool quote) {
        std::string t = std::to_string(v);
        if (comma) std::replace(t.begin(), t.end(), '.', ',');
        return quote ? "\"" + t + "\"" : t;
    };
    for (const char* preset : korvel::kColumnPresets)
        for (const auto& [separator, sep] : separators)
            for (bool decimal_comma : {false, true})
                for (const char* eol : {"\n", "\r\n"}) {
                    // A decimal comma under comma separators only in quotes; the
                    // separator is then given, as Auto never takes the comma.
                    const bool quote_numbers = separator == FieldSeparator::Comma && decimal_comma;
                    std::string file = std::string("Header") + eol;
                    for (const Survey& p : survey) {
                        std::string row;
                        // Writes the fields in the order of the preset's letters. A letter without
                        // a case here would leave an empty field, which under Blanks is no column
                        // at all, so a new column letter needs a case.
                        for (const char* c = preset; *c; ++c) {
                            std::string field;
                            switch (*c) {
                                case 'P':
                                    // Quoted, as "rp 2" would otherwise be two fields under Blanks
                                    // and move each later column by one.
                                    field = "\"" + std::string(p.name) + "\"";
                                    break;
                                case 'N':
                                    field = number(p.north, decimal_comma, quote_numbers);
                                    break;
                                case 'E':
                                    field = number(p.east, decimal_comma, quote_numbers);
                                    break;
                                case 'Z':
                                    field = number(p.height, decimal_comma, quote_numbers);
                                    break;
                                case 'D':
                                    field = "\"" + std::string(p.code) + "\"";
                                    break;
                            }
                            // An empty row marks the first field, which gets no separator before
                            // it. This works because the first field itself is not empty: names
                            // are quoted and numbers have digits.
                            row += (row.empty() ? "" : sep) + field;
                        }
                        file += row + eol;
                    }
                    for (FieldSeparator given : {separator, FieldSeparator::Auto}) {
                        if (quote_numbers && given == FieldSeparator::Auto) continue;
                        SCOPED_TRACE(std::string(preset) + " " + korvel::separator_key(separator) +
                                     (decimal_comma ? " decimal comma" : "") + (eol[1] ? " CR LF" : "") +
                                     (given == FieldSeparator::Auto ? " found" : " given"));
                        ColumnImportOptions o = opts(preset, given, decimal_comma, 1);
                        auto r = korvel::read_point_columns(korvel::decode_column_file(file, o.encoding), o);
                        EXPECT_EQ(r.separator, separator);
                        ASSERT_EQ(r.bad_rows, 0u);
                        ASSERT_EQ(r.points.size(), 3u);
                        // Names are expected just for presets that begin with P; a preset with the
                        // name elsewhere would need the strchr form used for D.
                        const bool named = preset[0] == 'P', described = std::strchr(preset, 'D') != nullptr;
                        for (size_t i = 0; i < 3; ++i) {
                            EXPECT_EQ(r.points[i]->name, named ? survey[i].name : "");
                            EXPECT_DOUBLE_EQ(r.points[i]->north, survey[i].north);
                            EXPECT_DOUBLE_EQ(r.points[i]->east, survey[i].east);
                            EXPECT_DOUBLE_EQ(r.points[i]->height, survey[i].height);
                            EXPECT_EQ(r.points[i]->annotation, described ? survey[i].code : "");
                        }
                    }
                }
}

// The preview is the import's own first rows: each good preview row holds
// the very point the import appends, in the same order, and the bad rows are
// the same rows with the same reasons.
TEST(ImportColumns, PreviewAndImportAgreeRowForRow) {
    std::string text = "# survey\n";
    // The branches are tried in order, so row 38, which fits the first two, gets the bad north.
    // Row 3 has x as north, row 5 lacks its height, row 6 is good but unnamed, and row 0 has north
    // 0,5. The comment at the top puts row i on line i + 2.
    for (int i = 0; i < 120; ++i) {
        if (i % 7 == 3)
            text += "P" + std::to_string(i) + ";x;2;3\n";
        else if (i % 11 == 5)
            text += "P" + std::to_string(i) + ";1;2\n";
        else if (i % 13 == 6)
            text += ";1;2;3;no name\n";
        else
            text += "P" + std::to_string(i) + ";" + std::to_string(i) + ",5;2;3;d\n";
    }
    const ColumnImportOptions o = opts("PNEZD", FieldSeparator::Auto, true);
    for (size_t preview : {size_t(0), size_t(50), size_t(500)}) {
        SCOPED_TRACE(preview);
        // The limit of 1000 bad rows is above 120, so r.bad is complete and can be walked beside
        // the preview.
        korvel::ColumnImportResult r = korvel::read_point_columns(text, o, {preview, 1000});
        // Naming comes before the walk. Preview rows share their points with r.points, so the
        // names given here must show in the preview too, which the check for an empty
        // row.point->name relies on.
        korvel::assign_free_names({}, r.points);
        ASSERT_EQ(r.preview.size(), std::min<size_t>(preview, 120));
        EXPECT_EQ(r.good_rows + r.bad_rows, 120u);
        EXPECT_EQ(r.points.size(), r.good_rows);
        // One cursor for each list: a good preview row takes the next point, a bad one the next
        // entry of r.bad, so a row out of order meets the wrong entry.
        size_t next_point = 0, next_bad = 0;
        for (const korvel::ColumnRow& row : r.preview) {
            SCOPED_TRACE(row.line);
            if (row.problem == RowProblem::None) {
                ASSERT_LT(next_point, r.points.size());
                EXPECT_EQ(row.point, r.points[next_point++]);  // the same object
                EXPECT_FALSE(row.point->name.empty());
            } else {
                EXPECT_FALSE(row.point);
                ASSERT_LT(next_bad, r.bad.size());
                EXPECT_EQ(row.line, r.bad[next_bad].line);
                EXPECT_EQ(row.problem, r.bad[next_bad].problem);
                ++next_bad;
            }
        }
        // A file read twice gives the same rows.
        korvel::ColumnImportResult again = korvel::read_point_columns(text, o, {preview, 1000});
        EXPECT_EQ(again.good_rows, r.good_rows);
        EXPECT_EQ(again.bad_rows, r.bad_rows);
    }
}

TEST(ImportColumns, BadRowsKeptAreBoundedButAllAreCounted) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "A nan 1 2\n";
    text += "B 1 2 3\n";
    korvel::ColumnImportResult r = korvel::read_point_columns(text, opts("PNEZ"), {5, 10});
    EXPECT_EQ(r.bad_rows, 30u);
    EXPECT_EQ(r.bad.size(), 10u);
    EXPECT_EQ(r.bad[9].line, 10u);
    EXPECT_EQ(r.preview.size(), 5u);
    EXPECT_EQ(r.good_rows, 1u);
}

TEST(ImportColumns, ColumnOrders) {
    struct Case {
        const char* text;
        const char* stored;  // null: refused
        const char* why_en;
    };
    // Letters are accepted in either case and stored as capitals. A dash may be repeated while a
    // letter may not, and a blank is refused like a foreign letter. P and D are optional; N, E and
    // Z are not.
    const Case cases[] = {
        {"PNEZD", "PNEZD", ""},
        {"penzd", "PENZD", ""},
        {"--N-E-Z--", "--N-E-Z--", ""},
        {"ENZ", "ENZ", ""},
        {"", nullptr, "The column order is empty"},
        {"PNEX", nullptr, "'X' is not a column letter: use P, N, E, Z, D and -"},
        {"PNNEZ", nullptr, "Column N is given twice"},
        {"PNEZDD", nullptr, "Column D is given twice"},
        {"PNE", nullptr, "The column order needs N, E and Z"},
        {"P N E Z", nullptr, "' ' is not a column letter: use P, N, E, Z, D and -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        korvel::Tr3 why;
        auto order = korvel::parse_column_order(c.text, &why);
        ASSERT_EQ(order.has_value(), c.stored != nullptr);
        if (order)
            EXPECT_EQ(order->text(), c.stored);
        else
            EXPECT_EQ(why.en, c.why_en);
    }
    for (const char* preset : korvel::kColumnPresets) EXPECT_TRUE(korvel::parse_column_order(preset)) << preset;
    // The reader checks the order by itself, so a caller that skips parse_column_order gets the
    // same reason in order_problem, and no points.
    korvel::ColumnImportResult r = korvel::read_point_columns("1 2 3\n", opts("NE"));
    EXPECT_FALSE(r.order_ok);
    EXPECT_EQ(r.order_problem.en, "The column order needs N, E and Z");
    EXPECT_TRUE(r.points.empty());
}

TEST(ImportColumns, SeparatorDetection) {
    struct Case {
        const char* text;
        int skip;
        // When set, the comma belongs to the numbers and is not a candidate: "a 1,5 2,5" and "b
        // 3,5 4" both hold commas and still give Blanks.
        bool decimal_comma;
        FieldSeparator want;
    };
    // Blanks is the answer when no other separator stands outside quotes on each counted row. In
    // "a,1,2" followed by "b 3 4" the second row has no comma, so the comma is ruled out. An empty
    // text ends there as well.
    const Case cases[] = {
        {"a\t1 2\t3\nb\t4\t5\n", 0, false, FieldSeparator::Tab},
        {"a;1,5;2\nb;3;4\n", 0, true, FieldSeparator::Semicolon},
        {"a,1,2\nb,3,4\n", 0, false, FieldSeparator::Comma},
        {"a 1,5 2,5\nb 3,5 4\n", 0, true, FieldSeparator::Blanks},  // the comma is the decimal one
        {"a,1,2\nb 3 4\n", 0, false, FieldSeparator::Blanks},       // not on every row
        {"\"a;b\" 1 2\n", 0, false, FieldSeparator::Blanks},        // inside quotes only
        {"N;E;Z\na 1 2\n", 1, false, FieldSeparator::Blanks},       // the header does not count
        {"# x;y\n\na,1,2\n", 0, false, FieldSeparator::Comma},      // nor comments and blank lines
        {"", 0, false, FieldSeparator::Blanks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvel::detect_separator(c.text, c.skip, c.decimal_comma), c.want);
    }
}

// Unnamed rows take the next free numeric names, as new points do: after
// the largest whole-number name among the plan's points and the file's
// named rows, so no name given is already taken.
TEST(ImportColumns, FreeNamesForUnnamedRows) {
    auto names = [](const korvel::PointList& pts) {
        std::vector<std::string> out;
        for (const auto& p : pts) out.push_back(p->name);
        return out;
    };
    auto rows = [](std::vector<std::string> names) {
        korvel::PointList pts;
        for (auto& n : names) pts.push_back(korvel::make_point(n, 0, 0, 0));
        return pts;
    };
    korvel::PointList plan = rows({"1", "2", "A7", "10"});
    korvel::PointList in = rows({"", "", "x"});
    // A7 is not a whole number, so 10 is the largest name and the unnamed rows get 11 and 12; x is
    // kept.
    korvel::assign_free_names(plan, in);
    EXPECT_EQ(names(in), (std::vector<std::string>{"11", "12", "x"}));
    in = rows({"", "15", ""});
    // The 15 on the second row counts for the first row too, so the names present must be gathered
    // before one is given: 16, then 17.
    korvel::assign_free_names(plan, in);
    EXPECT_EQ(names(in), (std::vector<std::string>{"16", "15", "17"}));
    in = rows({"", ""});
    korvel::assign_free_names({}, in);
    EXPECT_EQ(names(in), (std::vector<std::string>{"1", "2"}));
    in = rows({""});
    // The largest name has 20 digits, more than a 64-bit integer holds, and the new name is still
    // exactly one more. 007 and -40 are both smaller and do not matter.
    korvel::assign_free_names(rows({"007", "-40", "99999999999999999999"}), in);
    EXPECT_EQ(names(in), (std::vector<std::string>{"100000000000000000000"}));
}

TEST(ImportColumns, ForcedEncodings) {
    const std::string cp = kRepCp1251 + " 1 2 3\r\n";
    EXPECT_EQ(korvel::decode_column_file(cp, ImportEncoding::Windows1251), "Реп 1 2 3\n");
    // D0 opens a two-byte UTF-8 sequence but E5 cannot continue it, so the text is not valid UTF-8
    // and Auto reads it as Windows-1251.
    EXPECT_EQ(korvel::decode_column_file(cp, ImportEncoding::Auto), "Реп 1 2 3\n");
    // Forced UTF-8 marks the bytes it cannot read and keeps the rest.
    EXPECT_EQ(korvel::decode_column_file(cp, ImportEncoding::Utf8), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD 1 2 3\n");
    // The literal is split because a is a hex digit and would be drawn into the BF escape. The
    // byte-order mark is dropped when UTF-8 is forced, too.
    EXPECT_EQ(korvel::decode_column_file("\xEF\xBB\xBF"
                                         "a\r\n",
                                         ImportEncoding::Utf8),
              "a\n");
    // Valid UTF-8 forced to Windows-1251 is read byte by byte.
    EXPECT_EQ(korvel::decode_column_file("\xD0\xB0", ImportEncoding::Windows1251), "Р°");
    // Windows-1251 has no character at 98, so the byte gives the replacement character.
    EXPECT_EQ(korvel::decode_column_file("\x98", ImportEncoding::Windows1251), "\xEF\xBF\xBD");
}

TEST(ImportColumns, ReasonTexts) {
    // A preview limit of 0 does not affect the reasons, which come from r.bad. Row A has three
    // fields of four, B has a letter as east, and the inf of C is read as a number but is not
    // finite.
    korvel::ColumnImportResult r = korvel::read_point_columns("A 1 2\nB 1 x 3\nC 1 2 inf\n", opts("PNEZ"), {0, 10});
    ASSERT_EQ(r.bad.size(), 3u);
    EXPECT_EQ(korvel::row_problem_line(r.bad[0]).en, "line 1: missing column 4 (height)");
    EXPECT_EQ(korvel::row_problem_line(r.bad[1]).en, "line 2: not a number in column 3 (east): 'x'");
    EXPECT_EQ(korvel::row_problem_line(r.bad[2]).en, "line 3: not a finite number in column 4 (height): 'inf'");
    EXPECT_EQ(korvel::row_problem_line(r.bad[1]).ru, "строка 2: не число в столбце 3 (восток): «x»");
    EXPECT_EQ(korvel::row_problem_line(r.bad[0]).zh, "第 1 行：缺少第 4 列（高程）");
    EXPECT_EQ(r.bad[1].text, "B 1 x 3");
}

TEST(ImportColumns, OptionKeys) {
    // An option must survive the way to its key and back; a value added to either enum belongs in
    // these lists.
    for (FieldSeparator s : {FieldSeparator::Auto, FieldSeparator::Comma, FieldSeparator::Semicolon,
                             FieldSeparator::Tab, FieldSeparator::Blanks})
        EXPECT_EQ(korvel::separator_from_key(korvel::separator_key(s)), s);
    for (ImportEncoding e : {ImportEncoding::Auto, ImportEncoding::Utf8, ImportEncoding::Windows1251})
        EXPECT_EQ(korvel::encoding_from_key(korvel::encoding_key(e)), e);
    // An unknown key gives no value, rather than falling back to Auto.
    EXPECT_FALSE(korvel::separator_from_key("pipe"));
    EXPECT_FALSE(korvel::encoding_from_key("koi8-r"));
}

}  // namespace
