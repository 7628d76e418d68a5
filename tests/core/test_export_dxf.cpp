// The DXF drawing: layers, linetype, entity groups in their order with
// their attributes, sizes from the survey scale, and what ezdxf and GDAL
// read back.
#include <map>
#include <regex>
#include <set>

#include "export/dxf_writer.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

// One entity of the ENTITIES section: its type and its group codes.
struct Entity {
    std::string type;
    // A group code may occur several times in one entity, such as the coordinates of a polyline's
    // vertices. The multimap keeps them all, equal codes in file order.
    std::multimap<int, std::string> groups;
    std::string get(int code) const {
        auto it = groups.find(code);
        // An absent code reads as an empty string, so a test can ask for "" to show that an
        // attribute was not written.
        return it == groups.end() ? std::string() : it->second;
    }
    // An absent code makes stod throw, which fails the test instead of passing as 0.
    double num(int code) const { return std::stod(get(code)); }
    size_t count(int code) const { return groups.count(code); }
};

// The group pairs of a section's entities, read by hand.
std::vector<Entity> section_entities(const std::string& text, const std::string& section) {
    std::istringstream in(text);
    std::string code, value;
    std::vector<Entity> out;
    bool inside = false, name_next = false;
    // DXF is a sequence of line pairs, code then value. Reading both at once keeps a value such as
    // "0" or "SECTION" inside a text from being taken for a code or a new section.
    while (std::getline(in, code) && std::getline(in, value)) {
        const int c = std::stoi(code);
        if (c == 0 && value == "SECTION") {
            name_next = true;
            continue;
        }
        // The pair right after SECTION names the section, so it decides whether what follows is
        // collected.
        if (name_next) {
            inside = value == section;
            name_next = false;
            continue;
        }
        if (!inside) continue;
        // Code 0 starts a new entity and the other codes belong to the last one started. Pairs
        // before the first code 0, such as the section's name, have no owner and are dropped.
        if (c == 0) {
            if (value == "ENDSEC") break;
            out.push_back({value, {}});
        } else if (!out.empty()) {
            out.back().groups.emplace(c, value);
        }
    }
    return out;
}

// Copies the entities whose group 8 names the layer and keeps their drawing order, so that indices
// into the result check the order within a layer.
std::vector<Entity> on_layer(const std::vector<Entity>& all, const std::string& layer) {
    std::vector<Entity> out;
    for (const Entity& e : all)
        if (e.get(8) == layer) out.push_back(e);
    return out;
}

// The whole file is kept beside its parsed ENTITIES section, because the header and the tables are
// checked from the text.
struct Drawing {
    std::string text;
    std::vector<Entity> entities;
};

// Writes the scene as plan.dxf into the caller's directory and reads it back. Tests open the file
// again under that name, and a second call with the same directory replaces it. A write error is
// recorded but does not stop the test.
Drawing dxf_of(const Scene& s, TempDir& dir, const std::string& scale = "1000") {
    ExportOptions o;
    o.survey_scale = scale;
    const fs::path path = dir / "plan.dxf";
    EXPECT_EQ(write_dxf(s, o, path), "");
    Drawing d{slurp(path), {}};
    d.entities = section_entities(d.text, "ENTITIES");
    return d;
}

// The empty-scene test looks each name up in the LAYER table; neither their order nor further
// layers matter there.
const char* const kPlanLayers[] = {"Boundary",
                                   "TIN_surface",
                                   "Contour_line",
                                   "Index_contours",
                                   "Elevation_points",
                                   "Elevation_points_num",
                                   "Elevation_points_hight",
                                   "Elevation_points_txt",
                                   "Structural_line",
                                   "Structural_line_point",
                                   "Structural_line_point_hight",
                                   "Structural_line_point_num",
                                   "Vegetation",
                                   "Stones",
                                   "Cliff",
                                   "Rock",
                                   "Slope",
                                   "Grid"};

