/*
 * Helpers that let a test write files in a folder of its own, hand them to an outside program and
 * check the answer. A test takes its Scene from plan_scene, writes below a TempDir, puts the paths
 * through quoted into a command line and reads the exit status and text from the ToolRun that
 * run_tool returns. The program checks come first, so that a missing tool skips a test.
 */
#pragma once
// Shared pieces of the writer tests: a temporary folder, running the
// independent readers (ezdxf, GDAL, qpdf, poppler, assimp) as processes, and
// a small plan with every kind of record.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "export/export_options.h"
#include "model/scene.h"

namespace export_test {

using namespace korvel;
namespace fs = std::filesystem;

// Binary mode keeps CR LF and other bytes as they are. A file that cannot be opened gives an empty
// string, just like an empty file.
inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

struct ToolRun {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// Runs a shell command; its output and error go to a file that is read back.
inline ToolRun run_tool(const std::string& command) {
    static int counter = 0;
    const fs::path log =
        fs::temp_directory_path() / ("korvel-tool-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Standard output is redirected first, so that 2>&1 sends errors into the same log. With
    // /dev/null as input, a tool that asks a question reads end of file instead of hanging.
    const std::string cmd = command + " >'" + log.string() + "' 2>&1 </dev/null";
    const int raw = std::system(cmd.c_str());
    ToolRun r;
    // system() returns a wait status, not the exit code: a tool that exits with 3 gives 3 here,
    // while a shell ended by a signal gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(log);
    fs::remove(log);
    return r;
}

inline bool have_program(const char* path) { return ::access(path, X_OK) == 0; }
inline bool have_ezdxf() {
    static const int ok =
        have_program("/usr/bin/python3") && run_tool("/usr/bin/python3 -c 'import ezdxf'").status == 0;
    return ok;
}

// A macro because GTEST_SKIP returns from the function it stands in, which must be the test body.
// The package must be a string literal, as it is joined to its neighbours.
#define KORVEL_NEED_PROGRAM(path, package)                                                                        \
    do {                                                                                                          \
        if (!export_test::have_program(path)) GTEST_SKIP() << path << " is missing (Debian package " package ")"; \
    } while (0)

// A folder of its own for each test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("korvel-export-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        // A folder left without write permission would stop remove_all. The error_code forms keep
        // the destructor from throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    fs::path operator/(const std::string& name) const { return path / name; }
};

inline std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A small plan with every kind of record, at 1:1000 unless changed.
inline Scene plan_scene() {
    Scene s;
    auto p1 = make_point("P1", 100.0, 200.0, 10.0, "забор");
    auto p2 = make_point("Угол-2", 100.0, 260.0, 12.5);
    auto p3 = make_point("测点3", 160.0, 260.0, 15.25, "井");
    auto p4 = make_point("P4", 160.0, 200.0, 11.0);
    auto g1 = make_point("SL_1_0_1", 130.0, 230.0, 12.0);
    s.points = {p1, p2, p3, p4, g1};
    s.completed_contours = {{p1, p2, p3, p4}};
    // The triangles split the square along P1 to 测点3, which is also the base of the structural
    // line; g1 lies at its middle, (100 + 160) / 2 = 130 north.
    s.tin_triangles = {{p1, p2, p3}, {p1, p3, p4}};
    // Bare coordinates put east first, while make_point takes north first.
    s.elevation_contours = {{11.0, {{{200.0, 110.0}, {230.0, 120.0}, {260.0, 130.0}}}, false},
                            {15.0, {{{250.0, 155.0}, {255.0, 158.0}}}, true}};
    StructuralLine sl;
    sl.base = {p1, p3};
    sl.generated = {g1};
    s.structural_lines = {sl};
    LinearSymbol cliff;
    cliff.upper = {make_point("u1", 150.0, 205.0, 0.0), make_point("u2", 150.0, 215.0, 0.0)};
    cliff.lower = {make_point("l1", 146.0, 205.0, 0.0), make_point("l2", 146.0, 215.0, 0.0)};
    cliff.strokes = {{205.0, 150.0, 205.0, 147.0}, {207.0, 150.0, 207.0, 147.0}};
    s.cliff_symbols = {cliff};
    s.rock_symbols = {cliff};
    s.slope_symbols = {cliff};
    LinearSymbol fort = cliff;
    fort.circles = {{206.0, 148.0, 0.1}};
    s.slope_fortified_symbols = {fort};
    auto square = [](double e0, double n0, double side) {
        return AreaSymbol{{make_point("a", n0, e0, 0.0), make_point("b", n0, e0 + side, 0.0),
                           make_point("c", n0 + side, e0 + side, 0.0), make_point("d", n0 + side, e0, 0.0)}};
    };
    s.forest_areas = {square(200.0, 100.0, 20.0)};
    s.grass_areas = {square(230.0, 100.0, 20.0)};
    s.bush_areas = {square(200.0, 130.0, 20.0)};
    s.lawn_areas = {square(230.0, 130.0, 20.0)};
    s.stone_areas = {square(240.0, 140.0, 18.0)};
    s.grid_nodes = {{200.0, 100.0}, {300.0, 200.0}};
    return s;
}

}  // namespace export_test
