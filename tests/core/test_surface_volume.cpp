// Cut and fill of the TIN against a level: surfaces with known answers, the
// split of a crossing triangle against an independent integration, and the
// sums over random TINs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "surface/surface_geometry.h"
#include "surface/volume_plan.h"

namespace {

using korvel::make_point;
using korvel::PointRef;
using korvel::TinTriangle;
using korvel::VolumeFigures;

// (east, north, height) corners; make_point takes north before east.
PointRef at(double east, double north, double height) { return make_point("p", north, east, height); }

// A square of side `size` with its south-west corner at (e0, n0), split into
// two triangles, every corner at `height`.
std::vector<TinTriangle> flat_square(double e0, double n0, double size, double height) {
    // The corners run counter-clockwise from the south-west, and both triangles share the diagonal
    // a-c. The region test builds its ring from this layout: a, b, c of the first triangle, then
    // the last corner of the second, which is d.
    PointRef a = at(e0, n0, height), b = at(e0 + size, n0, height), c = at(e0 + size, n0 + size, height),
             d = at(e0, n0 + size, height);
    return {{a, b, c}, {a, c, d}};
}

// The mean of max(±(z - level), 0) over the triangle by the midpoint rule on
// k² sub-triangles, times the area: an integration that knows nothing of
// the split.
std::pair<double, double> integrate(const TinTriangle& t, double level, int k) {
    // The absolute value is needed because random corners may turn either way round.
    const double area = 0.5 * std::fabs((t.b->east - t.a->east) * (t.c->north - t.a->north) -
                                        (t.c->east - t.a->east) * (t.b->north - t.a->north));
    long double above = 0, below = 0;
    const long double cell = area / (static_cast<double>(k) * k);
    // The height of the plane at a + u·(b - a) + v·(c - a): (0, 0) gives corner a, (1, 0) gives b
    // and (0, 1) gives c.
    auto z_at = [&](double u, double v) { return t.a->height + u * (t.b->height - t.a->height) + v * (t.c->height - t.a->height); };
    for (int i = 0; i < k; ++i)
        for (int j = 0; i + j < k; ++j) {
            // the upright sub-triangle and, where it exists, the inverted one
            const double z1 = z_at((i + 1.0 / 3) / k, (j + 1.0 / 3) / k) - level;
            // The height at the centroid times the cell area is exact for a cell wholly on one
            // side of the level, since the surface is a plane. The error comes from the cells that
            // the level crosses, and shrinks as k grows.
            above += cell * std::max(z1, 0.0);
            below += cell * std::max(-z1, 0.0);
            // Together the two kinds make k² cells. For k = 2 there are three upright ones and one
            // inverted, at i = j = 0, so four cells of a quarter of the area.
            if (i + j + 1 < k) {
                const double z2 = z_at((i + 2.0 / 3) / k, (j + 2.0 / 3) / k) - level;
                above += cell * std::max(z2, 0.0);
                below += cell * std::max(-z2, 0.0);
            }
        }
    return {static_cast<double>(above), static_cast<double>(below)};
}

// One surface, one level and the expected figures. The net volume has no field because the test
// derives it as cut - fill.
struct Known {
    const char* what;
    std::vector<TinTriangle> tin;
    double level;
    double cut, fill, area, area_cut, area_fill;
};

std::vector<Known> known_cases() {
    // The pyramid stands on a 10 by 10 base and is 6 high, so its volume is 100·6/3 = 200.
    PointRef s1 = at(0, 0, 0), s2 = at(10, 0, 0), s3 = at(10, 10, 0), s4 = at(0, 10, 0), apex = at(5, 5, 6);
    std::vector<TinTriangle> pyramid = {{s1, s2, apex}, {s2, s3, apex}, {s3, s4, apex}, {s4, s1, apex}};
    // With level 0 the mean height is -1/3, so the net is 0.5·(-1/3) = -1/6. The fill is then the
    // cut 1/24 plus 4/24, which is 5/24.
    std::vector<TinTriangle> tilted = {{at(0, 0, 1), at(1, 0, -1), at(0, 1, -1)}};
    // Level 0 meets one corner and level 2 meets one side, so neither splits the triangle. The
    // volumes are the area 0.5 times the mean distance: 4/3 above level 0 gives 2/3, and 2/3 below
    // level 2 gives 1/3.
    std::vector<TinTriangle> touching = {{at(0, 0, 0), at(1, 0, 2), at(0, 1, 2)}};
    // Level 0 runs from the first corner to the middle of the opposite side. Each half has area
    // 0.25 and mean distance 1/3, hence 1/12 on both sides.
    std::vector<TinTriangle> through_vertex = {{at(0, 0, 0), at(1, 0, 1), at(0, 1, -1)}};
    // Note the third row: a surface lying on the level counts in area but in neither area_cut nor
    // area_fill, so those two need not add up to the area.
    return {
        {"flat surface above the level", flat_square(0, 0, 10, 5), 2, 300, 0, 100, 100, 0},
        {"flat surface below the level", flat_square(0, 0, 10, 5), 8, 0, 300, 100, 0, 100},
        {"flat surface on the level", flat_square(0, 0, 10, 5), 5, 0, 0, 100, 0, 0},
        // one corner above: cut = A·d³ / (3·(d - d₂)·(d - d₃)) = 0.5 / 12
        {"tilted triangle across the level", tilted, 0, 1.0 / 24, 5.0 / 24, 0.5, 0.125, 0.375},
        {"pyramid on its base", pyramid, 0, 200, 0, 100, 100, 0},
        // the top half of the height: a pyramid of a quarter of the base above,
        // and the box of 300 m³ less the 175 m³ of the surface below it
        {"pyramid cut at half its height", pyramid, 3, 25, 125, 100, 25, 75},
        {"pyramid below its apex level", pyramid, 6, 0, 400, 100, 0, 100},
        {"level at the lowest corner", touching, 0, 2.0 / 3, 0, 0.5, 0.5, 0},
        {"level at the two highest corners", touching, 2, 0, 1.0 / 3, 0.5, 0, 0.5},
        {"level through one corner, the others on either side", through_vertex, 0, 1.0 / 12, 1.0 / 12, 0.5, 0.25, 0.25},
    };
}

TEST(TinVolume, SurfacesWithKnownAnswers) {
    for (const Known& c : known_cases()) {
        SCOPED_TRACE(c.what);
        const VolumeFigures v = korvel::tin_volume(c.tin, c.level);
        EXPECT_NEAR(v.cut, c.cut, 1e-9);
        EXPECT_NEAR(v.fill, c.fill, 1e-9);
        EXPECT_NEAR(v.net(), c.cut - c.fill, 1e-9);
        EXPECT_NEAR(v.area, c.area, 1e-9);
        EXPECT_NEAR(v.area_cut, c.area_cut, 1e-9);
        EXPECT_NEAR(v.area_fill, c.area_fill, 1e-9);
    }
}

TEST(TinVolume, CrossingTrianglesAgreeWithAnIndependentIntegration) {
    std::mt19937 rng(11);
    // The heights spread evenly around the level of 100 used below, so triangles that cross it are
    // common, while some may lie wholly on one side.
    std::uniform_real_distribution<double> coord(-50, 50), height(90, 110);
    for (int i = 0; i < 40; ++i) {
        TinTriangle t{at(coord(rng), coord(rng), height(rng)), at(coord(rng), coord(rng), height(rng)),
                      at(coord(rng), coord(rng), height(rng))};
        const double level = 100;
        const VolumeFigures v = korvel::tin_volume({t}, level);
        const auto [above, below] = integrate(t, level, 300);
        // The tolerance follows the size of the triangle: its area times 20, the width of the
        // height range. The floor of 1 keeps it from vanishing for slivers.
        const double scale = std::max(1.0, v.area * 20);
        EXPECT_NEAR(v.cut, above, 1e-4 * scale) << i;
        EXPECT_NEAR(v.fill, below, 1e-4 * scale) << i;
        // The two areas do not come from the integration, so their sum is held to a much tighter
        // tolerance than the volumes.
        EXPECT_NEAR(v.area_cut + v.area_fill, v.area, 1e-9 * scale) << i;
    }
}

TEST(TinVolume, RegionTakesOnlyTheTrianglesOfItsBoundary) {
    korvel::Scene scene;
    auto west = flat_square(0, 0, 10, 4);    // 100 m² at 4 m
    auto east = flat_square(20, 0, 10, 10);  // 100 m² at 10 m
    scene.tin_triangles = west;
    scene.tin_triangles.insert(scene.tin_triangles.end(), east.begin(), east.end());
    // The rings follow the corners of the two squares, west first, so boundary 1 is the west
    // square and boundary 2 the east one.
    scene.completed_contours = {{west[0].a, west[0].b, west[0].c, west[1].c},
                                {east[0].a, east[0].b, east[0].c, east[1].c}};

    // Without a boundary number the whole TIN is taken. At level 6 the east square gives 100·(10 -
    // 6) = 400 of cut and the west one 100·(6 - 4) = 200 of fill.
    const auto whole = korvel::plan_volume(scene, "6");
    ASSERT_TRUE(whole.ready);
    EXPECT_NEAR(whole.figures.cut, 400, 1e-9);
    EXPECT_NEAR(whole.figures.fill, 200, 1e-9);
    EXPECT_NEAR(whole.figures.area, 200, 1e-9);

    // Boundary numbers start at 1, so this takes completed_contours[0].
    const auto first = korvel::plan_volume(scene, "6", 1);
    ASSERT_TRUE(first.ready);
    EXPECT_NEAR(first.figures.cut, 0, 1e-9);
    EXPECT_NEAR(first.figures.fill, 200, 1e-9);
    EXPECT_NEAR(first.figures.area, 100, 1e-9);
    EXPECT_EQ(first.figures.triangles, 2u);

    // The level text may have spaces around it and a decimal comma: this reads as 6.
    const auto second = korvel::plan_volume(scene, " 6,0 ", 2);
    ASSERT_TRUE(second.ready);
    EXPECT_NEAR(second.figures.cut, 400, 1e-9);
    EXPECT_NEAR(second.figures.fill, 0, 1e-9);
    EXPECT_NEAR(korvel::boundary_area(scene.completed_contours[1]), 100, 1e-9);
}

// A jittered grid TIN of `side`² cells with random heights.
std::vector<TinTriangle> random_tin(int side, unsigned seed);

TEST(TinVolume, RegionTakesExactlyTheTrianglesWhoseCentroidTheRingHolds) {
    // A concave star over part of a large TIN, with corners on grid nodes
    // and between them, so that centroids fall on, near and far from its edges.
    std::vector<TinTriangle> tin = random_tin(400, 3);
    korvel::Boundary star;
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> radius(60, 190);
    for (int k = 0; k < 37; ++k) {
        const double angle = 2 * M_PI * k / 37;
        // Even corners reach out to 195 and odd ones are drawn in to between 60 and 190, which
        // makes the ring concave. The centre is the middle of the 400 by 400 grid, so the star
        // stays inside the TIN.
        const double r = k % 2 ? radius(rng) : 195;
        // The east offset is rounded to whole metres, or to quarters when k is a multiple of 3. An
        // offset of 10.3 becomes 10 for k = 1 and 10.25 for k = 3.
        const double e = 5e5 + 200 + std::round(r * std::cos(angle) * (k % 3 ? 1 : 4)) / (k % 3 ? 1 : 4);
        star.push_back(at(e, 6e6 + 200 + r * std::sin(angle), 0));
    }
    // Some centroids exactly on a ring edge: a triangle whose centroid is a corner's midpoint.
    const PointRef& c0 = star[0];
    const PointRef& c1 = star[1];
    const double me = (c0->east + c1->east) / 2, mn = (c0->north + c1->north) / 2;
    // The offsets -1, +2 and -1 cancel out in both directions, so the centroid falls on the
    // midpoint of the ring's first edge, up to rounding.
    tin.push_back({at(me - 1, mn - 1, 150), at(me + 2, mn - 1, 151), at(me - 1, mn + 2, 149)});

    std::vector<TinTriangle> held;
    for (const TinTriangle& t : tin) {
        const double e = (t.a->east + t.b->east + t.c->east) / 3.0;
        const double n = (t.a->north + t.b->north + t.c->north) / 3.0;
        if (korvel::point_in_contour(e, n, star)) held.push_back(t);
    }
    // Guards the test itself: the region must hold many triangles and still leave out more than
    // half of the TIN, or the equalities below would show little.
    ASSERT_GT(held.size(), 1000u);
    ASSERT_LT(held.size(), tin.size() / 2);
    for (double level : {140.0, 150.0, 160.0}) {
        const VolumeFigures in_region = korvel::tin_volume(tin, level, &star);
        const VolumeFigures of_held = korvel::tin_volume(held, level);
        EXPECT_EQ(in_region.triangles, held.size());
        // Exact equality, not nearness: skipping the triangles outside the ring must give the same
        // bits as summing a list that does not contain them.
        EXPECT_EQ(in_region.cut, of_held.cut);
        EXPECT_EQ(in_region.fill, of_held.fill);
        EXPECT_EQ(in_region.area, of_held.area);
    }
}

std::vector<TinTriangle> random_tin(int side, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), height(140, 160);
    std::vector<PointRef> grid;
    // Nodes are stored row by row, with east running fastest, and there are side + 1 of them in a
    // row. The node lookup below depends on this order.
    for (int i = 0; i <= side; ++i)
        for (int j = 0; j <= side; ++j)
            grid.push_back(at(5e5 + j + jitter(rng), 6e6 + i + jitter(rng), height(rng)));
    auto node = [&](int i, int j) { return grid[i * (side + 1) + j]; };
    std::vector<TinTriangle> tin;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            // The cell is split along the diagonal from (i, j) to (i + 1, j + 1), so the list has
            // 2·side² triangles: 180,000 for a side of 300.
            tin.push_back({node(i, j), node(i, j + 1), node(i + 1, j + 1)});
            tin.push_back({node(i, j), node(i + 1, j + 1), node(i + 1, j)});
        }
    return tin;
}