// ezdxf reads the file and its audit finds no error and fixes nothing.
void expect_ezdxf_accepts(const fs::path& path) {
    // Without ezdxf only this check is dropped. The test is not marked as skipped, so its own
    // assertions still decide the result.
    if (!have_ezdxf()) {
        std::printf("[ SKIPPED ezdxf check ] /usr/bin/python3 with ezdxf is missing (Debian package python3-ezdxf)\n");
        return;
    }
    // Fixes count as failures like errors, since a drawing that had to be repaired was not written
    // correctly. The version is printed before the exit, so it can be checked in either case.
    const std::string script =
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "a = doc.audit()\n"
        "for e in a.errors: print('ERROR', e.code, e.message)\n"
        "for f in a.fixes: print('FIX', f.code, f.message)\n"
        "print('version', doc.dxfversion, 'layers', len(doc.layers), 'entities', len(doc.modelspace()))\n"
        "sys.exit(1 if a.errors or a.fixes else 0)\n";
    const fs::path py = path.parent_path() / "audit.py";
    spit(py, script);
    ToolRun r = run_tool("/usr/bin/python3 " + quoted(py) + " " + quoted(path));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("version AC1024"), std::string::npos) << r.out;
}

// The number of features GDAL reads on one DXF layer.
long ogr_count(const fs::path& path, const std::string& layer) {
    // GDAL puts the entities of all DXF layers into one layer of its own and keeps the DXF name in
    // the field "Layer", hence the filter by attribute. The summary mode prints the count without
    // the features.
    ToolRun r = run_tool("/usr/bin/ogrinfo -ro -so -al --config DXF_ENCODING UTF-8 -where \"Layer='" + layer + "'\" " +
                         quoted(path));
    std::smatch m;
    if (r.status != 0 || !std::regex_search(r.out, m, std::regex("Feature Count: (\\d+)"))) {
        ADD_FAILURE() << r.out;
        // No count can be -1, so the caller's comparison fails too and shows which layer it was.
        return -1;
    }
    return std::stol(m[1]);
}

}  // namespace

// With no entities to look at, the drawing is judged by its header and its tables.
TEST(ExportDxf, AnEmptySceneIsAValidDrawingWithTheLayersAndTheDashedLinetype) {
    TempDir dir;
    Drawing d = dxf_of(Scene{}, dir);
    EXPECT_TRUE(d.entities.empty());
    EXPECT_NE(d.text.find("$ACADVER\n1\nAC1024\n"), std::string::npos);
    // Table records start with code 0 just as entities do, so the same reader yields the LAYER and
    // LTYPE records.
    std::vector<Entity> tables = section_entities(d.text, "TABLES");
    std::map<std::string, std::pair<int, int>> layers;
    bool dashed = false;
    for (const Entity& e : tables) {
        // Group 62 is the colour and 370 the lineweight in hundredths of a millimetre, so the 9
        // expected of Boundary is 0.09 mm.
        if (e.type == "LAYER") layers[e.get(2)] = {std::stoi(e.get(62)), std::stoi(e.get(370))};
        if (e.type == "LTYPE" && e.get(2) == "DASHED") {
            dashed = true;
            EXPECT_EQ(e.get(3), "Dashed __ __");
            // The pattern length is the sum of its elements without their signs: 12 of dash and 6
            // of gap make 18.
            EXPECT_EQ(e.num(40), 18.0);
            // Code 49 occurs once per element, a gap being negative. equal_range returns them in
            // file order, which the comparison needs.
            auto it = e.groups.equal_range(49);
            std::vector<double> elements;
            for (auto i = it.first; i != it.second; ++i) elements.push_back(std::stod(i->second));
            EXPECT_EQ(elements, (std::vector<double>{12.0, -6.0}));
        }
    }
    EXPECT_TRUE(dashed);
    for (const char* name : kPlanLayers) EXPECT_TRUE(layers.count(name)) << name;
    EXPECT_EQ(layers["Boundary"], (std::pair<int, int>{1, 9}));
    EXPECT_EQ(layers["Index_contours"], (std::pair<int, int>{33, 40}));
    EXPECT_EQ(layers["Contour_line"], (std::pair<int, int>{33, 25}));
    EXPECT_EQ(layers["Elevation_points_num"], (std::pair<int, int>{5, 0}));
    EXPECT_EQ(layers["Grid"], (std::pair<int, int>{3, 9}));
    expect_ezdxf_accepts(dir / "plan.dxf");
}

