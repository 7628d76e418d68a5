// Long triangle lists are read by several threads at once; reading one
// triangle at a time (a chunk size of its own) must give the same: on a
// long generated file and on copies with faults at places deep in the list
// (an unknown name, a vertex whose name does not come first, a missing
// corner, values of other kinds, text that is not JSON, bytes that are not
// UTF-8, a file cut short).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "model/point_import.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace {

using namespace korvel;
namespace fs = std::filesystem;

// Reads the same bytes in three ways, by path, from an open stream with an explicit chunk size,
// and from memory, and demands equal results. Each reading is flattened by outcome() into plain
// values: status, error, warnings, the scene written back as text, and the triangle corners as
// point indexes. The two tests generate a long document, derive faulty copies with replace_nth(),
// and pass the lot to expect_same_readings(), which treats the stream reading as the reference.
// What a fault should lead to is not stated here, only that the three readings agree on it.
struct Outcome {
    int status = 0;
    std::string error, warnings, scene;
    std::vector<long> corners;  // index in the point list of every triangle corner, -1 for others
};

Outcome outcome(ProjectReadResult r, ProjectFileData& d) {
    Outcome o;
    o.status = static_cast<int>(r.status);
    o.error = r.error;
    for (const auto& w : d.warnings) o.warnings += w + ";";
    if (r.status == ProjectReadResult::Status::NotJson) return o;  // nothing of it is used
    ProjectFileHeader h;
    h.project = d.project;
    // A fixed timestamp, so that two outcomes can differ only through the data that was read.
    h.timestamp = "t";
    o.scene = project_to_json(d.scene, h);
    // The written text shows a corner's content but not which point object it is. Looking the
    // pointers up tells a corner that shares a listed point from an equal copy, which gets -1.
    std::unordered_map<const Point*, long> index;
    for (size_t i = 0; i < d.scene.points.size(); ++i) index.emplace(d.scene.points[i].get(), static_cast<long>(i));
    for (const TinTriangle& t : d.scene.tin_triangles)
        for (int k = 0; k < 3; ++k) {
            auto it = index.find(t[k].get());
            o.corners.push_back(it == index.end() ? -1 : it->second);
        }
    return o;
}

// Counts from zero, so nth 0 is the first occurrence. With too few occurrences the text comes back
// unchanged, which expect_same_readings() reports as a fault that was not put in.
std::string replace_nth(std::string text, const std::string& what, size_t nth, const std::string& with) {
    size_t at = 0;
    for (size_t k = 0; k <= nth; ++k) {
        at = text.find(what, k ? at + 1 : 0);
        if (at == std::string::npos) return text;
    }
    return text.replace(at, what.size(), with);
}

void expect_same_readings(const std::string& text, const std::vector<std::pair<const char*, std::string>>& variants,
                          size_t corners) {
    const fs::path path = fs::temp_directory_path() / ("korvel_parallel_read_" + std::to_string(::getpid()) + ".json");
    for (const auto& [what, variant] : variants) {
        if (std::string(what) != "as written") EXPECT_TRUE(variant != text) << what << ": the fault was not put in";
        {
            std::ofstream out(path, std::ios::binary);
            out << variant;
        }
        ProjectFileData a, b, c;
        // The second argument is bound by reference and the reading is finished before outcome()
        // starts, so it sees the filled data.
        const Outcome parallel = outcome(read_project_file(path, a), a);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f);
        const Outcome serial = outcome(read_project_stream(f, path.parent_path().string(), b, 1 << 20), b);
        std::fclose(f);
        const Outcome from_text = outcome(read_project_text(variant, path.parent_path().string(), c), c);
        // Scene and corners are compared inside EXPECT_TRUE, so a mismatch prints the label of the
        // case and not megabytes of text.
        for (const Outcome* o : {&parallel, &from_text}) {
            EXPECT_EQ(o->status, serial.status) << what;
            EXPECT_EQ(o->error, serial.error) << what;
            EXPECT_EQ(o->warnings, serial.warnings) << what;
            EXPECT_TRUE(o->scene == serial.scene) << what;
            EXPECT_TRUE(o->corners == serial.corners) << what;
        }
        if (std::string(what) == "as written") EXPECT_EQ(serial.corners.size(), corners);
        if (std::getenv("KORVEL_TEST_VERBOSE"))
            std::fprintf(stderr, "%s: %d %s %zu\n", what, serial.status, serial.error.c_str(), serial.corners.size());
    }
    fs::remove(path);
}


