// Save and open again: every kind of record comes back, with the sharing
// rules of reading (boundary points by coordinates, triangle and structural
// line points by name, symbol and area points of their own).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace {

using namespace korvel;

// Looks for the PointRef itself, not for a point with equal fields. A miss therefore shows that a
// symbol or area point is a point of its own, even if a listed point has the same values.
bool in_list(const PointList& list, const PointRef& p) { return std::find(list.begin(), list.end(), p) != list.end(); }

// Numbers are compared exactly, with no tolerance, so a coordinate that lost its last digits in
// the text fails here. The annotation is compared on request: the point list asks for it, while
// the symbol and area lists, which come through expect_same_list, do not.
void expect_same_point(const Point& a, const Point& b, bool with_annotation) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.north, b.north);
    EXPECT_EQ(a.east, b.east);
    EXPECT_EQ(a.height, b.height);
    if (with_annotation) EXPECT_EQ(a.annotation, b.annotation);
}

// The size check comes first because the loop indexes b by the length of a. A failed ASSERT leaves
// just this helper, so the caller goes on with its next check.
void expect_same_list(const PointList& a, const PointList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) expect_same_point(*a[i], *b[i], false);
}

// The order of arguments matters: a holds the saved symbols, b the ones read back, and points is
// the list of the scene that was read. Only b is looked up in that list.
void expect_same_linear(const std::vector<LinearSymbol>& a, const std::vector<LinearSymbol>& b,
                        const PointList& points) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        expect_same_list(a[i].upper, b[i].upper);
        expect_same_list(a[i].lower, b[i].lower);
        for (const auto& p : b[i].upper) EXPECT_FALSE(in_list(points, p));
        ASSERT_EQ(a[i].strokes.size(), b[i].strokes.size());
        for (size_t k = 0; k < a[i].strokes.size(); ++k) {
            EXPECT_EQ(a[i].strokes[k].e1, b[i].strokes[k].e1);
            EXPECT_EQ(a[i].strokes[k].n2, b[i].strokes[k].n2);
        }
        ASSERT_EQ(a[i].circles.size(), b[i].circles.size());
        for (size_t k = 0; k < a[i].circles.size(); ++k) EXPECT_EQ(a[i].circles[k].r, b[i].circles[k].r);
    }
}

// A scene and the header saved with it, built in memory so that the tests know which points are
// shared. Both tests that use it compare with the text of this pair, so a record added here is
// covered by the text comparison at once, but needs its own checks for sharing.
struct FullScene {
    Scene s;
    ProjectFileHeader h;
    FullScene() {
        // Two points share a name; the triangle uses the first.
        auto a = make_point("A", 0.0, 0.0, 1.0, "корень");
        auto a2 = make_point("A", 50.0, 50.0, 2.0);
        auto b = make_point("B", 0.0, 10.0, 1.5);
        auto c = make_point("C", 10.0, 10.0, 2.5, "x");
        // As doubles, 0.1 + 0.2 gives 0.30000000000000004 and not 0.3, so a writer that shortens
        // numbers would fail the exact height comparison.
        auto d = make_point("D", 10.0, 0.0, 0.1 + 0.2);
        // This point is listed and is also the generated point of the first structural line, so
        // reading has to join the two into one.
        auto g = make_point("SL_1_0_1", 5.0, 5.0, 1.75);
        // The checks after reading use these positions: a is 0, a2 is 1, b is 2, c is 3, d is 4
        // and g is 5. Inserting a point anywhere but at the end shifts them.
        s.points = {a, a2, b, c, d, g};
        s.completed_contours = {{a, b, c, d}, {b, c, g}};
        s.tin_triangles = {{a, b, c}, {a, c, d}, {g, b, c}};
        // The first contour has polylines of different lengths; the second has none but is thick,
        // which shows that an empty contour is kept together with its flag.
        s.elevation_contours = {{1.5, {{{0.0, 0.5}, {10.0, 0.5}, {10.0, 3.0}}, {{1.0, 1.0}, {2.0, 2.0}}}, false},
                                {2.0, {}, true}};
        StructuralLine sl;
        sl.base = {a, c};
        sl.generated = {g};
        s.structural_lines.push_back(sl);
        // The offset goes into names, coordinates and strokes, so symbols that change places or
        // land in the list of another kind do not compare equal. One upper point has an empty name
        // on purpose: symbol points must come back without being looked up by name.
        auto linear = [](double off, bool circles) {
            LinearSymbol l;
            l.upper = {make_point("u" + std::to_string(off), off, 1.0, 2.0), make_point("", off, 2.0, 2.0)};
            l.lower = {make_point("l", off + 1, 1.0, 1.0)};
            l.strokes = {{1.0, off, 1.5, off + 0.5}, {2.0, off, 2.5, off + 0.5}};
            if (circles) l.circles = {{1.0, 2.0, 0.125}, {3.0, 4.0, 0.25}};
            return l;
        };
        s.cliff_symbols = {linear(1, false)};
        // Built after the cliff symbols because it takes over the upper and lower points of the
        // first one. It has no base or generated points, which is why nothing of it is left in the
        // structural line that is read.
        StructuralLine edge;
        edge.type = "cliff";
        edge.upper = s.cliff_symbols[0].upper;
        edge.lower = s.cliff_symbols[0].lower;
        s.structural_lines.push_back(edge);
        s.rock_symbols = {linear(2, false), linear(3, false)};
        s.slope_symbols = {linear(4, false)};
        s.slope_fortified_symbols = {linear(5, true)};
        // The offset moves all three corners, so the areas differ between kinds and within the two
        // grass areas.
        auto area = [](double off) {
            return AreaSymbol{{make_point("a", off, 0, 0), make_point("b", off, 1, 0), make_point("c", off + 1, 1, 0)}};
        };
        s.forest_areas = {area(1)};
        s.grass_areas = {area(2), area(3)};
        s.bush_areas = {area(4)};
        s.lawn_areas = {area(5)};
        s.stone_areas = {area(6)};
        s.grid_nodes = {{0.0, 0.0}, {100.0, -100.0}};
        h.project.project_name = "Round trip";
        h.project.project_folder = "/tmp";
        h.view.show_contours = false;
        h.settings = {"Авто", 7, 33, "中國人"};
        h.timestamp = "2026-01-02 03:04:05";
    }
};