// Walks through one drawing of the plan scene from the boundary to the grid. Some checks use
// positions in the whole drawing, others positions within a layer, so a changed scene or order of
// writing moves the indices.
TEST(ExportDxf, EntityGroupsComeInTheirOrderWithTheirAttributes) {
    TempDir dir;
    Scene s = plan_scene();
    Drawing d = dxf_of(s, dir);
    // The first entities: the boundary, then the two faces.
    ASSERT_GE(d.entities.size(), 3u);
    const Entity& boundary = d.entities[0];
    EXPECT_EQ(boundary.type, "LWPOLYLINE");
    EXPECT_EQ(boundary.get(8), "Boundary");
    EXPECT_EQ(boundary.get(62), "1");
    EXPECT_EQ(boundary.get(90), "5");  // closed by repeating the first point
    EXPECT_EQ(boundary.num(38), 10.0);
    EXPECT_EQ(d.entities[1].type, "3DFACE");
    EXPECT_EQ(d.entities[1].get(62), "8");
    // A 3DFACE has four corners; a triangle gives its third one twice, in codes 12 and 13.
    EXPECT_EQ(d.entities[1].get(13), d.entities[1].get(12));  // third corner repeated
    EXPECT_EQ(d.entities[1].get(33), "15.25");

    // Every handle is unique and owned by the model space.
    std::set<std::string> handles;
    for (const Entity& e : d.entities) {
        // insert reports false for a handle that is already in the set.
        EXPECT_TRUE(handles.insert(e.get(5)).second) << e.get(5);
        EXPECT_EQ(e.get(330), "11");
    }

    // Contours are smoothed once (3 points become 6) and keep their level.
    std::vector<Entity> contour = on_layer(d.entities, "Contour_line");
    ASSERT_EQ(contour.size(), 1u);
    EXPECT_EQ(contour[0].get(90), "6");
    EXPECT_EQ(contour[0].num(38), 11.0);
    EXPECT_EQ(contour[0].get(370), "25");
    std::vector<Entity> index = on_layer(d.entities, "Index_contours");
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].get(370), "40");

    // Points: the generated point is written with the structural line only.
    EXPECT_EQ(on_layer(d.entities, "Elevation_points").size(), 4u);
    EXPECT_EQ(on_layer(d.entities, "Elevation_points_txt").size(), 2u);
    std::vector<Entity> sl_points = on_layer(d.entities, "Structural_line_point");
    ASSERT_EQ(sl_points.size(), 1u);
    EXPECT_EQ(on_layer(d.entities, "Structural_line_point_num")[0].get(1), "SL_1_0_1");
    EXPECT_EQ(on_layer(d.entities, "Structural_line").size(), 1u);

    // Linear symbols: band hatch, two edges (the lower dashed), strokes.
    std::vector<Entity> cliff = on_layer(d.entities, "Cliff");
    ASSERT_EQ(cliff.size(), 5u);
    EXPECT_EQ(cliff[0].type, "HATCH");
    EXPECT_EQ(cliff[0].get(420), "16711422");
    EXPECT_EQ(cliff[0].get(75), "2");
    EXPECT_EQ(cliff[0].get(93), "4");
    EXPECT_EQ(cliff[1].get(6), "");
    EXPECT_EQ(cliff[2].get(6), "DASHED");
    // The scale shrinks the linetype's pattern of 18 to 0.9 drawing units: a dash of 0.6 and a gap
    // of 0.3.
    EXPECT_EQ(cliff[2].get(48), "0.05");
    EXPECT_EQ(cliff[1].get(62), "33");
    EXPECT_EQ(cliff[3].type, "LINE");
    // Rocks: their strokes come after every slope.
    std::vector<Entity> slope = on_layer(d.entities, "Slope");
    ASSERT_EQ(slope.size(), 11u);  // two slopes of 5, one circle
    EXPECT_EQ(slope[1].get(62), "7");
    EXPECT_EQ(slope.back().type, "CIRCLE");
    EXPECT_EQ(slope.back().num(40), 0.1);
    // Zero stands for "no rock line yet". That cannot hide a real one, because entity 0 is the
    // boundary, and if none is found the comparison below fails.
    size_t last_slope = 0, first_rock_line = 0;
    for (size_t i = 0; i < d.entities.size(); ++i) {
        if (d.entities[i].get(8) == "Slope") last_slope = i;
        if (d.entities[i].get(8) == "Rock" && d.entities[i].type == "LINE" && !first_rock_line) first_rock_line = i;
    }
    EXPECT_GT(first_rock_line, last_slope);
    // Area outlines, dashed, colour 7.
    std::vector<Entity> stones = on_layer(d.entities, "Stones");
    ASSERT_FALSE(stones.empty());
    EXPECT_EQ(stones[0].type, "LWPOLYLINE");
    EXPECT_EQ(stones[0].get(6), "DASHED");
    EXPECT_EQ(stones[0].get(62), "7");
    EXPECT_EQ(stones[0].get(90), "5");
    // Grid crosses: two lines of 6 m at 1:1000, colour 3, at the end.
    std::vector<Entity> grid = on_layer(d.entities, "Grid");
    ASSERT_EQ(grid.size(), 4u);
    // The node lies at east 200, north 100, and each arm is 3 m long: 200 - 3 = 197 to 200 + 3 =
    // 203. The second line does the same along north.
    EXPECT_EQ(grid[0].num(10), 197.0);
    EXPECT_EQ(grid[0].num(11), 203.0);
    EXPECT_EQ(grid[1].num(20), 97.0);
    EXPECT_EQ(grid[1].num(21), 103.0);
    EXPECT_EQ(d.entities.back().get(8), "Grid");
    expect_ezdxf_accepts(dir / "plan.dxf");
}