TEST(TinVolume, RandomTinSumsAreTheSignedVolumeInAnyOrder) {
    // Large enough to be split over several threads.
    std::vector<TinTriangle> tin = random_tin(300, 5);
    const double level = 150;
    // Cut less fill needs no split at the level: for a plane it is the area times the mean height
    // above the level. That gives a check which shares nothing with the handling of crossing
    // triangles.
    long double signed_volume = 0;
    for (const TinTriangle& t : tin) {
        const double area = 0.5 * std::fabs((t.b->east - t.a->east) * (t.c->north - t.a->north) -
                                            (t.c->east - t.a->east) * (t.b->north - t.a->north));
        signed_volume += area * ((t.a->height + t.b->height + t.c->height) / 3.0 - level);
    }
    const VolumeFigures v = korvel::tin_volume(tin, level);
    EXPECT_GT(v.cut, 1000);
    EXPECT_GT(v.fill, 1000);
    // The tolerance is relative to cut + fill, because the net is a difference of two large sums
    // and may itself be close to zero.
    EXPECT_NEAR(v.net(), static_cast<double>(signed_volume), 1e-6 * (v.cut + v.fill));

    std::shuffle(tin.begin(), tin.end(), std::mt19937(9));
    const VolumeFigures shuffled = korvel::tin_volume(tin, level);
    // The sums must be identical to the last bit in another order, which plain floating-point
    // addition does not promise. A change to the summing in tin_volume that is accurate but
    // depends on order fails here.
    EXPECT_EQ(shuffled.cut + shuffled.fill, v.cut + v.fill);
    EXPECT_EQ(shuffled.cut, v.cut);
    EXPECT_EQ(shuffled.area_cut, v.area_cut);
    std::reverse(tin.begin(), tin.end());
    EXPECT_EQ(korvel::tin_volume(tin, level).fill, v.fill);
}