TEST(ProjectRoundTrip, EveryRecordKindComesBack) {
    FullScene f;
    const Scene& s = f.s;
    ProjectFileData d;
    // The folder passed here differs from the one stored in the text, and the state is later
    // expected to hold the stored "/tmp".
    auto r = read_project_text(project_to_json(s, f.h), "/ignored", d);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(d.warnings.empty());
    EXPECT_EQ(d.view, f.h.view);
    // Stops the test before the lines below dereference settings that were not read.
    ASSERT_TRUE(d.settings);
    EXPECT_EQ(*d.settings->autosave_path, "Авто");
    EXPECT_EQ(*d.settings->autosave_interval, 7);
    EXPECT_EQ(*d.settings->cursor_size, 33);
    EXPECT_EQ(*d.settings->language, "中國人");

    Scene o;
    // A lock left from an earlier project: applying the data has to clear it, since the text that
    // was read holds none.
    o.locked_edges.insert(make_locked_edge("A", "B"));
    ProjectState ps;
    // The data is moved from here, so the checks on its warnings, view and settings have to stand
    // above this call.
    apply_project_file_data(std::move(d), o, ps);
    EXPECT_EQ(ps.project_name, "Round trip");
    EXPECT_EQ(ps.project_folder, "/tmp");
    EXPECT_TRUE(o.locked_edges.empty());

    // Points: same values, same order, no extra copies of generated points.
    ASSERT_EQ(o.points.size(), s.points.size());
    // The order is checked along with the values, as the sharing checks below find points by their
    // position.
    for (size_t i = 0; i < s.points.size(); ++i) expect_same_point(*o.points[i], *s.points[i], true);

    // Boundaries share the point list's points.
    ASSERT_EQ(o.completed_contours.size(), 2u);
    // Takes the position of each saved boundary point in the saved list and expects the read
    // boundary to hold the point at that position in the read list. The second boundary is b, c,
    // g, so its last point must be o.points[5].
    for (size_t b = 0; b < 2; ++b) {
        ASSERT_EQ(o.completed_contours[b].size(), s.completed_contours[b].size());
        for (size_t i = 0; i < s.completed_contours[b].size(); ++i) {
            auto it = std::find(s.points.begin(), s.points.end(), s.completed_contours[b][i]);
            EXPECT_EQ(o.completed_contours[b][i], o.points[static_cast<size_t>(it - s.points.begin())]);
        }
    }
    // Triangles share the points; "A" attaches to the first of the two.
    ASSERT_EQ(o.tin_triangles.size(), 3u);
    EXPECT_EQ(o.tin_triangles[0].a, o.points[0]);
    EXPECT_EQ(o.tin_triangles[1].c, o.points[4]);
    // The corner is the generated point, found by its name in the list instead of being made anew.
    EXPECT_EQ(o.tin_triangles[2].a, o.points[5]);

    // Contour lines as stored.
    ASSERT_EQ(o.elevation_contours.size(), 2u);
    EXPECT_EQ(o.elevation_contours[0].elevation, 1.5);
    ASSERT_EQ(o.elevation_contours[0].polylines.size(), 2u);
    EXPECT_EQ(o.elevation_contours[0].polylines[0], s.elevation_contours[0].polylines[0]);
    EXPECT_FALSE(o.elevation_contours[0].thick);
    EXPECT_TRUE(o.elevation_contours[1].thick);
    EXPECT_TRUE(o.elevation_contours[1].polylines.empty());

    // Structural lines: base and generated are the list's points; the cliff
    // record comes back as an empty structural line.
    ASSERT_EQ(o.structural_lines.size(), 2u);
    EXPECT_EQ(o.structural_lines[0].base[0], o.points[0]);
    EXPECT_EQ(o.structural_lines[0].base[1], o.points[3]);
    EXPECT_EQ(o.structural_lines[0].generated[0], o.points[5]);
    EXPECT_FALSE(o.structural_lines[1].is_cliff_record());
    EXPECT_TRUE(o.structural_lines[1].base.empty());
    EXPECT_TRUE(o.structural_lines[1].generated.empty());

    // Symbols and areas: points of their own.
    expect_same_linear(s.cliff_symbols, o.cliff_symbols, o.points);
    expect_same_linear(s.rock_symbols, o.rock_symbols, o.points);
    expect_same_linear(s.slope_symbols, o.slope_symbols, o.points);
    expect_same_linear(s.slope_fortified_symbols, o.slope_fortified_symbols, o.points);
    // Pairs of pointers let one loop check the five lists without copying them. The first entry
    // spells out std::pair so that the type can be deduced; the others take it from there.
    for (auto [a, b] : {std::pair{&s.forest_areas, &o.forest_areas},
                        {&s.grass_areas, &o.grass_areas},
                        {&s.bush_areas, &o.bush_areas},
                        {&s.lawn_areas, &o.lawn_areas},
                        {&s.stone_areas, &o.stone_areas}}) {
        ASSERT_EQ(a->size(), b->size());
        for (size_t i = 0; i < a->size(); ++i) {
            expect_same_list((*a)[i].contour, (*b)[i].contour);
            for (const auto& p : (*b)[i].contour) EXPECT_FALSE(in_list(o.points, p));
        }
    }
    ASSERT_EQ(o.grid_nodes.size(), 2u);
    EXPECT_EQ(o.grid_nodes[1], (EastNorth{100.0, -100.0}));

    // And the next save writes the same text.
    ProjectFileHeader h2 = f.h;
    // The project part comes from what was read, so the text comparison also covers the project
    // state. View and settings are taken from the original header because they were compared
    // above.
    h2.project = ps;
    // The cliff record came back as an empty structural line, so equal texts also mean that both
    // are written alike.
    EXPECT_EQ(project_to_json(o, h2), project_to_json(s, f.h));
}

