#pragma once
// Command-line front of korvel-batch: parses the arguments into a request and
// runs it. Everything the tool computes goes through the same core calls as
// the editor's menu handlers; this layer only parses, reports and writes.
#include <iosfwd>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/io/column_import.h"
#include "model/language.h"

namespace korvel::batch {

struct Request {
    std::string command;  // import, boundary, tin, info, export, volume, plan
    std::string input;    // FILE or PROJECT.json
    std::optional<std::string> output;
    std::optional<std::string> name;
    std::optional<std::string> scale, interval, index_step;
    // export: the files to write, any of them.
    std::optional<std::string> dxf, pdf, geojson, obj;
    // import: the column order and its options (--columns and the options
    // that go with it); without it the file is read as the text import does.
    std::optional<ColumnImportOptions> columns;
    // plan: the paper and its orientation (the scale is `scale`).
    std::optional<std::string> paper;
    bool landscape = false;
    // volume: the reference level as typed, and the boundary counted from 1.
    std::optional<std::string> level;
    std::optional<std::size_t> boundary;
    bool hull = false;
    bool force = false;  // import: replace an existing output
    bool help = false;
    Language lang = Language::Russian;
};

// Parses argv (without the program name). Returns nothing and writes a
// one-line error to `err` when the arguments are wrong.
std::optional<Request> parse_arguments(const std::vector<std::string>& args, std::ostream& err);

std::string usage_text(const std::string& command);

// Runs the tool; the result is the process exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvel::batch
