// The reader's side of each member on small hand-written documents, and
// what bad input does: not JSON changes nothing, a value of the wrong kind
// keeps what was read before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/io/number_format.h"
#include "model/project_file_reader.h"

namespace {

using namespace korvel;
using Status = ProjectReadResult::Status;

// Feeds short JSON documents to read_project_text() and checks what arrives in a scene. load()
// does the two steps of opening a project, reading into ProjectFileData and then applying that to
// an empty Scene and ProjectState, and keeps the results of both for the tests to look into. Many
// documents are built by doc(), which puts the same three points in front of the member under
// test, so indexes 0 to 2 in the expectations are those points and higher ones were added by the
// reader. The later tests cover failures, the matching of boundary points by position, and the
// order in which members are read.
struct Loaded {
    ProjectReadResult r;
    ProjectFileData d;
    Scene s;
    ProjectState p;
};

Loaded load(const std::string& text) {
    Loaded l;
    l.r = read_project_text(text, "/from/file", l.d);
    if (l.r.status != Status::NotJson) {
        // Applying consumes its argument, so it gets a copy and the tests can still look at the
        // view, settings and warnings in l.d.
        ProjectFileData copy = l.d;
        apply_project_file_data(std::move(copy), l.s, l.p);
    }
    return l;
}

// The name "A" stands twice on purpose: a lookup by name must end at index 0, one by position 9, 9
// at index 2. "B" has no annotation, which must be accepted.
const char* const kPts =
    R"("points": [{"name": "A", "north": 1.0, "east": 2.0, "height": 3.0, "annotation": "a"},
                  {"name": "B", "north": 5.0, "east": 5.0, "height": 1.0},
                  {"name": "A", "north": 9.0, "east": 9.0, "height": 9.0}])";

// The fragment goes straight after the point list, so it has to begin with a comma or be empty.
std::string doc(const std::string& graphics) { return R"({"graphics": {)" + std::string(kPts) + graphics + "}}"; }

TEST(ProjectReader, BoundaryPointsMatchByCoordinatesWithinAMillimetre) {
    // The first corner is off by 0.0009 in north and in east, both under 0.001, so it matches
    // although its name and height differ. The second carries the right name but lies too far
    // away, so it becomes a point of its own.
    auto l = load(doc(R"(, "contours": [{"points": [
        {"north": 1.0009, "east": 1.9991, "height": 0, "name": "other"},
        {"north": 5.001, "east": 5.0, "name": "B"},
        {"north": 9.0, "east": 9.0}]}])"));
    ASSERT_TRUE(l.r.ok()) << l.r.error;
    ASSERT_EQ(l.s.completed_contours.size(), 1u);
    const Boundary& b = l.s.completed_contours[0];
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0], l.s.points[0]);  // names differ, position matches
    EXPECT_NE(b[1], l.s.points[1]);  // exactly 0.001 away: no match
    EXPECT_EQ(b[1]->name, "B");
    EXPECT_EQ(b[2], l.s.points[2]);
    EXPECT_EQ(l.s.points.size(), 3u);  // unmatched boundary points are not added
}

TEST(ProjectReader, ABoundaryNeedsOnlyOnePoint) {
    auto l = load(doc(R"(, "contours": [{"points": []}, {"points": [{"north": 1.0, "east": 2.0}]}])"));
    ASSERT_TRUE(l.r.ok());
    // The entry with the empty list is dropped, so index 0 here is the second entry of the file.
    ASSERT_EQ(l.s.completed_contours.size(), 1u);
    EXPECT_EQ(l.s.completed_contours[0][0], l.s.points[0]);
}