TEST(ProjectRoundTrip, SavingAgainAndAgainKeepsOneCopyOfGeneratedPoints) {
    FullScene f;
    std::string text = project_to_json(f.s, f.h);
    // Each pass reads the text of the pass before, so a generated point added once per save would
    // pile up and show in the count of points.
    for (int i = 0; i < 3; ++i) {
        ProjectFileData d;
        ASSERT_TRUE(read_project_text(text, "", d).ok());
        Scene o;
        ProjectState ps;
        apply_project_file_data(std::move(d), o, ps);
        EXPECT_EQ(o.points.size(), f.s.points.size());
        ProjectFileHeader h = f.h;
        h.project = ps;
        text = project_to_json(o, h);
    }
    EXPECT_EQ(text, project_to_json(f.s, f.h));
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A file larger than the reader's chunks reads exactly as the same text in
// memory: tokens cut by a chunk edge are put together again.
TEST(ProjectRoundTrip, ChunkEdgesReadLikeText) {
    korvel::Scene s;
    // Every fifth name ends in a letter of two UTF-8 bytes, a backslash and a t. The backslash has
    // to be escaped in JSON, so a chunk edge can fall inside a character or an escape as well as
    // inside a number. The running number keeps the names unique, which the triangles need to find
    // their corners.
    for (int i = 0; i < 6000; ++i)
        s.points.push_back(korvel::make_point("n" + std::to_string(i) + (i % 5 ? "" : "ж\\t"), i * 1.5, -i * 0.25,
                                              i / 7.0, i % 3 ? "" : "ann"));
    // Makes 5998 triangles, the last from points 5997, 5998 and 5999.
    for (int i = 0; i + 2 < 6000; ++i) s.tin_triangles.push_back({s.points[i], s.points[i + 1], s.points[i + 2]});
    korvel::ProjectFileHeader h;
    // The process id keeps test runs at the same time from writing to one file.
    const fs::path file = fs::temp_directory_path() / ("korvel_chunks_" + std::to_string(::getpid()) + ".json");
    ASSERT_EQ(korvel::save_project_file(file, s, h), "");
    // Guards the purpose of the test: with a smaller scene the file might fit into one chunk, and
    // no token would be cut. The bound is 3,145,728 bytes.
    ASSERT_GT(fs::file_size(file), 3u << 20);
    korvel::ProjectFileData from_file;
    ASSERT_TRUE(korvel::read_project_file(file, from_file).ok());
    fs::remove(file);
    korvel::Scene o;
    korvel::ProjectState ps;
    korvel::apply_project_file_data(std::move(from_file), o, ps);
    EXPECT_EQ(korvel::project_to_json(o, h), korvel::project_to_json(s, h));
    // Triangle t was built from points t, t + 1 and t + 2, so the middle corner of triangle 997
    // must be point 998. The stride samples seven triangles across the whole file.
    for (size_t t = 0; t < o.tin_triangles.size(); t += 997) EXPECT_EQ(o.tin_triangles[t].b, o.points[t + 1]);
}

}  // namespace
