// The Delaunay check of the TIN build: where the points are certainly spread
// widely enough, the build takes Qhull's success for granted; everywhere
// else Qhull decides. On every set below the verdict equals Qhull's.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "surface/tin_build.h"

namespace korvel {
namespace {

using Positions = std::vector<EastNorth>;

// Builds the points row by row, east varying fastest, so the first three points of a grid with a
// side of at least 3 lie on one line. The extent is (side - 1) * step: 10 points at 3 m span 27 m.
Positions grid(int side, double step, double east0, double north0) {
    Positions out;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) out.push_back({east0 + c * step, north0 + r * step});
    return out;
}

// n points along the segment from (e0, n0) to (e0 + de, n0 + dn), every
// second and third of each three pushed off it to either side by `off`
// times its length.
Positions near_line(int n, double e0, double n0, double de, double dn, double off) {
    Positions out;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point at the far end of the segment; n must be at least
        // 2, since n = 1 would give 0 / 0.
        const double t = static_cast<double>(i) / (n - 1);
        const double side = (i % 3 == 1 ? 1.0 : (i % 3 == 2 ? -1.0 : 0.0)) * off;
        // (-dn, de) is the direction (de, dn) turned a quarter left and equally long, so `off` is
        // relative to the segment: 1e-4 on a 1000 m line moves a point by 0.1 m.
        out.push_back({e0 + t * de - side * dn, n0 + t * dn + side * de});
    }
    return out;
}

Positions jittered(int n, double east0, double north0, double spread, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, spread);
    Positions out;
    // The braces fix the order of the draws, east before north, so a given seed yields the same
    // pairs on a given standard library.
    for (int i = 0; i < n; ++i) out.push_back({east0 + u(rng), north0 + u(rng)});
    return out;
}

struct Case {
    std::string what;
    Positions positions;
    int certain;  // 1: must be taken as certain, 0: must go to Qhull, -1: either
};