TEST(ExportDxf, TextHeightAndGridCrossFollowTheSurveyScale) {
    struct Case {
        const char* scale;
        double text_height, half_cross;
    };
    for (const Case& c :
         {Case{"500", 0.8, 1.5}, Case{"0.5", 0.0008, 0.003}, Case{"1000", 1.6, 3.0}, Case{"not a number", 1.6, 3.0}}) {
        SCOPED_TRACE(c.scale);
        TempDir dir;
        Scene s;
        s.points = {make_point("N1", 100.0, 200.0, 123.456)};
        s.grid_nodes = {{0.0, 0.0}};
        Drawing d = dxf_of(s, dir, c.scale);
        // Three entities for a point without annotation and two lines for the grid cross.
        ASSERT_EQ(d.entities.size(), 5u);
        const Entity &name = d.entities[1], &height = d.entities[2];
        EXPECT_DOUBLE_EQ(name.num(40), c.text_height);
        // make_point takes north before east, while code 10 is east and code 20 north. The name
        // stands one text height up and to the right, the height one text height below.
        EXPECT_DOUBLE_EQ(name.num(10), 200.0 + c.text_height);
        EXPECT_DOUBLE_EQ(name.num(20), 100.0 + c.text_height);
        EXPECT_DOUBLE_EQ(name.num(30), 123.456);
        // The text is rounded to two decimals, but the z checked above keeps all three.
        EXPECT_EQ(height.get(1), "123.46");
        EXPECT_DOUBLE_EQ(height.num(20), 100.0 - c.text_height);
        // The cross sits on the origin, so its end coordinates are the half lengths themselves.
        EXPECT_DOUBLE_EQ(d.entities[3].num(11), c.half_cross);
        EXPECT_DOUBLE_EQ(d.entities[4].num(20), -c.half_cross);
    }
}