TEST(ProjectReader, TriangleVerticesByNameAppendingUnknownOnes) {
    // Points 0 to 2 come from doc(). "New" is unknown and is appended as 3, "Late" as 4 and the
    // vertex without members as 5, which makes six. The quoted brace inside "extra" checks that
    // skipping an unknown value respects strings and does not stop at the first closing brace.
    auto l = load(doc(R"(, "tin_triangles": [
        {"point_a": {"name": "A", "north": 9.0, "east": 9.0, "height": 9.0},
         "point_b": {"name": "B", "extra": [1, {"y": "z\"}"}], "north": -1e5}, "point_c": {"name": "New", "north": 7.0, "east": 8.0, "height": 6.0, "annotation": "q"}},
        {"point_a": {"name": "New"}, "point_b": {"name": "B"}, "point_c": {"name": "A"}},
        {"point_a": {"height": 2.5, "name": "Late"}, "point_b": {"north": "x", "name": "B"}, "point_c": {}}])"));
    ASSERT_TRUE(l.r.ok()) << l.r.error;
    EXPECT_EQ(l.s.tin_triangles[0].a, l.s.points[0]);  // the first "A", not the one with those coordinates
    EXPECT_EQ(l.s.tin_triangles[0].c, l.s.points[3]);
    // The vertex gave the annotation "q", but a point added from a triangle does not take it over.
    EXPECT_EQ(l.s.points[3]->annotation, "");
    EXPECT_EQ(l.s.points[3]->east, 8.0);
    EXPECT_EQ(l.s.tin_triangles[1].a, l.s.points[3]);  // later vertices find the added point
    // The name need not come first; a vertex without one has the name "".
    ASSERT_EQ(l.s.points.size(), 6u);
    EXPECT_EQ(l.s.points[4]->name, "Late");
    EXPECT_EQ(l.s.points[4]->height, 2.5);
    // "B" is already known, so the text "x" given as its north is passed over without an error.
    // For an unknown name the same kind of value fails the load, as BadInput shows with "Q".
    EXPECT_EQ(l.s.tin_triangles[2].b, l.s.points[1]);
    EXPECT_EQ(l.s.points[5]->name, "");
}

TEST(ProjectReader, StructuralLinesBaseNotAddedGeneratedAdded) {
    // "X" in the base is unknown and stays a point of the line alone, while the first "G" is
    // appended to the scene as index 3 and the second "G" finds it there. That gives four points,
    // not five or six.
    auto l = load(doc(R"(, "structural_lines": [{"base": [{"name": "B"}, {"name": "X", "north": 1}],
                                                  "generated": [{"name": "G", "height": 4.5}, {"name": "G"}]}])"));
    ASSERT_TRUE(l.r.ok());
    const StructuralLine& sl = l.s.structural_lines.at(0);
    EXPECT_EQ(sl.base[0], l.s.points[1]);
    EXPECT_EQ(sl.base[1]->name, "X");
    ASSERT_EQ(l.s.points.size(), 4u);
    EXPECT_EQ(sl.generated[0], l.s.points[3]);
    EXPECT_EQ(sl.generated[1], l.s.points[3]);
}

// The sequence checked is points, boundaries, triangles, structural lines, whatever the order in
// the file. "T" exists only once the triangle has added it at index 1, so the structural line can
// find it there only if it is read after the triangles.
TEST(ProjectReader, MembersStoredOutOfOrderAreReadInTheirOrder) {
    // Structural lines and triangles before the points they refer to.
    auto l = load(R"({"graphics": {"structural_lines": [{"base": [{"name": "T"}], "generated": []}],
        "tin_triangles": [{"point_a": {"name": "T"}, "point_b": {"name": "A"}, "point_c": {"name": "A"}}],
        "contours": [{"points": [{"north": 0.0, "east": 0.0}]}],
        "points": [{"name": "A", "north": 1.0, "east": 2.0, "height": 3.0}]}})");
    ASSERT_TRUE(l.r.ok()) << l.r.error;
    ASSERT_EQ(l.s.points.size(), 2u);
    EXPECT_EQ(l.s.tin_triangles[0].b, l.s.points[0]);
    EXPECT_EQ(l.s.structural_lines[0].base[0], l.s.points[1]);  // the triangle's added "T"
    EXPECT_NE(l.s.completed_contours[0][0], l.s.points[1]);     // boundaries see only the file's points
}

TEST(ProjectReader, AreasNeedThreePointsAndSymbolPointsAreTheirOwn) {
    // The first area has two points and is left out. The symbol's upper point repeats both name
    // and position of the first "A", yet must not become the same object.
    auto l = load(doc(R"(, "forest_areas": [{"contour": [{"name": "A"}, {"name": "B"}]},
                          {"contour": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}],
        "rock_symbols": [{"upper": [{"name": "A", "north": 1.0, "east": 2.0}], "lower": [], "strokes": [{"e1": "1.5"}]}])"));
    ASSERT_TRUE(l.r.ok());
    ASSERT_EQ(l.s.forest_areas.size(), 1u);
    EXPECT_NE(l.s.forest_areas[0].contour[0], l.s.points[0]);
    ASSERT_EQ(l.s.rock_symbols.size(), 1u);
    EXPECT_NE(l.s.rock_symbols[0].upper[0], l.s.points[0]);
    EXPECT_EQ(l.s.rock_symbols[0].strokes[0].e1, 1.5);  // numbers may be given as text
    EXPECT_EQ(l.s.rock_symbols[0].strokes[0].n2, 0.0);
}

