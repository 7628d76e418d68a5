// The OBJ mesh of the TIN: vertex numbering by exact triples, face order,
// the text of the lines, and what assimp reads back.
#include <array>
#include <cmath>
#include <regex>

#include "export/obj_writer.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

// Writes the scene with default options and returns the whole file as text. A writer's error is
// reported by EXPECT, so the calling test still runs on to its own checks.
std::string obj_of(const Scene& s, TempDir& dir) {
    const fs::path path = dir / "tin.obj";
    const std::string error = write_obj(s, ExportOptions{}, path);
    EXPECT_EQ(error, "");
    return slurp(path);
}

// The vertex and face lines read back: positions per vertex, corner numbers per face.
struct ObjMesh {
    std::vector<std::array<double, 3>> v;
    std::vector<std::array<int, 3>> f;
};
// Splits each line at blanks and sorts it by its first word, so the comment line falls through.
// Positions keep the file's order, which is east, north, height, and corner numbers stay as
// written, counting from 1: corner 1 is v[0].
ObjMesh reread(const std::string& text) {
    ObjMesh m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string tag;
        l >> tag;
        if (tag == "v") {
            std::array<double, 3> p{};
            l >> p[0] >> p[1] >> p[2];
            m.v.push_back(p);
        } else if (tag == "f") {
            std::array<int, 3> f{};
            l >> f[0] >> f[1] >> f[2];
            m.f.push_back(f);
        }
    }
    return m;
}

}  // namespace

// The scene has a point but no triangle, so a vertex line here would mean that vertices come from
// the point list and not from the triangles.
TEST(ExportObj, NoTinGivesOnlyTheCommentLine) {
    TempDir dir;
    Scene s;
    s.points = {make_point("A", 1, 2, 3)};
    EXPECT_EQ(obj_of(s, dir), "# OBJ exported by Korvel\n");
}

TEST(ExportObj, SharedCornersAreWrittenOnceInOrderOfFirstUse) {
    TempDir dir;
    Scene s;
    auto a = make_point("a", 2000.0, 1000.0, 50.0);
    auto b = make_point("b", 2000.0, 1010.0, 51.5);
    auto c = make_point("c", 2010.0, 1005.0, 0.25);
    auto d = make_point("d", 1990.0, 1005.0, 1e-05);
    // make_point takes north before east, while the file has east first: a is given as 2000, 1000
    // and appears as "v 1000.0 2000.0". The first triangle numbers a, b, c as 1, 2, 3; the second
    // reuses 2 and 1 and adds only d as 4.
    s.tin_triangles = {{a, b, c}, {b, a, d}};
    EXPECT_EQ(obj_of(s, dir),
              "# OBJ exported by Korvel\n"
              "v 1000.0 2000.0 50.0\n"
              "v 1010.0 2000.0 51.5\n"
              "v 1005.0 2010.0 0.25\n"
              "v 1005.0 1990.0 1e-05\n"
              "f 1 2 3\n"
              "f 2 1 4\n");
}

TEST(ExportObj, VerticesAreKeyedByTheExactTripleNotThePoint) {
    TempDir dir;
    Scene s;
    auto a = make_point("a", 0.0, 0.0, 1.0);
    auto twin = make_point("twin of a", 0.0, 0.0, 1.0);    // another point, same triple: same vertex
    auto higher = make_point("above a", 0.0, 0.0, 1.5);    // same position, other height: own vertex
    auto negative_zero = make_point("z", -0.0, 5.0, 0.0);  // -0.0 and 0.0 are one number
    auto zero = make_point("z2", 0.0, 5.0, -0.0);
    auto b = make_point("b", 1.0, 0.0, 0.0);
    // Traced by first use: a is 1, b is 2, negative_zero is 3. In the second triangle twin finds
    // 1, higher is new and gets 4, and zero finds 3. A key made of the raw bits would split the
    // two zeros, as they differ in the sign bit.
    s.tin_triangles = {{a, b, negative_zero}, {twin, higher, zero}};
    ObjMesh m = reread(obj_of(s, dir));
    ASSERT_EQ(m.v.size(), 4u);
    ASSERT_EQ(m.f.size(), 2u);
    EXPECT_EQ(m.f[0], (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(m.f[1], (std::array<int, 3>{1, 4, 3}));
}

TEST(ExportObj, ATriangleListedTwiceGivesTwoIdenticalFacesAndMissingCornersAreSkipped) {
    TempDir dir;
    Scene s;
    auto a = make_point("a", 0, 0, 0), b = make_point("b", 0, 1, 0), c = make_point("c", 1, 0, 0);
    // The triangle with the null corner stands between the two equal ones, so the search for two
    // adjacent face lines also shows that it leaves nothing behind in the text.
    s.tin_triangles = {{a, b, c}, {a, nullptr, c}, {a, b, c}};
    const std::string text = obj_of(s, dir);
    EXPECT_NE(text.find("f 1 2 3\nf 1 2 3\n"), std::string::npos) << text;
    EXPECT_EQ(reread(text).f.size(), 2u);
}

TEST(ExportObj, TrianglesOfDeletedPointsAreWrittenWhereTheyFall) {
    TempDir dir;
    Scene s;
    auto a = make_point("a", 0, 0, 0), b = make_point("b", 0, 1, 0), c = make_point("c", 1, 0, 0);
    s.points = {a, b};  // c was deleted from the point list; the triangle still holds it
    s.tin_triangles = {{a, b, c}};
    ObjMesh m = reread(obj_of(s, dir));
    EXPECT_EQ(m.v.size(), 3u);
    // c lies at north 1, east 0, and is the third corner used, so it is read back as east 0, north
    // 1.
    EXPECT_EQ(m.v[2], (std::array<double, 3>{0.0, 1.0, 0.0}));
}

TEST(ExportObj, AssimpReadsTheVertexAndFaceCounts) {
    KORVEL_NEED_PROGRAM("/usr/bin/assimp", "assimp-utils");
    TempDir dir;
    Scene s = plan_scene();
    // A fan of 40 triangles around a centre: 42 vertices.
    auto centre = make_point("c", 0, 0, 5);
    PointList rim;
    // Counting i up to and including 40 gives 41 rim points, and the centre makes 42. The last
    // angle is 40 * 0.15 = 6.0 radians, short of a full turn of about 6.283, so the fan stays open
    // and no rim point falls on the first one.
    for (int i = 0; i <= 40; ++i)
        rim.push_back(make_point("r", 10 * std::sin(i * 0.15), 10 * std::cos(i * 0.15), i * 0.1));
    // The scene's own triangles are removed so that the counts below depend on the fan alone.
    s.tin_triangles.clear();
    for (int i = 0; i < 40; ++i) s.tin_triangles.push_back({centre, rim[i], rim[i + 1]});
    const fs::path path = dir / "fan.obj";
    ASSERT_EQ(write_obj(s, ExportOptions{}, path), "");
    ToolRun r = run_tool("/usr/bin/assimp info " + quoted(path));
    ASSERT_EQ(r.status, 0) << r.out;
    // The word boundary keeps a longer number such as 420 from passing as 42.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("Vertices:\\s+42\\b"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("Faces:\\s+40\\b"))) << r.out;
    ObjMesh m = reread(slurp(path));
    EXPECT_EQ(m.v.size(), 42u);
    EXPECT_EQ(m.f.size(), 40u);
    EXPECT_EQ(m.v[0], (std::array<double, 3>{0.0, 0.0, 5.0}));
}
