// The GeoJSON feature collection: the exact text layout, the features in
// their order with their properties, the patterns at their scale, and what
// Python's json and GDAL read back.
#include <algorithm>
#include <regex>

#include "export/geojson_writer.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

// Each call overwrites the same plan.geojson, which python_summary then reads, so a summary
// belongs to the latest call made with that folder.
std::string geojson_of(const Scene& s, TempDir& dir, const std::string& scale = "1000") {
    ExportOptions o;
    o.survey_scale = scale;
    const fs::path path = dir / "plan.geojson";
    EXPECT_EQ(write_geojson(s, o, path), "");
    return slurp(path);
}

// Features read back by Python: one line per feature, "geometry-type layer symbol n-positions".
std::string python_summary(TempDir& dir) {
    const fs::path py = dir / "summary.py";
    // A missing property prints as a dash. For a polygon only the outer ring is counted, with its
    // closing position, so a square gives 5. Input that is not valid JSON or not a
    // FeatureCollection ends Python with an error and fails the status check.
    spit(py,
         "import json, sys\n"
         "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
         "assert d['type'] == 'FeatureCollection'\n"
         "for f in d['features']:\n"
         "    g = f['geometry']; p = f['properties']; c = g['coordinates']\n"
         "    n = 1 if g['type'] == 'Point' else (len(c) if g['type'] == 'LineString' else len(c[0]))\n"
         "    print(g['type'], p.get('layer', '-'), p.get('symbol', '-'), n)\n");
    ToolRun r = run_tool("/usr/bin/python3 " + quoted(py) + " " + quoted(dir / "plan.geojson"));
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}

// Whole lines have to match, so a line ending in "tree 1" does not count one ending in "tree 12".
size_t count_of(const std::string& summary, const std::string& line) {
    size_t n = 0;
    std::istringstream in(summary);
    std::string l;
    while (std::getline(in, l)) n += l == line;
    return n;
}

}  // namespace

TEST(ExportGeoJson, AnEmptySceneIsACollectionWithAnEmptyFeatureArray) {
    TempDir dir;
    EXPECT_EQ(geojson_of(Scene{}, dir), "{\n  \"type\": \"FeatureCollection\",\n  \"features\": []\n}\n");
}

