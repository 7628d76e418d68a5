/*
 * Turns the command line into a Request and runs the one command it names. run() calls
 * parse_arguments, which checks each option against the command with accepts, stores its value and
 * then tests what the finished request still lacks. A parse failure writes one message to the
 * error stream and yields no request, so no command starts. Help is answered before the message
 * language is set or an output is checked; otherwise check_outputs must return 0 before the
 * command's own function is called. The exit status is 2 for a bad command line, 1 for an
 * exception, and else whatever the check or the command returned.
 */
#include "batch/batch_cli.h"

#include <charconv>
#include <ostream>

#include "batch/batch_commands.h"
#include "export/plan_sheet.h"
#include "model/file_errors.h"

namespace korvel::batch {

namespace {

// A new name here also needs its options in accepts, a text in usage_text and a branch in run().
// Without that branch run() would fall through to run_info, which is how info itself is reached.
const char* const kCommands[] = {"import", "boundary", "tin", "info", "export", "volume", "plan"};

// The comparison is of whole strings and case-sensitive: "tin" is a command, "TIN" and "ti" are
// not.
bool is_command(const std::string& s) {
    for (const char* c : kCommands)
        if (s == c) return true;
    return false;
}

// The options of the import with a chosen column order.
bool is_column_option(const std::string& option) {
    // --decimal-comma belongs to the group although it has no value: accepts lets it through with
    // the others, but parse_arguments handles it before take_column_option could see it.
    return option == "--columns" || option == "--separator" || option == "--decimal-comma" || option == "--skip" ||
           option == "--encoding";
}

// Options each command accepts, with whether they take a value.
bool accepts(const std::string& command, const std::string& option) {
    // Answers only whether the option is allowed; which options consume a value is decided by the
    // order of the tests in parse_arguments. These three hold for every command, and info has no
    // others, so it ends at the final false.
    if (option == "--help" || option == "-h" || option == "--lang") return true;
    // The same spelling can serve several commands: --scale is also an option of plan, and --pdf
    // belongs to both export and plan. Each pair shares one field of the request.
    if (command == "import")
        return option == "-o" || option == "--name" || option == "--scale" || option == "--interval" ||
               option == "--index-step" || option == "--force" || is_column_option(option);
    if (command == "boundary") return option == "-o" || option == "--hull";
    if (command == "tin") return option == "-o";
    if (command == "volume") return option == "--level" || option == "--boundary";
    if (command == "export")
        return option == "--dxf" || option == "--pdf" || option == "--geojson" || option == "--obj";
    if (command == "plan")
        return option == "--pdf" || option == "--paper" || option == "--landscape" || option == "--scale";
    return false;
}

// Reads the value of one of the column options into `o`.
bool take_column_option(const std::string& option, const std::string& v, ColumnImportOptions& o, std::ostream& err) {
    // On false the message is already written, so the caller only has to stop. The messages here
    // are English whatever --lang says, because run() sets the message language after parsing;
    // hence why.en below.
    if (option == "--columns") {
        Tr3 why;
        auto order = parse_column_order(v, &why);
        if (!order) {
            err << "korvel-batch: --columns '" << v << "': " << why.en << "\n";
            return false;
        }
        // Stores the text produced from the parsed order, not the argument as typed.
        o.columns = order->text();
    } else if (option == "--separator") {
        // Words are taken beside the characters because a shell treats a bare ; as the end of a
        // command and an unquoted blank or tab as a gap between arguments.
        if (v == ";" || v == "semicolon")
            o.separator = FieldSeparator::Semicolon;
        else if (v == "," || v == "comma")
            o.separator = FieldSeparator::Comma;
        else if (v == "tab" || v == "\t")
            o.separator = FieldSeparator::Tab;
        else if (v == "blank" || v == "blanks" || v == " ")
            o.separator = FieldSeparator::Blanks;
        else {
            err << "korvel-batch: --separator takes ';', ',', tab or blank, not '" << v << "'\n";
            return false;
        }
    } else if (option == "--skip") {
        // from_chars takes no leading blank or plus sign but does take a minus, so the range is
        // tested separately. The end pointer must reach the end of the text: "12abc" parses as 12
        // but stops at the a and is refused. Empty text and a number too large for int are
        // reported through ec.
        int n = -1;
        auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc() || ptr != v.data() + v.size() || n < 0 || n > kMaxSkipLines) {
            err << "korvel-batch: --skip takes a number of lines from 0 to " << kMaxSkipLines << ", not '" << v
                << "'\n";
            return false;
        }
        o.skip_lines = n;
    } else if (option == "--encoding") {
        std::string key = v;
        // Lowers ASCII letters only, independent of the locale: 'U' is 85 and becomes 117, 'u'. So
        // "UTF8" turns into "utf8" and then "utf-8", and "Windows-1251" ends as "cp1251", before
        // the lookup.
        for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (key == "utf8") key = "utf-8";
        if (key == "windows-1251" || key == "cp-1251") key = "cp1251";
        auto e = encoding_from_key(key);
        // Auto is refused even when the lookup knows a key for it: the option must name a definite
        // encoding.
        if (!e || *e == ImportEncoding::Auto) {
            err << "korvel-batch: --encoding takes utf-8 or cp1251, not '" << v << "'\n";
            return false;
        }
        o.encoding = *e;
    }
    return true;
}

}  // namespace