TEST(ProjectReader, MissingProjectInfoAndDefaults) {
    // An empty object is a valid point. With no project_info, the name, scale and contour steps
    // take defaults, and the folder is the one passed to the reading call.
    auto l = load(R"({"graphics": {"points": [{}]}})");
    ASSERT_TRUE(l.r.ok());
    EXPECT_EQ(l.p.project_name, "Безымянный проект");
    EXPECT_EQ(l.p.project_folder, "/from/file");
    EXPECT_EQ(l.p.survey_scale, "1000");
    EXPECT_EQ(l.p.contour_height, "0.5");
    EXPECT_EQ(l.p.thick_contour_step, "5");
    ASSERT_EQ(l.s.points.size(), 1u);
    EXPECT_EQ(l.s.points[0]->name, "");
    EXPECT_EQ(l.d.view, ViewSettings{});
    EXPECT_FALSE(l.d.settings);  // absent: nothing to apply
    auto e = load(R"({"settings": {}})");
    EXPECT_FALSE(e.d.settings);  // empty: nothing to apply
}

TEST(ProjectReader, EmptyMembersLeaveTheCurrentTinBoundariesAndContoursAlone) {
    Scene s;
    s.tin_triangles.push_back({make_point("x", 0, 0, 0), make_point("y", 0, 0, 0), make_point("z", 0, 0, 0)});
    s.elevation_contours.push_back({1.0, {}, false});
    s.completed_contours.push_back({make_point("x", 0, 0, 0)});
    // This list is not mentioned in the document below at all, and applying must still empty it,
    // unlike the three lists that the document gives as empty.
    s.forest_areas.push_back({});
    ProjectFileData d;
    ASSERT_TRUE(
        read_project_text(R"({"graphics": {"contours": [], "tin_triangles": [], "contour_lines": []}})", "", d).ok());
    ProjectState p;
    apply_project_file_data(std::move(d), s, p);
    EXPECT_EQ(s.tin_triangles.size(), 1u);
    EXPECT_EQ(s.elevation_contours.size(), 1u);
    EXPECT_EQ(s.completed_contours.size(), 1u);
    EXPECT_TRUE(s.forest_areas.empty());  // symbol and area lists are always replaced
}

struct BadCase {
    const char* what;
    std::string text;
    Status status;
    // Points in the scene after load(); zero for text that is not JSON, because load() then
    // applies nothing.
    size_t points_kept;
};

TEST(ProjectReader, BadInput) {
    std::string garbage;
    // The factor 131 is odd, so the bytes run through all 256 values before repeating, starting
    // with 7, which cannot begin a JSON document.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    // Broken syntax gives NotJson even when a value of the wrong kind comes earlier, as in the
    // last case. Valid JSON with an unusable value gives Failed and keeps the finished points:
    // with "-inf" in "B" only "A" stays, with 1e999 in the only point none does, and a failure in
    // the triangles or later leaves all three. The values of an already known vertex are not
    // converted, but their syntax still counts, so 1.2.3 there is NotJson.
    const BadCase cases[] = {
        {"empty file", "", Status::NotJson, 0},
        {"garbage", garbage, Status::NotJson, 0},
        {"cut short", doc("").substr(0, 120), Status::NotJson, 0},
        {"trailing text", doc("") + " x", Status::NotJson, 0},
        {"trailing comma", R"({"graphics": {"points": [{},]}})", Status::NotJson, 0},
        {"NaN literal", R"({"graphics": {"points": [{"north": NaN}]}})", Status::NotJson, 0},
        {"deep nesting", std::string(100000, '['), Status::NotJson, 0},
        {"not an object", "[1, 2]", Status::Failed, 0},
        {"number as name", R"({"project_info": {"name": 5}})", Status::Failed, 0},
        {"string as coordinate", doc(R"(, "tin_triangles": [{"point_a": {"name": "Q", "north": "north"}}])"),
         Status::Failed, 3},
        {"nan as text", doc(R"(, "tin_triangles": [{"point_a": {"name": "Q", "north": "nan"}}])"), Status::Failed, 3},
        {"inf as text", R"({"graphics": {"points": [{"name": "A"}, {"name": "B", "height": "-inf"}]}})", Status::Failed,
         1},
        {"huge number", R"({"graphics": {"points": [{"name": "A", "east": 1e999}]}})", Status::Failed, 0},
        {"view toggle not a bool",
         R"({"graphics": {)" + std::string(kPts) + R"(}, "view_settings": {"show_points": 1}})", Status::Failed, 3},
        {"interval not an integer",
         R"({"graphics": {)" + std::string(kPts) + R"(}, "settings": {"autosave_interval": "10"}})", Status::Failed, 3},
        {"bad number in a known vertex", doc(R"(, "tin_triangles": [{"point_a": {"name": "A", "north": 1.2.3}}])"),
         Status::NotJson, 0},
        {"leading zero in a known vertex", doc(R"(, "tin_triangles": [{"point_a": {"name": "A", "east": 01}}])"),
         Status::NotJson, 0},
        {"wrong kind then bad syntax", R"({"graphics": {"points": [{"name": 1}]}, x})", Status::NotJson, 0},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto l = load(c.text);
        EXPECT_EQ(l.r.status, c.status) << l.r.error;
        EXPECT_FALSE(l.r.error.empty());
        EXPECT_EQ(l.s.points.size(), c.points_kept);
    }
}