// Each set needs at least three positions, because the build test takes its first three as the
// boundary.
std::vector<Case> cases() {
    std::vector<Case> c;
    c.push_back({"coincident at the origin", Positions(5, {0, 0}), 0});
    c.push_back({"coincident at survey coordinates", Positions(7, {400000.125, 6000000.5}), 0});
    c.push_back({"two positions", {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {1, 1}}, 0});
    c.push_back({"three points", {{0, 0}, {10, 0}, {0, 10}}, 1});
    c.push_back({"three points, two coincident", {{0, 0}, {10, 0}, {0, 0}}, 0});
    c.push_back({"three points on a line", {{0, 0}, {5, 5}, {10, 10}}, 0});
    c.push_back({"collinear, diagonal", near_line(50, 0, 0, 300, 700, 0), 0});
    c.push_back({"collinear, along an axis", near_line(50, 400000, 6000000, 1000, 0, 0), 0});
    c.push_back({"collinear at survey coordinates", near_line(200, 400000.5, 6000000.25, 812.5, -335.25, 0), 0});
    for (double eps : {1e-15, 1e-12, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 2e-3, 1e-2}) {
        c.push_back({"collinear within " + std::to_string(eps) + " of the extent",
                     near_line(100, 0, 0, 1000, 0, eps), eps < 5e-4 ? 0 : -1});
        // Far from the origin the smallest offsets vanish in rounding: at 1e-15 the shift is 7e-13
        // m, while doubles near 400000 are about 6e-11 apart.
        c.push_back({"collinear within " + std::to_string(eps) + " of the extent, offset",
                     near_line(100, 400000, 6000000, 700, 700, eps), eps < 5e-4 ? 0 : -1});
    }
    c.push_back({"one point off a line", [] {
                     Positions p = near_line(40, 0, 0, 100, 0, 0);
                     p.push_back({50, 1e-9});
                     return p;
                 }(),
                 0});
    // Near 1e7 neighbouring doubles are about 1.9e-9 apart, so shrinking the step brings the
    // grid's extent closer to the rounding of its coordinates. Only the 1 m step is left open.
    for (double step : {1e-4, 1e-3, 1e-2, 1.0, 3.0})
        c.push_back({"offset 1e7 m, grid step " + std::to_string(step), grid(10, step, 1e7, 1e7),
                     step > 2 ? 1 : (step < 0.5 ? 0 : -1)});
    c.push_back({"offset 1e7 m, random millimetres", jittered(100, 1e7, -1e7, 1e-3, 3), 0});
    c.push_back({"offset 6e6 m, random 10 m", jittered(300, 400000, 6000000, 10, 4), 1});
    c.push_back({"extremes near the largest doubles", {{0, 0}, {0, 1e300}, {1e300, 0}, {-1e300, -1e300}}, 0});
    // The coordinates and their differences are finite here, but 1e160 squared exceeds the largest
    // double and becomes infinite.
    c.push_back({"extremes whose squares overflow", {{0, 0}, {0, 1e160}, {1e160, 0}, {-1e160, 1e160}}, 0});
    // Products of these differences, around 1e-600, underflow to zero although the points are
    // distinct.
    c.push_back({"a tiny spread", {{0, 0}, {1e-300, 0}, {0, 1e-300}, {1e-300, 1e-300}}, 0});
    c.push_back({"subnormal spread", {{0, 0}, {4e-320, 0}, {0, 4e-320}}, 0});
    // Even the east extent overflows: 2e308 is above the largest double, about 1.8e308.
    c.push_back({"largest and smallest together", {{-1e308, 0}, {1e308, 0}, {0, 1e-308}, {0, -1e-308}}, 0});
    c.push_back({"a square", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 1});
    c.push_back({"a survey grid", grid(30, 3, 400000, 6000000), 1});
    c.push_back({"a survey grid with duplicates", [] {
                     Positions p = grid(20, 3, 400000, 6000000);
                     // The copy is needed because a vector must not insert a range of its own
                     // elements into itself.
                     const Positions copy = p;
                     p.insert(p.end(), copy.begin(), copy.end());
                     return p;
                 }(),
                 1});
    // The offset is 3000 / 300 = 10 m to either side, so the strip is 20 m wide.
    c.push_back({"a thin corridor, 1:300", near_line(300, 400000, 6000000, 3000, 0, 1.0 / 300), 1});
    return c;
}

TEST(TinVerdict, EqualsQhullsOnDegenerateAndWellSpreadSets) {
    for (const Case& c : cases()) {
        const bool certain = qhull_delaunay_certain(c.positions);
        const std::string qhull = qhull_delaunay(c.positions);
        // An empty string from Qhull means success. The implication runs one way: a set that is
        // not certain may still succeed there.
        if (certain) EXPECT_EQ(qhull, "") << c.what;
        if (c.certain >= 0) EXPECT_EQ(certain, c.certain == 1) << c.what << " (Qhull: " << qhull << ")";
    }
}

// The build gives Qhull's message where Qhull fails and builds where it
// succeeds, whichever way the verdict was reached.
TEST(TinVerdict, TheBuildFailsWithQhullsMessage) {
    for (const Case& c : cases()) {
        PointList points;
        // Index-based names keep points at the same position distinct by name. make_point takes
        // north before east, the reverse of EastNorth.
        for (std::size_t i = 0; i < c.positions.size(); ++i)
            points.push_back(make_point("p" + std::to_string(i), c.positions[i].north, c.positions[i].east, 0));
        const Boundary ring = {points[0], points[1], points[2]};
        const TinBuildResult r = build_tin_surface(points, {ring}, {});
        const std::string qhull = qhull_delaunay(c.positions);
        if (!qhull.empty()) {
            EXPECT_EQ(r.status, TinBuildResult::Status::Failed) << c.what;
            EXPECT_EQ(r.error, qhull) << c.what;
        } else {
            // Success is not demanded here, since the boundary can be degenerate even where Qhull
            // succeeds, as with the first three points of a grid row. Only an error carrying
            // Qhull's "QH" code is ruled out.
            EXPECT_EQ(r.error.find("QH"), std::string::npos) << c.what << ": " << r.error;
        }
    }
}

}  // namespace
}  // namespace korvel
