// The project file's text against an independent JSON writer: Python's
// json.dumps(indent=4, ensure_ascii=False) of the parsed document must give
// the very same bytes, for random reals of every magnitude and names that
// need escapes. Skipped where /usr/bin/python3 is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "model/project_file_writer.h"

namespace {

namespace fs = std::filesystem;

// Builds one scene in memory, writes it with project_to_json to a temporary file and hands that
// file to a Python process, whose exit status is the verdict. The project's own reader takes no
// part. Besides the long point and triangle lists, the scene holds short lists of symbols, lines,
// areas and grid nodes, and an empty polyline, so the layout of empty arrays is compared too.
TEST(ProjectIndependentFormat, PythonWritesTheSameText) {
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> u(-1e7, 1e7);
    std::uniform_int_distribution<int> ex(-12, 22);
    // Mixes plain values, values rounded to three decimals, scaled values and raw bit patterns. In
    // the scaled case v / 1e7 stays between -1 and 1, so an exponent of 22 reaches magnitudes near
    // 1e22.
    auto rnd = [&] {
        double v = u(rng);
        switch (rng() % 4) {
            case 0:
                return v;
            case 1:
                return std::round(v * 1000) / 1000;
            case 2:
                return v * std::pow(10.0, ex(rng)) / 1e7;
            default: {
                // Random bits can also form an infinity or a NaN, which JSON has no number for;
                // 0.5 stands in for those.
                uint64_t b = rng();
                double d;
                std::memcpy(&d, &b, sizeof d);
                return std::isfinite(d) ? d : 0.5;
            }
        }
    };
    korvel::Scene s;
    for (int i = 0; i < 3000; ++i)
        s.points.push_back(korvel::make_point("p" + std::to_string(i) + (i % 7 ? "" : "ё\"\\\t\x01"), rnd(), rnd(),
                                              rnd(), i % 3 ? "" : "забор"));
    for (int i = 0; i + 2 < 3000; i += 3) s.tin_triangles.push_back({s.points[i], s.points[i + 1], s.points[i + 2]});
    s.completed_contours.push_back({s.points[0], s.points[5], s.points[9]});
    s.elevation_contours.push_back({rnd(), {{{rnd(), rnd()}, {rnd(), rnd()}}, {}}, true});
    korvel::LinearSymbol l;
    l.upper = {korvel::make_point("u", rnd(), rnd(), rnd())};
    l.strokes = {{rnd(), rnd(), rnd(), rnd()}};
    l.circles = {{rnd(), rnd(), rnd()}};
    s.slope_fortified_symbols.push_back(l);
    s.rock_symbols.push_back(l);
    korvel::StructuralLine sl;
    sl.base = {s.points[1], s.points[2]};
    s.structural_lines.push_back(sl);
    s.grid_nodes = {{rnd(), rnd()}};
    s.stone_areas.push_back({{s.points[1], s.points[2], s.points[3]}});
    korvel::ProjectFileHeader h;
    h.project.project_name = "проверка";
    h.timestamp = "2026-12-21 00:00:00";

    const fs::path file = fs::temp_directory_path() / ("korvel_format_" + std::to_string(::getpid()) + ".json");
    {
        // The inner block closes the stream, so the whole text is on disk before Python opens the
        // file.
        std::ofstream out(file, std::ios::binary);
        out << korvel::project_to_json(s, h);
    }
    // Exit status 3 means the texts differ; a document Python cannot parse raises an exception and
    // gives another nonzero status.
    const std::string cmd =
        "/usr/bin/python3 -c \"import json,sys; t=open(sys.argv[1],encoding='utf-8').read(); "
        "sys.exit(0 if json.dumps(json.loads(t),indent=4,ensure_ascii=False)==t else 3)\" " +
        file.string();
    const int status = std::system(cmd.c_str());
    fs::remove(file);
    EXPECT_EQ(status, 0);
}

}  // namespace