TEST(ExportDxf, APointWithoutAnnotationGetsThreeEntitiesAndWithOneFour) {
    TempDir dir;
    Scene s;
    s.points = {make_point("A", 0, 0, 1.0), make_point("B", 10, 0, 2.0, "колодец")};
    Drawing d = dxf_of(s, dir);
    ASSERT_EQ(d.entities.size(), 7u);
    const char* types[] = {"POINT", "TEXT", "TEXT", "POINT", "TEXT", "TEXT", "TEXT"};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(d.entities[i].type, types[i]);
    EXPECT_EQ(d.entities[6].get(8), "Elevation_points_txt");
    EXPECT_EQ(d.entities[6].get(1), "колодец");
    // The rows of text lie at +1, -1 and -3 text heights from the point, here 10 - 4.8 = 5.2.
    EXPECT_DOUBLE_EQ(d.entities[6].num(20), 10.0 - 3 * 1.6);
}

// The fourth point is another object in another place and shares only its name with the generated
// one. It is left out all the same, so the match goes by name: A and B remain as elevation points.
TEST(ExportDxf, AScenePointNamedLikeAGeneratedOneIsOnlyWrittenAsGenerated) {
    TempDir dir;
    Scene s;
    auto a = make_point("A", 0, 0, 0), b = make_point("B", 0, 10, 0);
    auto g = make_point("SL_1_0_1", 0, 5, 0);
    auto same_name = make_point("SL_1_0_1", 50, 50, 0);
    s.points = {a, b, g, same_name};
    StructuralLine sl;
    sl.base = {a, b};
    sl.generated = {g};
    s.structural_lines = {sl};
    Drawing d = dxf_of(s, dir);
    EXPECT_EQ(on_layer(d.entities, "Elevation_points").size(), 2u);
    EXPECT_EQ(on_layer(d.entities, "Structural_line_point").size(), 1u);
}

TEST(ExportDxf, ABoundaryWhoseLastPointEqualsItsFirstIsNotClosedTwice) {
    TempDir dir;
    Scene s;
    auto a = make_point("a", 0, 0, 0);
    // The last point is a separate object with the first one's coordinates, so equality is one of
    // position and the count stays at 4 instead of 5. The second contour has a single point and
    // yields no entity.
    s.completed_contours = {{a, make_point("b", 0, 10, 0), make_point("c", 10, 10, 0), make_point("a2", 0, 0, 0)}, {a}};
    Drawing d = dxf_of(s, dir);
    ASSERT_EQ(d.entities.size(), 1u);
    EXPECT_EQ(d.entities[0].get(90), "4");
}

// A raw line break would end the value early and shift each code and value pair after it.
TEST(ExportDxf, TextIsUtf8AndControlCharactersCannotBreakTheFile) {
    TempDir dir;
    Scene s;
    s.points = {make_point("Пункт 中文", 0, 0, 0, "line one\nline two ^ caret"), make_point("bad \xff byte", 1, 1, 1)};
    Drawing d = dxf_of(s, dir);
    EXPECT_EQ(d.entities[1].get(1), "Пункт 中文");
    // The line feed becomes ^J. A caret itself is written as caret and space, which together with
    // the space already there makes two.
    EXPECT_EQ(d.entities[3].get(1), "line one^Jline two ^  caret");
    // The byte 0xFF cannot occur in UTF-8 and is replaced by U+FFFD, whose three bytes are
    // expected here.
    EXPECT_EQ(d.entities[5].get(1), "bad \xEF\xBF\xBD byte");
    expect_ezdxf_accepts(dir / "plan.dxf");
}