TEST(ProjectReader, AFailureInOneSymbolKindEndsThatKindOnly) {
    auto l = load(doc(R"(, "cliff_symbols": [{"upper": [], "lower": [], "strokes": []},
                                              {"upper": [{"north": "bad"}], "lower": [], "strokes": []},
                                              {"upper": [], "lower": [], "strokes": []}],
        "grid_nodes": [{"east": 1.0, "north": 2.0}, {"east": "x"}],
        "grass_areas": [{"contour": [{"name": "a"}, {"name": "b"}, {"name": "c"}]}])"));
    // Unlike a bad value in points or triangles, one in a symbol kind or the grid does not fail
    // the whole load; it ends up as a warning.
    ASSERT_TRUE(l.r.ok()) << l.r.error;
    EXPECT_EQ(l.s.cliff_symbols.size(), 1u);  // the elements read so far
    EXPECT_TRUE(l.s.grid_nodes.empty());      // one bad node empties the list
    EXPECT_EQ(l.s.grass_areas.size(), 1u);    // the reading went on
    // One warning for the cliff symbols and one for the grid nodes.
    EXPECT_EQ(l.d.warnings.size(), 2u);
}

TEST(ProjectReader, MissingFile) {
    ProjectFileData d;
    auto r = read_project_file("/no/such/dir/p.json", d);
    // A file that cannot be opened has the same status as text that is not JSON.
    EXPECT_EQ(r.status, Status::NotJson);
    EXPECT_FALSE(d.started);
}

}  // namespace

