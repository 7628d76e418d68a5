// The words of the import with a chosen column order: the column-order
// strings, the names of roles and option values, the reasons of bad rows.
#include <string>

#include "model/io/column_import.h"
#include "model/io/text_decoding.h"

namespace korvel {

namespace {

// Replaces from left to right and resumes after the inserted value, so a value that contains the
// key is not replaced again. The key must not be empty: an empty key is found at every position
// and the loop would never end.
std::string replace_all(std::string text, std::string_view key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

}  // namespace

// ---- Column order ------------------------------------------------------------------

int field_index(ColumnRole role) {
    // parse_column_order casts whatever character it meets to ColumnRole, so the default branch
    // has to cope with values that are no enumerator, as well as with Skip.
    switch (role) {
        case ColumnRole::Name:
            return 0;
        case ColumnRole::North:
            return 1;
        case ColumnRole::East:
            return 2;
        case ColumnRole::Height:
            return 3;
        case ColumnRole::Description:
            return 4;
        default:
            return -1;
    }
}

// The enumerators are the letters themselves, so the cast alone gives the string back; an order
// parsed from "penzd" returns as "PENZD".
std::string ColumnOrder::text() const {
    std::string s;
    for (ColumnRole r : roles) s += static_cast<char>(r);
    return s;
}

// Goes from left to right and reports the first fault it meets; on success `problem` is left as it
// was.
std::optional<ColumnOrder> parse_column_order(std::string_view text, Tr3* problem) {
    auto fail = [problem](Tr3 why) {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (text.empty()) return fail({"Порядок столбцов пуст", "The column order is empty", "列順序為空"});
    ColumnOrder order;
    // Counts by field_index: P is 0, N 1, E 2, Z 3 and D 4.
    int seen[5] = {};
    for (char c : text) {
        char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        ColumnRole role = static_cast<ColumnRole>(u);
        int k = field_index(role);
        // The dash has no field index either, so it is let through by name.
        if (u != '-' && k < 0) {
            // A control character or a single byte of a multi-byte character would spoil the
            // message, so "?" stands in for it. Other characters are shown as typed, before the
            // change to upper case.
            std::string shown = (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80)
                                    ? std::string("?")
                                    : std::string(1, c);
            return fail({"«" + shown + "» не обозначает столбец: допустимы P, N, E, Z, D и -",
                         "'" + shown + "' is not a column letter: use P, N, E, Z, D and -",
                         "「" + shown + "」不是列字母：可用 P、N、E、Z、D 和 -"});
        }
        // The count is tested before it grows: in "NEN" the first N finds 0 and passes, the second
        // finds 1 and fails. A dash has k = -1 and never reaches the array, so it may repeat.
        if (k >= 0 && seen[k]++) {
            const std::string l(1, u);
            return fail({"Столбец " + l + " указан дважды", "Column " + l + " is given twice", "列 " + l + " 重複"});
        }
        order.roles.push_back(role);
    }
    if (!seen[1] || !seen[2] || !seen[3])
        return fail(
            {"В порядке столбцов нужны N, E и Z", "The column order needs N, E and Z", "列順序必須包含 N、E 和 Z"});
    return order;
}

const Tr3& column_role_name(ColumnRole role) {
    // In the order of field_index, with Skip last. The table is static, so the returned reference
    // stays valid.
    static const Tr3 names[6] = {{"имя", "name", "點名"},
                                 {"север", "north", "北"},
                                 {"восток", "east", "東"},
                                 {"высота", "height", "高程"},
                                 {"описание", "description", "描述"},
                                 {"пропуск", "skip", "跳過"}};
    int k = field_index(role);
    return names[k < 0 ? 5 : k];
}

const char* separator_key(FieldSeparator s) {
    switch (s) {
        case FieldSeparator::Comma:
            return "comma";
        case FieldSeparator::Semicolon:
            return "semicolon";
        case FieldSeparator::Tab:
            return "tab";
        case FieldSeparator::Blanks:
            return "blanks";
        default:
            return "auto";
    }
}

std::optional<FieldSeparator> separator_from_key(std::string_view key) {
    // Compares with the strings of separator_key, so reading and writing cannot drift apart. The
    // match is exact: "Tab" gives nothing. A new separator needs an entry both here and in that
    // switch, which otherwise calls it "auto".
    for (FieldSeparator s : {FieldSeparator::Auto, FieldSeparator::Comma, FieldSeparator::Semicolon,
                             FieldSeparator::Tab, FieldSeparator::Blanks})
        if (key == separator_key(s)) return s;
    return std::nullopt;
}

const char* encoding_key(ImportEncoding e) {
    switch (e) {
        case ImportEncoding::Utf8:
            return "utf-8";
        case ImportEncoding::Windows1251:
            return "cp1251";
        default:
            return "auto";
    }
}

std::optional<ImportEncoding> encoding_from_key(std::string_view key) {
    // Works as separator_from_key does; "utf8" without the hyphen gives nothing.
    for (ImportEncoding e : {ImportEncoding::Auto, ImportEncoding::Utf8, ImportEncoding::Windows1251})
        if (key == encoding_key(e)) return e;
    return std::nullopt;
}

// ---- Reasons -----------------------------------------------------------------------

Tr3 row_problem_text(const ColumnRow& row) {
    const Tr3& role = column_role_name(row.role);
    const std::string column = std::to_string(row.column);
    int k = field_index(row.role);
    std::string shown = k >= 0 ? row.fields[k] : std::string();
    // The limit counts bytes, not letters: 21 Cyrillic letters take 42 bytes and are already cut.
    // Asking for 37 leaves room for the three dots within 40.
    if (shown.size() > 40) shown = std::string(utf8_prefix(shown, 37)) + "...";
    Tr3 t;
    switch (row.problem) {
        case RowProblem::MissingColumn:
            t = {"нет столбца {c} ({r})", "missing column {c} ({r})", "缺少第 {c} 列（{r}）"};
            break;
        case RowProblem::NotANumber:
            t = {"не число в столбце {c} ({r}): «{f}»", "not a number in column {c} ({r}): '{f}'",
                 "第 {c} 列（{r}）不是數字：「{f}」"};
            break;
        case RowProblem::NotFinite:
            t = {"не конечное число в столбце {c} ({r}): «{f}»", "not a finite number in column {c} ({r}): '{f}'",
                 "第 {c} 列（{r}）不是有限數：「{f}」"};
            break;
        default:
            return {};
    }
    // The field goes in last because it is text from the file: a field that reads "{c}" must
    // appear as it is and not turn into the column number.
    auto fill = [&](std::string s, const std::string& r) {
        return replace_all(replace_all(replace_all(std::move(s), "{c}", column), "{r}", r), "{f}", shown);
    };
    return {fill(t.ru, role.ru), fill(t.en, role.en), fill(t.zh, role.zh)};
}

Tr3 row_problem_line(const ColumnRow& row) {
    const std::string n = std::to_string(row.line);
    // Meant for bad rows: with RowProblem::None the reason is empty and only the line number
    // remains.
    Tr3 reason = row_problem_text(row);
    return {"строка " + n + ": " + reason.ru, "line " + n + ": " + reason.en, "第 " + n + " 行：" + reason.zh};
}

}  // namespace korvel
