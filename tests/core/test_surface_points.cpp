// Heights from the TIN, unique point names and the points of a structural line.
#include <gtest/gtest.h>

#include <cmath>

#include "surface/point_tools.h"
#include "surface/structural_line_points.h"

namespace korvel {
namespace {

TEST(SurfacePointTools, HeightFromTheTin) {
    auto a = make_point("a", 0, 0, 0), b = make_point("b", 0, 6, 3), c = make_point("c", 6, 0, 6);
    auto d = make_point("d", 6, 6, 30);
    std::vector<TinTriangle> tin = {{a, b, c}, {b, d, c}};
    struct Case {
        const char* what;
        double north, east, height;
    } cases[] = {
        {"centroid of 0, 3, 6", 2, 2, 3.0},
        {"a corner", 0, 6, 3.0},
        {"on the shared edge: the first triangle decides", 3, 3, 4.5},
        {"outside every triangle", -1, 0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(interpolate_height_from_surface(tin, c.north, c.east), c.height, 1e-12) << c.what;
    EXPECT_EQ(interpolate_height_from_surface({}, 2, 2), 0.0);
    EXPECT_TRUE(point_in_triangle(0, 3, *a, *b, *c));  // on an edge
    EXPECT_FALSE(point_in_triangle(4, 4, *a, *b, *c));
    // A triangle without area gives the height of its first corner.
    auto e = make_point("e", 0, 12, 9);
    EXPECT_EQ(barycentric_interpolation(0, 3, *a, *b, *e), 0.0);
}

TEST(SurfacePointTools, UniquePointNames) {
    struct Case {
        std::vector<std::string> names;
        std::string next;
    } cases[] = {
        {{}, "1"},
        {{"1", "2", "A7", "10"}, "11"},
        {{"A", "B"}, "1"},
        {{"007"}, "8"},
        {{" +12 ", "12.5"}, "13"},
        {{"1_000", "1__0", "_5", "5_"}, "1001"},
        {{"-40"}, "1"},
        {{"99999999999999999999999"}, "100000000000000000000000"},
        {{"", "+", " "}, "1"},
    };
    for (const auto& c : cases) {
        PointList pts;
        for (const auto& n : c.names) pts.push_back(make_point(n, 0, 0, 0));
        EXPECT_EQ(generate_unique_point_name(pts), c.next) << testing::PrintToString(c.names);
    }
}

TEST(SurfaceStructuralLine, SpacingFollowsTheScale) {
    struct Case {
        const char* scale;
        double spacing;
    } cases[] = {{"1000", 2.0}, {"500", 1.0}, {"50", 0.1}, {"10", 0.1}, {"abc", 2.0}, {"nan", 2.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(structural_line_spacing(c.scale), c.spacing) << c.scale;
}

TEST(SurfaceStructuralLine, GeneratedPoints) {
    auto a = make_point("a", 0, 0, 10), b = make_point("b", 0, 5, 15), c = make_point("c", 0, 9, 15);
    auto gen = generate_structural_line_points({a, b}, 1, 2.0);
    ASSERT_TRUE(gen.error.empty());
    ASSERT_EQ(gen.points.size(), 2u);
    EXPECT_EQ(gen.points[0]->name, "SL_1_0_1");
    EXPECT_EQ(gen.points[1]->name, "SL_1_0_2");
    EXPECT_DOUBLE_EQ(gen.points[0]->east, 2.0);
    EXPECT_DOUBLE_EQ(gen.points[1]->east, 4.0);
    EXPECT_DOUBLE_EQ(gen.points[0]->height, 12.0);
    EXPECT_DOUBLE_EQ(gen.points[1]->height, 14.0);

    // 4 m apart: no point on the second base point; a repeated point keeps its segment index.
    gen = generate_structural_line_points({b, c, c, a}, 3, 2.0);
    ASSERT_TRUE(gen.error.empty());
    std::vector<std::string> names;
    for (const auto& p : gen.points) names.push_back(p->name);
    EXPECT_EQ(names, (std::vector<std::string>{"SL_3_0_1", "SL_3_2_1", "SL_3_2_2", "SL_3_2_3", "SL_3_2_4"}));

    EXPECT_TRUE(generate_structural_line_points({a}, 1, 2.0).points.empty());
    auto far = make_point("far", 0, 1e12, 0), bad = make_point("bad", NAN, 0, 0);
    EXPECT_FALSE(generate_structural_line_points({a, far}, 1, 0.1).error.empty());
    auto skipped = generate_structural_line_points({a, bad, b}, 1, 2.0);
    EXPECT_TRUE(skipped.error.empty());
    EXPECT_TRUE(skipped.points.empty());
}

}  // namespace
}  // namespace korvel