// An empty or unlisted command gets the general text at the end; that is what --help as the first
// argument prints, since r.command is then still empty. The option lists are plain text and must
// be kept in step with accepts by hand.
std::string usage_text(const std::string& command) {
    if (command == "import")
        return "usage: korvel-batch import FILE -o PROJECT.json [--name NAME] [--scale N] [--interval M] "
               "[--index-step M] [--force] [--lang ru|en|zh]\n"
               "  Reads points from a text file (name, north, east, height [, annotation]: the northing comes\n"
               "  first) or from the POINT entities of a DXF drawing (by the .dxf extension) and writes a new\n"
               "  project. The name defaults to the output file's base name; the folder is its folder.\n"
               "  An existing PROJECT.json is replaced only with --force.\n"
               "       korvel-batch import FILE -o PROJECT.json --columns ORDER [--separator ';'|','|tab|blank]\n"
               "                    [--decimal-comma] [--skip N] [--encoding utf-8|cp1251] [other options as above]\n"
               "  Reads a text file of any column order: ORDER is PNEZD, PENZD, PNEZ, PENZ, NEZ, ENZ or any\n"
               "  string of P (name), N (north), E (east), Z (height), D (description) and - (a column to skip).\n"
               "  The separator is found from the file unless given; --skip N skips N header lines. Bad rows\n"
               "  are listed on standard error with their line numbers; rows without a name are numbered.\n";
    if (command == "boundary")
        return "usage: korvel-batch boundary PROJECT.json --hull [-o OUT.json] [--lang ru|en|zh]\n"
               "  Adds the automatic boundary: the convex hull ring of all points.\n";
    if (command == "tin")
        return "usage: korvel-batch tin PROJECT.json [-o OUT.json] [--lang ru|en|zh]\n"
               "  Builds the TIN inside the project's boundaries, regenerates the contours and the grid.\n";
    if (command == "info")
        return "usage: korvel-batch info PROJECT.json\n"
               "  Prints the project's properties and the number of each kind of element.\n";
    if (command == "export")
        return "usage: korvel-batch export PROJECT.json [--dxf F.dxf] [--pdf F.pdf]\n"
               "                    [--geojson F.geojson] [--obj F.obj] [--lang ru|en|zh]\n"
               "  Writes the plan as the editor's exports do: an R2010 DXF drawing, the one-page A4 PDF (the\n"
               "  layers the project's View toggles show), a GeoJSON feature collection, the TIN as an OBJ mesh.\n"
               "  Any of them, at least one; either every file is written or none.\n";
    if (command == "plan")
        return "usage: korvel-batch plan PROJECT.json --pdf F.pdf [--paper A4|A3|A2|A1|A0] [--landscape]\n"
               "                  [--scale S] [--lang ru|en|zh]\n"
               "  Prints the plan to scale 1:S (the survey scale by default) on sheets of the paper (A4\n"
               "  portrait by default): one PDF page per sheet, from the north-west, each with its frame,\n"
               "  grid crosses and coordinates, scale bar, north arrow and title block.\n";
    if (command == "volume")
        return "usage: korvel-batch volume PROJECT.json --level Z [--boundary N] [--lang ru|en|zh]\n"
               "  Cut and fill of the TIN against the level Z (metres): the volume above it and below it,\n"
               "  their difference and the plan areas, over the whole TIN or the triangles of boundary N\n"
               "  (counted from 1). Prints cut, fill, net (m3), area, area_cut, area_fill (m2).\n";
    return "usage: korvel-batch COMMAND [OPTIONS]\n"
           "The Korvel surface pipeline from the command line.\n\n"
           "commands:\n"
           "  import FILE -o PROJECT.json   new project from a points file (text or DXF)\n"
           "  boundary PROJECT.json --hull  add the convex hull boundary\n"
           "  tin PROJECT.json              build the TIN, contours and grid\n"
           "  info PROJECT.json             print the project's contents\n"
           "  export PROJECT.json --dxf F   write DXF, PDF, GeoJSON or OBJ files of the plan\n"
           "  plan PROJECT.json --pdf F     print the plan to scale on sheets of paper\n"
           "  volume PROJECT.json --level Z cut and fill of the TIN against a level\n\n"
           "Without -o, boundary and tin rewrite the project in place; a failing command writes nothing.\n"
           "Messages follow --lang ru|en|zh (Russian by default). 'korvel-batch COMMAND --help' for more.\n";
}

