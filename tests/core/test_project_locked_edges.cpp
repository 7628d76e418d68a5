// The operator's locked edges in the project file: the optional last member
// `locked_edges`, read back by our reader and by Python's json, absent when
// there are none, and harmless to a reader that does not know it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "project_test_scene.h"

namespace {

namespace fs = std::filesystem;
using namespace korvel;

Scene scene_with_edges(std::set<LockedEdge> edges) {
    Scene s;
    auto a = make_point("A", 0, 0, 1), b = make_point("B", -2, 5, 2), c = make_point("C", 0, 10, 3);
    s.points = {a, b, c};
    s.completed_contours = {{a, b, c}};
    s.tin_triangles = {{a, b, c}};
    s.locked_edges = std::move(edges);
    return s;
}

ProjectFileHeader header() {
    ProjectFileHeader h;
    h.project.project_name = "edges";
    h.project.project_folder = "/tmp";
    h.timestamp = "2026-01-02 03:04:05";
    return h;
}

Scene reopen(const std::string& text, ProjectReadResult* result = nullptr,
             std::vector<std::string>* warnings = nullptr) {
    ProjectFileData d;
    ProjectReadResult r = read_project_text(text, "/ignored", d);
    if (result) *result = r;
    if (warnings) *warnings = d.warnings;
    Scene o;
    o.locked_edges.insert(make_locked_edge("stale", "edge"));  // what a previous project left
    ProjectState ps;
    apply_project_file_data(std::move(d), o, ps);
    return o;
}

TEST(ProjectLockedEdges, ComeBackAfterSaveAndOpen) {
    const std::set<LockedEdge> edges = {make_locked_edge("C", "A"), make_locked_edge("B", "Точка 7")};
    const std::string text = project_to_json(scene_with_edges(edges), header());
    ProjectReadResult r;
    Scene o = reopen(text, &r);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(o.locked_edges, edges);
    EXPECT_EQ(o.tin_triangles.size(), 1u);
    // The member is the last one of the document.
    EXPECT_LT(text.find("\"settings\""), text.find("\"locked_edges\""));
    EXPECT_NE(text.find("    \"locked_edges\": [\n        [\n            \"A\",\n            \"C\"\n        ],"),
              std::string::npos)
        << text;
}

TEST(ProjectLockedEdges, NoneWrittenWhenThereAreNoneAndNoneAfterOpeningSuchAFile) {
    const std::string text = project_to_json(scene_with_edges({}), header());
    EXPECT_EQ(text.find("locked_edges"), std::string::npos);
    EXPECT_TRUE(reopen(text).locked_edges.empty());
}

// Like a value of the wrong kind anywhere else, a malformed entry fails the
// load with the load error; what was read before it stays.
TEST(ProjectLockedEdges, UnreadableEntriesFailTheLoadLikeOtherValuesOfTheWrongKind) {
    const std::string base = project_to_json(scene_with_edges({}), header());
    struct Case {
        const char* what;
        const char* member;
        std::set<LockedEdge> expected;
        bool fails;
    } cases[] = {
        {"a good pair", R"([["b", "a"]])", {{"a", "b"}}, false},
        {"one name twice is no edge", R"([["a", "a"], ["a", "c"]])", {{"a", "c"}}, false},
        {"empty list", "[]", {}, false},
        {"one name only", R"([["a", "b"], ["c"]])", {{"a", "b"}}, true},
        {"three names", R"([["a", "b", "c"]])", {}, true},
        {"numbers", R"([["x", "y"], [1, 2]])", {{"x", "y"}}, true},
        {"not a list", R"("a-b")", {}, true},
        {"null entry", "[null]", {}, true},
        {"an object", R"({"a": "b"})", {}, true},
    };
    for (const Case& c : cases) {
        std::string text = base;
        text.insert(text.rfind('}'), std::string(",\n    \"locked_edges\": ") + c.member + "\n");
        ProjectReadResult r;
        std::vector<std::string> warnings;
        Scene o = reopen(text, &r, &warnings);
        EXPECT_EQ(r.status, c.fails ? ProjectReadResult::Status::Failed : ProjectReadResult::Status::Ok)
            << c.what << ": " << r.error;
        EXPECT_EQ(r.error.empty(), !c.fails) << c.what;
        EXPECT_EQ(o.locked_edges, c.expected) << c.what;
        EXPECT_TRUE(warnings.empty()) << c.what;
        EXPECT_EQ(o.points.size(), 3u) << c.what;
        EXPECT_EQ(o.tin_triangles.size(), 1u) << c.what;
    }
}

TEST(ProjectLockedEdges, NotJsonInTheMemberIsStillNotJson) {
    std::string text = project_to_json(scene_with_edges({}), header());
    text.insert(text.rfind('}'), ",\n    \"locked_edges\": [[\"a\" \"b\"]]\n");
    ProjectReadResult r;
    reopen(text, &r);
    EXPECT_EQ(r.status, ProjectReadResult::Status::NotJson);
}

// Python's json reads the member as a list of pairs and leaves every other
// member as it was; a reader that skips unknown members (ours, with the
// member renamed) opens the file as if the member were absent.
TEST(ProjectLockedEdges, IndependentReaderAndReadersThatDoNotKnowTheMember) {
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    Scene s;
    ProjectFileHeader h;
    project_test::small_scene(s, h);
    const std::string text = project_to_json(s, h);
    const fs::path file = fs::temp_directory_path() / ("korvel_locked_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary) << text;
    const std::string cmd =
        "/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1],encoding='utf-8')); "
        "ok = d['locked_edges']==[['P1','P3'],['P1','Угол \\\"2\\\"']] and "
        "list(d)==['project_info','graphics','view_settings','settings','locked_edges'] and "
        "len(d['graphics']['points'])==4; sys.exit(0 if ok else 3)\" " +
        file.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    fs::remove(file);

    std::string renamed = text;
    renamed.replace(renamed.find("\"locked_edges\""), 14, "\"future_member\"");
    ProjectReadResult r;
    Scene o = reopen(renamed, &r);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(o.locked_edges.empty());
    EXPECT_EQ(o.points.size(), 4u);
    EXPECT_EQ(o.forest_areas.size(), 1u);
}

}  // namespace
