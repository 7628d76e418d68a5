// Hull, inside test and the picking distance math of boundaries.
#include <gtest/gtest.h>

#include <cmath>

#include "../../bench/survey_generator.h"
#include "surface/surface_geometry.h"

namespace korvel {
namespace {

std::vector<std::string> names(const PointList& pts) {
    std::vector<std::string> out;
    for (const auto& p : pts) out.push_back(p->name);
    return out;
}

// Points as (name, east, north).
PointList pts(std::initializer_list<std::tuple<const char*, double, double>> list) {
    PointList out;
    for (auto [n, e, no] : list) out.push_back(make_point(n, no, e, 0));
    return out;
}

TEST(SurfaceHull, Cases) {
    struct Case {
        const char* what;
        PointList input;
        std::vector<std::string> ring;
    } cases[] = {
        {"square with a point in the middle of the south edge",
         pts({{"ne", 10, 10}, {"nw", 0, 10}, {"sw", 0, 0}, {"se", 10, 0}, {"mid", 5, 0}, {"in", 4, 6}}),
         {"sw", "mid", "se", "ne", "nw"}},
        {"three collinear points", pts({{"c", 2, 2}, {"a", 0, 0}, {"b", 1, 1}}), {"a", "b", "c"}},
        {"duplicate positions: the first stands",
         pts({{"x1", 0, 0}, {"y", 4, 0}, {"x2", 0, 0}, {"z", 0, 4}}),
         {"x1", "y", "z"}},
        {"fewer than 3 distinct positions", pts({{"a", 1, 1}, {"b", 1, 1}, {"c", 2, 2}}), {}},
        {"empty", {}, {}},
        {"points that are not finite take no part",
         pts({{"a", 0, 0}, {"nan", NAN, 3}, {"b", 4, 0}, {"inf", INFINITY, 1}, {"c", 0, 4}}),
         {"a", "b", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(compute_convex_hull_points(c.input)), c.ring) << c.what;
}

TEST(SurfaceHull, RingOfASurveyIsConvexAndCounterClockwise) {
    PointList survey = survey::generate_hilly_survey(5000, 11, survey::Order::Random);
    PointList ring = compute_convex_hull_points(survey);
    ASSERT_GE(ring.size(), 3u);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& o = *ring[i];
        const Point& a = *ring[(i + 1) % ring.size()];
        const Point& b = *ring[(i + 2) % ring.size()];
        EXPECT_GE((a.east - o.east) * (b.north - o.north) - (a.north - o.north) * (b.east - o.east), 0.0);
    }
    for (const auto& p : survey) EXPECT_TRUE(point_in_contour(p->east, p->north, ring)) << p->name;
}

TEST(SurfaceInside, Cases) {
    PointList sq = pts({{"1", 0, 0}, {"2", 10, 0}, {"3", 10, 10}, {"4", 0, 10}});
    PointList l_shape = pts({{"1", 0, 0}, {"2", 20, 0}, {"3", 20, 10}, {"4", 10, 10}, {"5", 10, 20}, {"6", 0, 20}});
    struct Case {
        const char* what;
        const PointList* ring;
        double x, y;
        bool inside;
    } cases[] = {
        {"centre", &sq, 5, 5, true},
        {"outside", &sq, 15, 5, false},
        {"on an edge", &sq, 10, 5, true},
        {"on a corner", &sq, 0, 0, true},
        {"within the margin outside", &sq, 10 + 5e-8, 5, true},
        {"beyond the margin", &sq, 10 + 1e-6, 5, false},
        {"in the notch of an L", &l_shape, 15, 15, false},
        {"in the arm of an L", &l_shape, 15, 5, true},
        {"NaN", &sq, NAN, 5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(point_in_contour(c.x, c.y, *c.ring), c.inside) << c.what;
        EXPECT_EQ(RingInsideTester(*c.ring).contains(c.x, c.y), c.inside) << c.what;
    }
    EXPECT_FALSE(point_in_contour(0, 0, pts({{"1", 0, 0}, {"2", 1, 1}})));
    EXPECT_FALSE(point_in_contour(0, 0, Boundary{}));
    EXPECT_FALSE(point_in_contour(0, 0, Boundary{nullptr, nullptr, nullptr}));
}

TEST(SurfaceInside, BandedTesterAgreesWithThePlainTest) {
    // A star-shaped ring with many edges; queries on a fine grid and on the ring's own points.
    std::vector<EastNorth> ring;
    for (int i = 0; i < 400; ++i) {
        const double a = 2 * M_PI * i / 400, r = (i % 2 ? 50.0 : 80.0) + 10 * std::sin(7 * a);
        ring.push_back({400000 + r * std::cos(a), 6000000 + r * std::sin(a)});
    }
    RingInsideTester tester(ring);
    int inside = 0;
    for (double x = -100; x <= 100; x += 0.7)
        for (double y = -100; y <= 100; y += 0.9) {
            const bool plain = point_in_contour(400000 + x, 6000000 + y, ring);
            ASSERT_EQ(tester.contains(400000 + x, 6000000 + y), plain) << x << " " << y;
            inside += plain;
        }
    EXPECT_GT(inside, 1000);
    for (const auto& p : ring) EXPECT_TRUE(tester.contains(p.east, p.north));
}

TEST(SurfacePicking, SegmentDistanceIsClampedToTheEnds) {
    struct Case {
        double px, py, ax, ay, bx, by, d;
    } cases[] = {
        {5, 3, 0, 0, 10, 0, 3},
        {-3, 4, 0, 0, 10, 0, 5},
        {13, 4, 0, 0, 10, 0, 5},
        {3, 4, 0, 0, 0, 0, 5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(distance_to_segment(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.d);
}

TEST(SurfacePicking, NearestBoundaryWithin22AndAHalfPixels) {
    // World coordinates are the screen pixels here (north down the screen is irrelevant to distances).
    PointList a = pts({{"1", 0, 0}, {"2", 100, 0}, {"3", 100, 100}});
    PointList b = pts({{"4", 200, 0}, {"5", 300, 0}, {"6", 300, 100}});
    std::vector<Boundary> rings = {a, b};
    ScreenProjector identity = [](const Point& p) {
        return std::optional<std::pair<double, double>>({p.east, p.north});
    };
    struct Case {
        const char* what;
        double x, y;
        std::optional<std::size_t> found;
    } cases[] = {
        {"20 pixels from the first", 50, -20, 0},
        {"25 pixels away", 50, -25, std::nullopt},
        {"near the closing segment of the second", 250, 70, 1},
        {"equal distance: the earlier boundary", 150, 0, std::nullopt},  // 50 px from both: too far
        {"just inside reach", 122.5, 50, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_nearest_contour_index(rings, true, identity, c.x, c.y), c.found) << c.what;
    EXPECT_EQ(find_nearest_contour_index(rings, false, identity, 50, -20), std::nullopt);
    EXPECT_EQ(find_nearest_contour_index({}, true, identity, 50, -20), std::nullopt);
    ScreenProjector none = [](const Point&) { return std::optional<std::pair<double, double>>(); };
    EXPECT_EQ(find_nearest_contour_index(rings, true, none, 50, -20), std::nullopt);
    // Ties go to the earlier boundary.
    std::vector<Boundary> twice = {a, a};
    EXPECT_EQ(find_nearest_contour_index(twice, true, identity, 50, -10), 0u);
}

}  // namespace
}  // namespace korvel
