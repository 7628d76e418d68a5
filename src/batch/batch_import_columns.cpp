// korvel-batch import with a chosen column order: the editor's reader of
// such files, with the bad rows listed on standard error.
#include <ostream>

#include "batch/batch_commands.h"
#include "model/io/column_import.h"
#include "model/point_import.h"

namespace korvel::batch {

namespace {

// Bad rows listed one by one; past these only their number is given.
constexpr size_t kListedBadRows = 1000;

}  // namespace

std::string import_point_columns(const Request& r, PointList& points, std::ostream& err) {
    std::string error;
    auto bytes = read_file_bytes(r.input, &error);
    if (!bytes) return r.input + ": " + error;
    const ColumnImportOptions& o = *r.columns;
    const std::string text = decode_column_file(std::move(*bytes), o.encoding);
    ColumnImportResult result = read_point_columns(text, o, {0, kListedBadRows});
    for (const ColumnRow& row : result.bad) err << row_problem_line(row).in(r.lang) << "\n";
    if (result.bad_rows > result.bad.size()) {
        const std::string more = std::to_string(result.bad_rows - result.bad.size());
        err << Tr3{"… и ещё " + more + " строк с ошибками", "... and " + more + " more bad rows",
                   "……另有 " + more + " 行錯誤"}
                   .in(r.lang)
            << "\n";
    }
    if (result.bad_rows) {
        const std::string n = std::to_string(result.bad_rows);
        err << Tr3{"Строк с ошибками: " + n, "Bad rows: " + n, "錯誤行：" + n}.in(r.lang) << "\n";
    }
    assign_free_names({}, result.points);
    points = std::move(result.points);
    return {};
}

}  // namespace korvel::batch