namespace {

// The coordinate matching of boundary points against a plain scan, on many
// points close together (several within the tolerance of each other).
TEST(ProjectReader, BoundaryMatchingAgreesWithAPlainScan) {
    std::string text = R"({"graphics": {"points": [)";
    std::vector<std::pair<double, double>> pts;
    unsigned seed = 7;
    auto next = [&] {
        // Unsigned arithmetic wraps, so the sequence is the same on each run. The shift drops the
        // lowest bits, which repeat quickly in such a generator. From seed 7 the first step gives
        // 3429651764, shifted 13397077, modulo 60 that is 37, so the first north is 1000.0185.
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 60) * 0.0005;  // 3 cm in steps of half a millimetre
    };
    for (int i = 0; i < 600; ++i) {
        double n = 1000.0 + next(), e = -500.0 + next();
        pts.push_back({n, e});
        // The reader works on this text and the scan below on the doubles in pts, so the text has
        // to read back as the same double; near the tolerance the last bit can decide. The shared
        // name "p" gives the matching nothing to go by but position.
        text += (i ? "," : "") + std::string(R"({"name": "p", "north": )") + korvel::format_real(n) + R"(, "east": )" +
                korvel::format_real(e) + "}";
    }
    text += R"(], "contours": [{"points": [)";
    std::vector<std::pair<double, double>> queries;
    for (int i = 0; i < 400; ++i) {
        double n = 1000.0 + next(), e = -500.0 + next();
        queries.push_back({n, e});
        text += (i ? "," : "") + std::string(R"({"north": )") + korvel::format_real(n) + R"(, "east": )" +
                korvel::format_real(e) + "}";
    }
    text += "]}]}}";
    auto l = load(text);
    ASSERT_TRUE(l.r.ok()) << l.r.error;
    const Boundary& ring = l.s.completed_contours.at(0);
    size_t matched = 0;
    for (size_t q = 0; q < queries.size(); ++q) {
        PointRef expected;
        // Stops at the first hit, so where several points lie within the tolerance the one
        // earliest in the file is expected. Two steps of the grid are nominally 0.001, right at
        // the limit.
        for (size_t i = 0; i < pts.size() && !expected; ++i)
            if (std::fabs(pts[i].first - queries[q].first) < 0.001 &&
                std::fabs(pts[i].second - queries[q].second) < 0.001)
                expected = l.s.points[i];
        // The index q holds for the ring as well, because the boundary keeps one point per stored
        // corner, matched or not.
        if (expected)
            EXPECT_EQ(ring[q], expected) << q;
        else
            EXPECT_EQ(std::find(l.s.points.begin(), l.s.points.end(), ring[q]), l.s.points.end()) << q;
        matched += expected != nullptr;
    }
    // The two bounds make sure that both branches above were really taken.
    EXPECT_GT(matched, 100u);
    EXPECT_LT(matched, queries.size());
}

}  // namespace

namespace {

// The writer stores contour lines and structural lines before the symbols,
// the grid and the areas; in the reading order they come last.
const char* const kAfterTheLateMembers = R"(,
    "cliff_symbols": [{"upper": [{"name": "u", "north": 1.0, "east": 1.0, "height": 0.0}],
                       "lower": [{"name": "l", "north": 2.0, "east": 2.0, "height": 0.0}], "strokes": []}],
    "grid_nodes": [{"east": 100.0, "north": 200.0}],
    "forest_areas": [{"contour": [{"name": "f1", "north": 0.0, "east": 0.0, "height": 0.0},
                                  {"name": "f2", "north": 0.0, "east": 1.0, "height": 0.0},
                                  {"name": "f3", "north": 1.0, "east": 0.0, "height": 0.0}]}])";

}  // namespace

TEST(ProjectReader, WrongKindInTheLastMembersKeepsWhatComesBeforeThemInReadingOrder) {
    struct Case {
        const char* label;
        const char* late;  // the structural and contour lines, as stored
        // How many structural lines and contour lines are in the scene after the failure.
        size_t structural, contour_records;
    };
    // Structural lines are read before contour lines although they are stored after them. A bad
    // second contour line therefore leaves one of each, while a bad structural line leaves
    // neither, not even the good contour line in front of it. The base point "A" is a known name,
    // yet its bad north still fails, unlike in a triangle vertex.
    const Case cases[] = {
        {"bad contour line", R"(, "contour_lines": [{"elevation": 1.0, "polylines": [], "thick": false},
                                                     {"elevation": "x"}],
                                  "structural_lines": [{"base": [{"name": "A"}, {"name": "B"}], "generated": []}])",
         1, 1},
        {"bad structural line", R"(, "contour_lines": [{"elevation": 1.0, "polylines": [], "thick": false}],
                                     "structural_lines": [{"base": [{"name": "A", "north": "x"}], "generated": []}])",
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto l = load(R"({"graphics": {)" + std::string(kPts) + c.late + kAfterTheLateMembers +
                      R"(}, "view_settings": {"show_points": false}})");
        // A failure in these two members ends the open, where one in a symbol kind would only have
        // ended that kind.
        EXPECT_EQ(l.r.status, Status::Failed);
        EXPECT_FALSE(l.r.error.empty());
        // Symbols, grid and areas come before both in the reading order: kept.
        EXPECT_EQ(l.s.cliff_symbols.size(), 1u);
        EXPECT_EQ(l.s.grid_nodes.size(), 1u);
        EXPECT_EQ(l.s.forest_areas.size(), 1u);
        EXPECT_EQ(l.s.structural_lines.size(), c.structural);
        EXPECT_EQ(l.s.elevation_contours.size(), c.contour_records);
        EXPECT_FALSE(l.d.view_read);  // the open stopped before the view toggles
    }
}