TEST(ExportGeoJson, OnePointInTheExactLayout) {
    TempDir dir;
    Scene s;
    // North is passed first but the easting is written first: 2000, 1000 comes out as 1000.0,
    // 2000.0. The name tries escaped quotes beside letters that stay UTF-8, and the height tries
    // the exponent form of a small number.
    s.points = {make_point("Угол \"7\" 中", 2000.0, 1000.0, 1e-05)};
    EXPECT_EQ(geojson_of(s, dir),
              "{\n"
              "  \"type\": \"FeatureCollection\",\n"
              "  \"features\": [\n"
              "    {\n"
              "      \"type\": \"Feature\",\n"
              "      \"geometry\": {\n"
              "        \"type\": \"Point\",\n"
              "        \"coordinates\": [\n"
              "          1000.0,\n"
              "          2000.0,\n"
              "          1e-05\n"
              "        ]\n"
              "      },\n"
              "      \"properties\": {\n"
              "        \"name\": \"Угол \\\"7\\\" 中\",\n"
              "        \"description\": \"\"\n"
              "      }\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

TEST(ExportGeoJson, LinesAndPolygonsNestTheirPositions) {
    TempDir dir;
    Scene s;
    LinearSymbol cliff;
    // The easting 1e16 has to come out in exponent form, as 1e+16. The polygon's positions hold
    // two numbers, the line's three, with the height.
    cliff.upper = {make_point("u1", 0.0, 0.0, 0.0), make_point("u2", 0.0, 1e16, 0.0)};
    cliff.lower = {make_point("l1", -1.0, 0.0, 0.0), make_point("l2", -1.0, 1.0, 0.0)};
    s.cliff_symbols = {cliff};
    const std::string text = geojson_of(s, dir);
    EXPECT_NE(text.find("        \"type\": \"Polygon\",\n"
                        "        \"coordinates\": [\n"
                        "          [\n"
                        "            [\n"
                        "              0.0,\n"
                        "              0.0\n"
                        "            ],\n"
                        "            [\n"
                        "              1e+16,\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("        \"fill_rgb\": [\n          254,\n          254,\n          254\n        ]\n"),
              std::string::npos);
    EXPECT_NE(text.find("        \"type\": \"LineString\",\n"
                        "        \"coordinates\": [\n"
                        "          [\n"
                        "            0.0,\n"
                        "            0.0,\n"
                        "            0.0\n"
                        "          ],\n"),
              std::string::npos)
        << text;
}

TEST(ExportGeoJson, FeaturesComeInTheirOrderWithTheirProperties) {
    TempDir dir;
    Scene s = plan_scene();
    // An extra feature from this contour would shift the fixed indexes of the features that follow
    // the contours.
    s.elevation_contours.push_back({20.0, {}, false});  // touches the TIN at points only: nothing
    geojson_of(s, dir);
    const std::string summary = python_summary(dir);
    std::istringstream in(summary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // A fatal check, because the fixed indexes below would read past the end of a short list.
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[0], "Point - - 1");  // the survey points, with name and description only
    EXPECT_EQ(lines[4], "Point - - 1");
    EXPECT_EQ(lines[5], "LineString Boundary - 4");  // not closed
    EXPECT_EQ(lines[6], "LineString Contour - 3");
    EXPECT_EQ(lines[7], "LineString Index - 2");
    // The 4 positions are three corners and the first again; the second triangle of the TIN takes
    // index 9.
    EXPECT_EQ(lines[8], "Polygon TIN - 4");
    EXPECT_EQ(lines[10], "LineString Structural - 2");
    EXPECT_EQ(lines[11], "Polygon Vegetation - 5");  // forest outline, closed once
    EXPECT_EQ(lines[12], "Point Vegetation tree 1");
    EXPECT_EQ(count_of(summary, "Point Vegetation tree 1"), 6u);  // the 20 m square at 1:1000
    EXPECT_EQ(count_of(summary, "LineString Grass grass_stroke 2"), 16u);
    EXPECT_EQ(count_of(summary, "Polygon Stones stone_triangle 4"), 18u);
    EXPECT_EQ(count_of(summary, "Polygon Cliff cliff_fill 5"), 1u);
    EXPECT_EQ(count_of(summary, "LineString Slope slope_fort_lower 2"), 1u);
    EXPECT_EQ(count_of(summary, "Point Slope slope_fort_circle 1"), 1u);
    // A circle is written as a polygon: 65 positions are 64 corners and the first repeated, and 33
    // are 32 and one.
    EXPECT_EQ(count_of(summary, "Polygon Vegetation bush_center 65"), 4u);
    EXPECT_EQ(count_of(summary, "Polygon Vegetation bush_second 65"), 12u);
    EXPECT_EQ(count_of(summary, "Polygon Vegetation lawn_dot 33"), 16u);
    EXPECT_EQ(lines.back(), "Point Grid grid_cross 1");
    // The linear symbols stand between the stones and the bushes.
    size_t stones = 0, cliff = 0, bush = 0;
    // Each variable ends at the last match, so the last features of each kind are compared. 0 also
    // stands for not found; a missing cliff or bush then fails one of the comparisons below.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("stone_triangle") != std::string::npos) stones = i;
        if (lines[i].find("cliff_fill") != std::string::npos) cliff = i;
        if (lines[i].find("bush_area") != std::string::npos) bush = i;
    }
    EXPECT_LT(stones, cliff);
    EXPECT_LT(cliff, bush);
}

TEST(ExportGeoJson, TreesOfATwentyMetreSquareAndTheirScale) {
    struct Case {
        const char* scale;
        size_t trees;
        const char* diameter;
    };
    // Halving the scale number halves the diameter: 2.0 m at 1:1000 and 1.0 m at 1:500 are both 2
    // mm on paper. A scale that is no number gives the results of 1:1000.
    for (const Case& c : {Case{"1000", 6, "2.0"}, Case{"500", 18, "1.0"}, Case{"текст", 6, "2.0"}}) {
        SCOPED_TRACE(c.scale);
        TempDir dir;
        Scene s;
        // The last point is another object with another name, so the ring has to be recognised as
        // closed by its coordinates.
        s.forest_areas = {{{make_point("a", 0, 0, 0), make_point("b", 0, 20, 0), make_point("c", 20, 20, 0),
                            make_point("d", 20, 0, 0), make_point("a again", 0, 0, 0)}}};
        const std::string text = geojson_of(s, dir, c.scale);
        const std::string summary = python_summary(dir);
        EXPECT_EQ(count_of(summary, "Polygon Vegetation - 5"), 1u);  // last equals first: not closed twice
        EXPECT_EQ(count_of(summary, "Point Vegetation tree 1"), c.trees);
        EXPECT_NE(text.find(std::string("\"diameter_m\": ") + c.diameter), std::string::npos);
    }
}

TEST(ExportGeoJson, ACliffWithAOnePointLowerEdgeHasNoFillAndNoLowerLine) {
    TempDir dir;
    Scene s;
    LinearSymbol cliff;
    cliff.upper = {make_point("u1", 0, 0, 0), make_point("u2", 0, 10, 0)};
    // One point makes neither a line nor the far side of a polygon, so the fill and the lower line
    // drop out while the upper line and the stroke remain.
    cliff.lower = {make_point("l1", -3, 5, 0)};
    cliff.strokes = {{1, 0, 1, -2}};
    s.cliff_symbols = {cliff};
    geojson_of(s, dir);
    EXPECT_EQ(python_summary(dir), "LineString Cliff cliff_upper 2\nLineString Cliff cliff_stroke 2\n");
}

TEST(ExportGeoJson, GdalReadsEveryFeature) {
    KORVEL_NEED_PROGRAM("/usr/bin/ogrinfo", "gdal-bin");
    TempDir dir;
    Scene s = plan_scene();
    geojson_of(s, dir);
    const std::string summary = python_summary(dir);
    // The summary has one line per feature, so its line breaks count the features Python saw, and
    // GDAL has to report the same number.
    const size_t features = static_cast<size_t>(std::count(summary.begin(), summary.end(), '\n'));
    ToolRun r = run_tool("/usr/bin/ogrinfo -ro -so -al " + quoted(dir / "plan.geojson"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Feature Count: " + std::to_string(features) + "\n"), std::string::npos) << r.out;
    // The double quotes are for the shell, the single ones for the filter's string. Without -so
    // the features themselves are printed, so the description found belongs to the point selected
    // by its Chinese name.
    ToolRun names = run_tool("/usr/bin/ogrinfo -ro -al -where \"name='测点3'\" " + quoted(dir / "plan.geojson"));
    EXPECT_NE(names.out.find("description (String) = 井"), std::string::npos) << names.out;
}