std::optional<Request> parse_arguments(const std::vector<std::string>& args, std::ostream& err) {
    Request r;
    if (args.empty()) {
        err << "korvel-batch: no command given (try --help)\n";
        return std::nullopt;
    }
    size_t i = 0;
    // Only the first argument is looked at here, and whatever follows it is ignored: "--help
    // import" prints the general text, "import --help" the one for import.
    if (args[0] == "--help" || args[0] == "-h") {
        r.help = true;
        return r;
    }
    if (!is_command(args[0])) {
        err << "korvel-batch: unknown command '" << args[0] << "' (try --help)\n";
        return std::nullopt;
    }
    // Leaves i at 1, so the loop starts with the argument after the command.
    r.command = args[i++];
    ColumnImportOptions column_options;
    bool columns_given = false;
    // Holds the last such option seen, for the message after the loop.
    std::string column_option_given;  // one of the others, when given
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is too short to be an option and is taken as the input name. Options and
        // input may come in any order; a repeated option overwrites its earlier value, while a
        // second input is an error.
        if (a.size() > 1 && a[0] == '-') {
            if (!accepts(r.command, a)) {
                err << "korvel-batch: unknown option '" << a << "' for " << r.command << "\n";
                return std::nullopt;
            }
            // Returns at once, before the checks for required arguments, so "import --help" works
            // without a file or -o. An unacceptable option placed earlier still fails first.
            if (a == "--help" || a == "-h") {
                r.help = true;
                return r;
            }
            if (a == "--hull") {
                r.hull = true;
                continue;
            }
            if (a == "--force") {
                r.force = true;
                continue;
            }
            if (a == "--landscape") {
                r.landscape = true;
                continue;
            }
            if (a == "--decimal-comma") {
                column_options.decimal_comma = true;
                column_option_given = a;
                continue;
            }
            // The options without a value have all been dealt with above, so whatever gets here
            // needs one. A new flag must be tested before this point, or it would consume the next
            // argument.
            if (i + 1 >= args.size()) {
                err << "korvel-batch: option '" << a << "' needs a value\n";
                return std::nullopt;
            }
            // The next argument is the value whatever it looks like, so "--level -2.5" stores
            // "-2.5" instead of treating it as an option. Most values are kept as text. An option
            // allowed by accepts but lacking a branch below would have its value dropped silently.
            const std::string& v = args[++i];
            if (a == "-o")
                r.output = v;
            else if (a == "--name")
                r.name = v;
            else if (a == "--scale")
                r.scale = v;
            else if (a == "--interval")
                r.interval = v;
            else if (a == "--index-step")
                r.index_step = v;
            else if (a == "--dxf")
                r.dxf = v;
            else if (a == "--pdf")
                r.pdf = v;
            else if (a == "--geojson")
                r.geojson = v;
            else if (a == "--obj")
                r.obj = v;
            else if (a == "--paper")
                r.paper = v;
            else if (a == "--level")
                r.level = v;
            else if (a == "--boundary") {
                // At most nine digits are allowed, so n stays within 999999999 and cannot
                // overflow. "12" gives 1, then 1 * 10 + 2 = 12.
                std::size_t n = 0;
                bool digits = !v.empty() && v.size() <= 9;
                for (char c : v) {
                    // Once false, digits stays false and n stops growing: "1x2" leaves n at 1 and
                    // is refused. "0" and "000" pass the digit test but are refused as zero, since
                    // boundaries count from 1.
                    digits = digits && c >= '0' && c <= '9';
                    if (digits) n = n * 10 + static_cast<std::size_t>(c - '0');
                }
                if (!digits || n == 0) {
                    err << "korvel-batch: --boundary takes a boundary number from 1, not '" << v << "'\n";
                    return std::nullopt;
                }
                r.boundary = n;
            }
            else if (is_column_option(a)) {
                if (!take_column_option(a, v, column_options, err)) return std::nullopt;
                if (a == "--columns")
                    columns_given = true;
                else
                    column_option_given = a;
            }
            else if (a == "--lang") {
                if (v == "ru")
                    r.lang = Language::Russian;
                else if (v == "en")
                    r.lang = Language::English;
                else if (v == "zh")
                    r.lang = Language::Chinese;
                else {
                    err << "korvel-batch: --lang takes ru, en or zh, not '" << v << "'\n";
                    return std::nullopt;
                }
            }
            continue;
        }
        if (!r.input.empty()) {
            err << "korvel-batch: unexpected argument '" << a << "'\n";
            return std::nullopt;
        }
        r.input = a;
    }
    if (r.input.empty()) {
        err << "korvel-batch: " << r.command << " needs "
            << (r.command == "import" ? "a points file" : "a project file") << " (try korvel-batch " << r.command
            << " --help)\n";
        return std::nullopt;
    }
    // Import makes a new project, so it has no existing file to fall back on; boundary and tin may
    // go without -o.
    if (r.command == "import" && !r.output) {
        err << "korvel-batch: import needs -o PROJECT.json\n";
        return std::nullopt;
    }
    // Tested only after the loop because --columns may come after the options that depend on it:
    // "--skip 2 --columns PNEZD" is valid, while "--skip 2" alone is refused.
    if (!column_option_given.empty() && !columns_given) {
        err << "korvel-batch: " << column_option_given << " goes with --columns\n";
        return std::nullopt;
    }
    if (columns_given) r.columns = column_options;
    if (r.command == "export") {
        if (!r.dxf && !r.pdf && !r.geojson && !r.obj) {
            err << "korvel-batch: export needs at least one of --dxf, --pdf, --geojson, --obj\n";
            return std::nullopt;
        }
        std::vector<std::string> targets;
        // Walks pointers to the four optional paths: *t is the optional being tested, **t the path
        // inside it. Only the outputs actually given are collected.
        for (const auto* t : {&r.dxf, &r.pdf, &r.geojson, &r.obj})
            if (*t) targets.push_back(**t);
        // Compares every pair once, as typed. Two formats written to one path would leave only one
        // of them.
        for (size_t i = 0; i < targets.size(); ++i)
            for (size_t j = i + 1; j < targets.size(); ++j)
                if (targets[i] == targets[j]) {
                    err << "korvel-batch: '" << targets[i] << "' is given for two outputs\n";
                    return std::nullopt;
                }
    }
    if (r.command == "plan") {
        if (!r.pdf) {
            err << "korvel-batch: plan needs --pdf FILE\n";
            return std::nullopt;
        }
        // The results of this lookup and of the scale parse are used only as a yes or no; the
        // request keeps the text. Import's --scale is not checked in this function.
        if (r.paper && !paper_by_name(*r.paper)) {
            err << "korvel-batch: --paper takes A4, A3, A2, A1 or A0, not '" << *r.paper << "'\n";
            return std::nullopt;
        }
        if (r.scale && !plan_scale_from_text(*r.scale)) {
            err << "korvel-batch: --scale takes a number from 1 to 10000000, not '" << *r.scale << "'\n";
            return std::nullopt;
        }
    }
    if (r.command == "volume" && !r.level) {
        err << "korvel-batch: volume needs --level Z\n";
        return std::nullopt;
    }
    if (r.command == "boundary" && !r.hull) {
        err << "korvel-batch: boundary needs --hull (the only boundary the tool can make)\n";
        return std::nullopt;
    }
    return r;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto request = parse_arguments(args, err);
    // The reason has already been written to err by the parser.
    if (!request) return 2;
    if (request->help) {
        out << usage_text(request->command);
        return 0;
    }
    set_message_language(request->lang);
    try {
        // Runs before any command function, and inside the try, so an exception from the check
        // also ends as status 1.
        if (const int status = check_outputs(*request, err); status != 0) return status;
        if (request->command == "import") return run_import(*request, out, err);
        if (request->command == "boundary") return run_boundary(*request, out, err);
        if (request->command == "tin") return run_tin(*request, out, err);
        if (request->command == "export") return run_export(*request, out, err);
        if (request->command == "plan") return run_plan(*request, out, err);
        if (request->command == "volume") return run_volume(*request, out, err);
        // Only info is left: parse_arguments lets no name outside kCommands through, and the
        // others have returned above.
        return run_info(*request, out, err);
    } catch (const std::exception& e) {
        err << "korvel-batch: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace korvel::batch