TEST(ProjectParallelRead, EqualsReadingOneTriangleAtATime) {
    Scene s;
    for (int i = 0; i < 3000; ++i)
        s.points.push_back(make_point(i % 97 == 0 ? "Угол \"" + std::to_string(i) + "\"" : "P" + std::to_string(i),
                                      6000000.0 + i * 0.731, 400000.0 + (i % 61) * 1.25, 100.0 + i * 0.001,
                                      i % 5 ? "" : "note\\"));
    // Steps 7 and 13 have no common factor with 3000, so over 30000 triangles a given point is ten
    // times each the first, second and third corner. That makes "P17" frequent enough for its
    // occurrence 25 to exist.
    for (int i = 0; i < 30000; ++i)
        s.tin_triangles.push_back({s.points[i % 3000], s.points[(i * 7 + 1) % 3000], s.points[(i * 13 + 2) % 3000]});
    s.completed_contours.push_back({s.points[0], s.points[1], s.points[2]});
    s.elevation_contours.push_back({100.5, {{{400000.0, 6000000.0}, {400001.0, 6000001.0}}}, false});
    ProjectFileHeader h;
    h.project.project_name = "p";
    h.timestamp = "t";
    const std::string text = project_to_json(s, h);
    ASSERT_GT(text.size(), 20u << 20);  // more than one window of the parallel reading

    // Several edits keep the document valid JSON by moving the old value to an unknown member:
    // "point_b" becomes 7 and its object goes to "q", and the early end of the list leaves the
    // remaining triangles in "tin_x". The separator between list elements also occurs 2999 times
    // among the points, but numbers 25000 and 29990 fall among the triangles whichever list is
    // stored first.
    const std::vector<std::pair<const char*, std::string>> variants = {
        {"as written", text},
        {"an unknown name", replace_nth(text, "\"name\": \"P17\"", 25, "\"name\": \"nobody\"")},
        {"a name not first", replace_nth(text, "\"name\": \"P23\"", 20, "\"x\": [1], \"name\": \"P23\"")},
        {"a missing corner", replace_nth(text, "\"point_c\"", 21000, "\"point_d\"")},
        {"a corner of another kind", replace_nth(text, "\"point_b\": {", 17000, "\"point_b\": 7, \"q\": {")},
        {"not JSON", replace_nth(text, "\"height\": ", 50000, "\"height\" ")},
        {"not JSON at a cut", replace_nth(text, "},\n            {", 25000, "}\n            {")},
        {"not UTF-8", replace_nth(text, "\"annotation\": \"\"", 60000, "\"annotation\": \"\xff\"")},
        {"cut short", text.substr(0, 17u << 20)},
        {"the list ends early", replace_nth(text, "},\n            {", 29990, "}],\n            \"tin_x\": [{")},
    };
    expect_same_readings(text, variants, 90000);
}

TEST(ProjectParallelRead, EqualsReadingOnePointAtATime) {
    Scene s;
    // The north grows by 0.731 from point to point, so no two points share a position and the
    // boundary below can match only one point per corner.
    for (int i = 0; i < 130000; ++i)
        s.points.push_back(make_point(i % 89 == 0 ? "Точка \"" + std::to_string(i) + "\"" : "P" + std::to_string(i),
                                      6000000.0 + i * 0.731, 400000.0 + (i % 61) * 1.25, 100.0 + i * 0.001,
                                      i % 7 ? "" : "метка\t"));
    s.completed_contours.push_back({s.points[5], s.points[77777], s.points[129999]});
    ProjectFileHeader h;
    h.project.project_name = "p";
    h.timestamp = "t";
    const std::string text = project_to_json(s, h);
    ASSERT_GT(text.size(), 20u << 20);
    const std::vector<std::pair<const char*, std::string>> variants = {
        {"as written", text},
        {"a member of its own", replace_nth(text, "\"annotation\": \"\"", 90000, "\"q\": {\"r\": [null]}, \"annotation\": \"\"")},
        {"members in another order", replace_nth(text, "\"name\": \"P70001\",", 0, "\"height\": 7, \"name\": \"P70001\",")},
        {"a value of another kind", replace_nth(text, "\"north\": ", 100000, "\"north\": true, \"x\": ")},
        {"a number as text", replace_nth(text, "\"east\": ", 80000, "\"east\": \"12.5\", \"y\": ")},
        {"a number out of range", replace_nth(text, "\"height\": ", 110000, "\"height\": 1e999, \"z\": ")},
        {"not JSON", replace_nth(text, "\"height\": ", 95000, "\"height\" ")},
        {"not JSON at a cut", replace_nth(text, "},\n            {", 99000, "},,\n            {")},
        {"escapes", replace_nth(text, "\"name\": \"P", 60000, "\"name\": \"\\u0050\\n")},
        {"cut short", text.substr(0, 19u << 20)},
    };
    expect_same_readings(text, variants, 0);
}

}  // namespace