TEST(TinVolume, RefusalsAndReport) {
    korvel::Scene scene;
    EXPECT_FALSE(korvel::plan_volume(scene, "1").ready);
    EXPECT_EQ(korvel::plan_volume(scene, "1").message.title.en, "No surface");

    scene.tin_triangles = flat_square(0, 0, 10, 5);
    // Refused are empty and blank texts, trailing characters, nan and the infinities, and a number
    // too large for a double.
    for (const char* bad : {"", " ", "abc", "1.5m", "nan", "inf", "-inf", "1e999"}) {
        const auto plan = korvel::plan_volume(scene, bad);
        EXPECT_FALSE(plan.ready) << bad;
        EXPECT_EQ(plan.message.text.en, "The level must be a number in metres.") << bad;
    }
    // Number 0 is refused like a number past the end, and does not stand for the whole surface.
    for (std::size_t number : {0u, 1u}) {
        const auto plan = korvel::plan_volume(scene, "1", number);
        EXPECT_FALSE(plan.ready);
        EXPECT_EQ(plan.message.text.en, "There is no boundary number " + std::to_string(number) + ": the project has 0.");
    }
    EXPECT_EQ(korvel::lowest_tin_height(scene.tin_triangles), 5.0);
    // An empty list has no lowest height, which is told apart from a height of 0.
    EXPECT_EQ(korvel::lowest_tin_height({}), std::nullopt);

    // A leading plus and a decimal comma are accepted, so the level is 4.5 and the cut is 100·(5 -
    // 4.5) = 50.
    const auto plan = korvel::plan_volume(scene, "+4,5");
    ASSERT_TRUE(plan.ready);
    EXPECT_EQ(korvel::volume_report_lines(plan.figures),
              "cut: 50.000\nfill: 0.000\nnet: 50.000\narea: 100.000\narea_cut: 100.000\narea_fill: 0.000\n");
}

}  // namespace
