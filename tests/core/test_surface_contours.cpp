// The contour generator on hand-made triangles, Chaikin smoothing, the index
// rule and the two forms of regeneration.
#include <gtest/gtest.h>

#include <cmath>

#include "surface/elevation_contours.h"

namespace korvel {
namespace {

// Corners given as (east, north, height).
TinTriangle tri(double e1, double n1, double h1, double e2, double n2, double h2, double e3, double n3, double h3) {
    return {make_point("a", n1, e1, h1), make_point("b", n2, e2, h2), make_point("c", n3, e3, h3)};
}

const ElevationContour* level(const std::vector<ElevationContour>& recs, double z) {
    for (const auto& r : recs)
        if (std::fabs(r.elevation - z) < 1e-9) return &r;
    return nullptr;
}

TEST(SurfaceContours, OneTriangleGivesLevelsZeroFiveTenInGeneratorOrder) {
    auto recs = generate_elevation_contours({tri(0, 0, 0, 10, 0, 10, 0, 10, 0)}, 5.0);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_DOUBLE_EQ(recs[0].elevation, 0.0);
    EXPECT_DOUBLE_EQ(recs[1].elevation, 5.0);
    EXPECT_DOUBLE_EQ(recs[2].elevation, 10.0);  // touches only a corner: last, no lines
    EXPECT_TRUE(recs[2].polylines.empty());
    EXPECT_FALSE(recs[0].thick);

    ASSERT_EQ(recs[1].polylines.size(), 1u);
    const Polyline& mid = recs[1].polylines[0];
    ASSERT_EQ(mid.size(), 2u);
    EXPECT_EQ(mid[0], (EastNorth{5, 0}));
    EXPECT_EQ(mid[1], (EastNorth{5, 5}));

    // The edge on level 0 is found twice: along it and back.
    ASSERT_EQ(recs[0].polylines.size(), 1u);
    const Polyline& zero = recs[0].polylines[0];
    const Polyline expected = {{0, 10}, {0, 7.5}, {0, 2.5}, {0, 2.5}, {0, 7.5}, {0, 10}};
    EXPECT_EQ(zero, expected);
}

TEST(SurfaceContours, ChainsBeforeSmoothingOfTheOneTriangleCase) {
    auto chains = trace_contour_chains({tri(0, 0, 0, 10, 0, 10, 0, 10, 0)}, 5.0);
    ASSERT_EQ(chains.size(), 3u);
    ASSERT_EQ(chains[0].chains.size(), 1u);
    EXPECT_EQ(chains[0].chains[0], (Polyline{{0, 10}, {0, 0}, {0, 10}}));
    EXPECT_EQ(chains[0].level_vertices, (std::vector<EastNorth>{{0, 0}, {0, 10}}));
    EXPECT_EQ(chains[2].level_vertices, (std::vector<EastNorth>{{10, 0}}));
}

TEST(SurfaceContours, PeakOnALevelGivesAnEmptyRecord) {
    // A pyramid whose apex (5, 5) lies exactly on level 10; all neighbours are below.
    auto apex = make_point("p", 5, 5, 10);
    auto c1 = make_point("1", 0, 0, 2), c2 = make_point("2", 0, 10, 3), c3 = make_point("3", 10, 10, 2.5),
         c4 = make_point("4", 10, 0, 3.5);
    std::vector<TinTriangle> t = {{c1, c2, apex}, {c2, c3, apex}, {c3, c4, apex}, {c4, c1, apex}};
    auto recs = generate_elevation_contours(t, 10.0);
    const ElevationContour* top = level(recs, 10.0);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->polylines.empty());
    EXPECT_EQ(&recs.back(), top);
}

TEST(SurfaceContours, NoContoursForEmptyInputOrBadInterval) {
    const std::vector<TinTriangle> one = {tri(0, 0, 0, 10, 0, 10, 0, 10, 0)};
    struct Case {
        std::vector<TinTriangle> triangles;
        double step;
    } cases[] = {{{}, 0.5}, {one, 0.0}, {one, -1.0}, {one, std::nan("")}, {one, INFINITY}};
    for (const auto& c : cases) EXPECT_TRUE(generate_elevation_contours(c.triangles, c.step).empty()) << c.step;
}

TEST(SurfaceContours, HeightsFrom100_2To101_9AtHalfMetre) {
    std::vector<TinTriangle> t = {tri(0, 0, 100.2, 10, 0, 101.9, 0, 10, 100.7),
                                  tri(10, 0, 101.9, 10, 10, 101.3, 0, 10, 100.7)};
    auto recs = generate_elevation_contours(t, 0.5);
    std::vector<double> z;
    for (const auto& r : recs) z.push_back(r.elevation);
    std::sort(z.begin(), z.end());
    EXPECT_EQ(z, (std::vector<double>{100.5, 101.0, 101.5}));  // 100.0 touches no triangle
    for (const auto& r : recs) EXPECT_FALSE(r.polylines.empty());
}

TEST(SurfaceContours, SkipsTrianglesWithMissingOrNonFiniteCorners) {
    std::vector<TinTriangle> t = {tri(0, 0, 0, 10, 0, 10, 0, 10, 0),
                                  {nullptr, nullptr, nullptr},
                                  tri(0, 0, NAN, 10, 0, 10, 0, 10, 0),
                                  tri(0, 0, INFINITY, 1, 0, 1, 0, 1, 0)};
    auto recs = generate_elevation_contours(t, 5.0);
    EXPECT_EQ(recs.size(), 3u);
}

TEST(SurfaceContours, ExtremeCoordinatesDoNotBreakTheGenerator) {
    std::vector<TinTriangle> t = {tri(-1e308, 0, 0, 1e308, 0, 10, 0, 1e308, 5), tri(0, 0, 0, 10, 0, 10, 0, 10, 0)};
    auto recs = generate_elevation_contours(t, 5.0);
    EXPECT_FALSE(recs.empty());
}

TEST(SurfaceContours, LevelCountIsCappedAt10000) {
    auto recs = trace_contour_chains({tri(0, 0, 0, 1000, 0, 1000, 0, 1000, 0)}, 0.001);
    EXPECT_LE(recs.size(), 10000u);
    EXPECT_GT(recs.size(), 9000u);
}

TEST(SurfaceContours, TheCapCountsStepsOfTheRunningValueNotDistinctLevels) {
    // A step below the 6-decimal grain: 10000 steps of 1e-7 reach 0.001 m,
    // 1001 levels after rounding; a step below the heights' own grain
    // never moves the running value, and the loop must still end.
    const auto t = tri(0, 0, 0, 10, 0, 10, 0, 10, 0);
    auto recs = trace_contour_chains({t}, 1e-7);
    ASSERT_FALSE(recs.empty());
    double highest = 0;
    for (const auto& r : recs) highest = std::max(highest, r.elevation);
    EXPECT_LE(highest, 0.001 + 1e-12);
    EXPECT_LE(recs.size(), 1001u);
    EXPECT_LE(generate_elevation_contours({t}, 1e-20).size(), 1u);
}

TEST(SurfaceContours, IndexContourRule) {
    struct Case {
        double elevation, step;
        bool thick;
    } cases[] = {{5.0, 2.5, true},       {7.5, 2.5, true}, {-2.5, 2.5, true}, {6.0, 2.5, false},
                 {4.9999995, 2.5, true}, {0.0, 5.0, true}, {5.0, 0.0, false}, {5.0, -5.0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(index_contour_rule(c.elevation, c.step), c.thick) << c.elevation << " " << c.step;
}

TEST(SurfaceContours, ChaikinLengthsAndFixedEnds) {
    const Polyline two = {{0, 0}, {1, 1}};
    EXPECT_EQ(_chaikin_smooth(two, 1), two);
    const Polyline three = {{0, 0}, {4, 0}, {4, 4}};
    Polyline once = _chaikin_smooth(three, 1);
    ASSERT_EQ(once.size(), 6u);
    EXPECT_EQ(once.front(), three.front());
    EXPECT_EQ(once.back(), three.back());
    EXPECT_EQ(once[1], (EastNorth{1, 0}));
    EXPECT_EQ(once[2], (EastNorth{3, 0}));
    EXPECT_EQ(_chaikin_smooth(three).size(), 12u);  // two iterations by default
    EXPECT_EQ(_chaikin_smooth(three, 0), three);
}

TEST(SurfaceContours, LevelVertexIsPutBackWhereSmoothingCutItsCorner) {
    // Two triangles; the shared corner (5, 5) lies on level 1 and the level
    // line bends there.
    auto v = make_point("v", 5, 5, 1.0);
    auto a = make_point("a", 0, 0, 0.0), b = make_point("b", 0, 10, 2.0), c = make_point("c", 10, 5, 0.0),
         d = make_point("d", 10, 10, 2.0);
    std::vector<TinTriangle> t = {{a, b, v}, {v, b, d}, {a, v, c}, {v, d, c}};
    auto recs = generate_elevation_contours(t, 1.0);
    const ElevationContour* one = level(recs, 1.0);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->polylines.size(), 1u);
    const Polyline& line = one->polylines[0];
    int hits = 0;
    for (const auto& p : line) hits += p == EastNorth{5, 5};
    EXPECT_EQ(hits, 1);
}

TEST(SurfaceContours, SplitsAndSnapsAtLevelVerticesOfOtherTriangles) {
    // Level 1 crosses the first triangle from (5, 0) to (0, 5); the second,
    // far triangle touches level 1 only at its corner v.
    struct Case {
        const char* what;
        EastNorth v;
        Polyline chain;
    } cases[] = {
        {"vertex inside the segment splits it", {2.5, 2.5}, {{5, 0}, {2.5, 2.5}, {0, 5}}},
        {"vertex near an end: no split, the end snaps", {5.0004, 0.0003}, {{5.0004, 0.0003}, {0, 5}}},
        {"vertex off the segment: nothing", {2.0, 2.0}, {{5, 0}, {0, 5}}},
    };
    for (const auto& c : cases) {
        std::vector<TinTriangle> t = {tri(0, 0, 0, 10, 0, 2, 0, 10, 2),
                                      tri(c.v.east, c.v.north, 1, 20, 20, 5, 20, 25, 6)};
        auto chains = trace_contour_chains(t, 1.0);
        ASSERT_FALSE(chains.empty()) << c.what;
        EXPECT_DOUBLE_EQ(chains[0].elevation, 1.0);
        ASSERT_EQ(chains[0].chains.size(), 1u) << c.what;
        EXPECT_EQ(chains[0].chains[0], c.chain) << c.what;
    }
}

TEST(SurfaceContours, RegenerationWithFallbacksAndStrict) {
    Scene scene;
    scene.tin_triangles = {tri(0, 0, 0, 10, 0, 10, 0, 10, 0)};
    scene.elevation_contours = {ElevationContour{42.0, {}, false}};
    ProjectState project;
    project.contour_height = "abc";
    project.thick_contour_step = "x";
    EXPECT_FALSE(regenerate_elevation_contours(scene, project, ContourRegeneration::Strict));
    ASSERT_EQ(scene.elevation_contours.size(), 1u);
    EXPECT_DOUBLE_EQ(scene.elevation_contours[0].elevation, 42.0);

    EXPECT_TRUE(regenerate_elevation_contours(scene, project, ContourRegeneration::WithFallbacks));
    // interval 0.5 and index step 5.0: 21 levels from 0 to 10, every tenth thick
    EXPECT_EQ(scene.elevation_contours.size(), 21u);
    for (const auto& r : scene.elevation_contours)
        EXPECT_EQ(r.thick, std::fabs(std::fmod(r.elevation, 5.0)) < 1e-9) << r.elevation;

    ContourSettings s;
    project.contour_height = "2";
    ASSERT_TRUE(read_contour_settings(project, ContourRegeneration::WithFallbacks, s));
    EXPECT_DOUBLE_EQ(s.index_step, 10.0);
    project.contour_height = "nan";
    EXPECT_FALSE(read_contour_settings(project, ContourRegeneration::Strict, s));

    scene.tin_triangles.clear();
    project.contour_height = "0.5";
    project.thick_contour_step = "5";
    EXPECT_TRUE(regenerate_elevation_contours(scene, project, ContourRegeneration::Strict));
    EXPECT_TRUE(scene.elevation_contours.empty());
}

}  // namespace
}  // namespace korvel