TEST(ExportDxf, GdalReadsEveryLayerWithTheExpectedCounts) {
    KORVEL_NEED_PROGRAM("/usr/bin/ogrinfo", "gdal-bin");
    TempDir dir;
    Scene s = plan_scene();
    // Only the file is needed here; GDAL does the reading, independently of the reader above.
    dxf_of(s, dir);
    const fs::path path = dir / "plan.dxf";
    EXPECT_EQ(ogr_count(path, "Boundary"), 1);
    EXPECT_EQ(ogr_count(path, "TIN_surface"), 2);
    EXPECT_EQ(ogr_count(path, "Contour_line"), 1);
    EXPECT_EQ(ogr_count(path, "Index_contours"), 1);
    EXPECT_EQ(ogr_count(path, "Elevation_points"), 4);
    EXPECT_EQ(ogr_count(path, "Elevation_points_num"), 4);
    EXPECT_EQ(ogr_count(path, "Elevation_points_txt"), 2);
    EXPECT_EQ(ogr_count(path, "Structural_line_point_num"), 1);
    EXPECT_EQ(ogr_count(path, "Cliff"), 5);
    EXPECT_EQ(ogr_count(path, "Grid"), 4);
    // The labels come back in their script.
    // GDAL 3.6 decodes by $DWGCODEPAGE even in R2007+ drawings, which are UTF-8 whatever it says.
    ToolRun r = run_tool(
        "/usr/bin/ogrinfo -ro -al --config DXF_ENCODING UTF-8 -where \"Layer='Elevation_points_num'\" " + quoted(path));
    EXPECT_NE(r.out.find("测点3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Угол-2"), std::string::npos) << r.out;
}

TEST(ExportDxf, AreaGlyphsAtTheScaleOfTheSurvey) {
    TempDir dir;
    Scene s;
    // Each call makes four new points, so the two areas share none. The corners run round a square
    // of 20 m.
    auto square = [] {
        return AreaSymbol{{make_point("a", 0, 0, 0), make_point("b", 0, 20, 0), make_point("c", 20, 20, 0),
                           make_point("d", 20, 0, 0)}};
    };
    s.forest_areas = {square()};
    s.bush_areas = {square()};
    Drawing d = dxf_of(s, dir, "500");
    std::vector<Entity> veg = on_layer(d.entities, "Vegetation");
    ASSERT_GE(veg.size(), 2u);
    EXPECT_EQ(veg[0].type, "LWPOLYLINE");  // the forest outline, dashed
    EXPECT_EQ(veg[0].get(6), "DASHED");
    size_t trees = 0, bush_circles = 0, hatches = 0;
    bool bushes = false;
    // Both areas share the layer Vegetation and are told apart by order alone: the next polyline
    // is the bush outline. Starting at 0 would take the forest's own outline for it and count no
    // trees.
    for (size_t i = 1; i < veg.size(); ++i) {
        if (veg[i].type == "LWPOLYLINE") bushes = true;
        if (veg[i].type == "CIRCLE" && !bushes) {
            ++trees;
            EXPECT_DOUBLE_EQ(veg[i].num(40), 0.5);  // 1.0 k at 1:500
        }
        if (veg[i].type == "CIRCLE" && bushes) {
            ++bush_circles;
            EXPECT_DOUBLE_EQ(veg[i].num(40), 0.2);
        }
        if (veg[i].type == "HATCH") {
            ++hatches;
            EXPECT_EQ(veg[i].get(93), "32");
        }
    }
    EXPECT_EQ(trees, 18u);                 // the 20 m square at 1:500: columns every 4 m, rows every 6 m
    // Hatches are counted under both outlines, so with six to each bush circle there is none left
    // for the trees.
    EXPECT_EQ(hatches, 6 * bush_circles);  // two for each of three directions
}
