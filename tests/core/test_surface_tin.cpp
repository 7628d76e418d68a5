// The TIN build on small hand-made plans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "surface/surface_geometry.h"
#include "surface/tin_build.h"

namespace korvel {
namespace {

using Status = TinBuildResult::Status;

std::size_t index_of(const PointList& pts, const PointRef& p) {
    return static_cast<std::size_t>(std::find(pts.begin(), pts.end(), p) - pts.begin());
}

bool has_edge(const std::vector<TinTriangle>& tris, const std::string& a, const std::string& b) {
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k)
            if (make_locked_edge(t[k]->name, t[(k + 1) % 3]->name) == make_locked_edge(a, b)) return true;
    return false;
}

void expect_ascending(const std::vector<TinTriangle>& tris, const PointList& pts) {
    for (const auto& t : tris) {
        EXPECT_LT(index_of(pts, t.a), index_of(pts, t.b));
        EXPECT_LT(index_of(pts, t.b), index_of(pts, t.c));
    }
}

// Points by name at (east, north), height 0 unless given.
PointList square_with_outside_point() {
    return {make_point("1", 0, 0, 1), make_point("2", 0, 10, 2), make_point("3", 10, 10, 3), make_point("4", 10, 0, 4),
            make_point("out", 5, 30, 5)};
}

TEST(SurfaceTin, SquareWithAnOutsidePoint) {
    PointList pts = square_with_outside_point();
    Boundary ring = {pts[0], pts[1], pts[2], pts[3]};
    TinBuildResult r = build_tin_surface(pts, {ring}, {});
    ASSERT_EQ(r.status, Status::Built) << r.error;
    EXPECT_EQ(r.area_count, 1u);
    ASSERT_EQ(r.triangles.size(), 2u);
    for (const auto& t : r.triangles)
        for (int k = 0; k < 3; ++k) EXPECT_NE(t[k]->name, "out");
    expect_ascending(r.triangles, pts);
}

TEST(SurfaceTin, ConcaveBoundaryLeavesTheNotchEmpty) {
    PointList pts;
    for (int e = 0; e <= 20; e += 5)
        for (int n = 0; n <= 20; n += 5)
            pts.push_back(make_point(std::to_string(e) + "_" + std::to_string(n), n, e, e + n));
    auto at = [&](int e, int n) {
        for (const auto& p : pts)
            if (p->east == e && p->north == n) return p;
        return PointRef();
    };
    Boundary ring = {at(0, 0), at(20, 0), at(20, 10), at(10, 10), at(10, 20), at(0, 20)};
    TinBuildResult r = build_tin_surface(pts, {ring}, {});
    ASSERT_EQ(r.status, Status::Built) << r.error;
    EXPECT_EQ(r.triangles.size(), 24u);  // 3 of the 4 quarters, 8 triangles each
    for (const auto& t : r.triangles) {
        const double ce = (t.a->east + t.b->east + t.c->east) / 3, cn = (t.a->north + t.b->north + t.c->north) / 3;
        EXPECT_FALSE(ce > 10 && cn > 10) << "triangle in the notch";
    }
}

TEST(SurfaceTin, TwoIdenticalBoundariesDoubleTheTin) {
    PointList pts = square_with_outside_point();
    Boundary ring = {pts[0], pts[1], pts[2], pts[3]};
    TinBuildResult r = build_tin_surface(pts, {ring, ring, Boundary{pts[0], pts[1]}}, {});
    ASSERT_EQ(r.status, Status::Built) << r.error;
    EXPECT_EQ(r.area_count, 2u);  // the two-point ring is skipped
    EXPECT_EQ(r.triangles.size(), 4u);
}

TEST(SurfaceTin, OnlyTheFirstPointOfAPositionIsACorner) {
    PointList pts = square_with_outside_point();
    pts.push_back(make_point("mid", 5, 5, 7));
    pts.push_back(make_point("mid copy", 5, 5, 9));
    Boundary ring = {pts[0], pts[1], pts[2], pts[3]};
    TinBuildResult r = build_tin_surface(pts, {ring}, {});
    ASSERT_EQ(r.status, Status::Built) << r.error;
    EXPECT_EQ(r.triangles.size(), 4u);
    for (const auto& t : r.triangles)
        for (int k = 0; k < 3; ++k) EXPECT_NE(t[k]->name, "mid copy");
}

TEST(SurfaceTin, RingPointsResolveByIdentityNameOrPosition) {
    PointList pts = square_with_outside_point();
    struct Case {
        const char* what;
        Boundary ring;
        Status status;
    } cases[] = {
        {"copies with the same names",
         {make_point("1", 99, 99, 0), make_point("2", 99, 99, 0), make_point("3", 9, 9, 0), make_point("4", 9, 9, 0)},
         Status::Built},
        {"unnamed copies at the same positions",
         {make_point("", 0, 0, 0), make_point("", 0, 10, 0), make_point("", 10.0000001, 10, 0),
          make_point("", 10, 0, 0)},
         Status::Built},
        {"points that are gone",
         {make_point("x", 0, 0, 0), make_point("y", 0, 10.5, 0), make_point("z", 10.5, 10, 0)},
         Status::NoTriangles},
        {"a boundary far from all points",
         {make_point("f1", 1e5, 1e5, 0), make_point("f2", 1e5, 1e5 + 10, 0), make_point("f3", 1e5 + 10, 1e5, 0)},
         Status::NoTriangles},
        {"a ring of one point three times", {pts[0], pts[0], pts[0]}, Status::NoTriangles},
        {"a ring of three points at one position",
         {make_point("", 0, 0, 0), make_point("", 0, 0, 0), make_point("", 0, 0, 0)},
         Status::NoTriangles},
    };
    for (const auto& c : cases) {
        TinBuildResult r = build_tin_surface(pts, {c.ring}, {});
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error;
        if (c.status == Status::Built) {
            EXPECT_EQ(r.triangles.size(), 2u) << c.what;
            for (const auto& t : r.triangles)
                for (int k = 0; k < 3; ++k) EXPECT_NE(index_of(pts, t[k]), pts.size()) << c.what;
        }
    }
}

// A flat rhombus: the Delaunay triangulation takes the short diagonal B-D.
PointList rhombus(double e0, double n0) {
    return {make_point("A", n0, e0, 1), make_point("B", n0 - 0.5, e0 + 2, 2), make_point("C", n0, e0 + 4, 3),
            make_point("D", n0 + 0.5, e0 + 2, 4)};
}

TEST(SurfaceTin, LockedEdgeIsPresentAfterTheBuild) {
    struct Case {
        const char* what;
        double e0, n0;
    } cases[] = {
        {"local coordinates: the locked edge is a segment", 0, 0},
        // At survey coordinates the relative tolerance of the ring test takes
        // the locked edge for a ring edge; the pass after the build restores it.
        {"survey coordinates: restored by the pass", 400000, 6000000},
    };
    for (const auto& c : cases) {
        PointList pts = rhombus(c.e0, c.n0);
        Boundary ring = {pts[0], pts[1], pts[2], pts[3]};
        TinBuildResult plain = build_tin_surface(pts, {ring}, {});
        ASSERT_EQ(plain.status, Status::Built) << plain.error;
        EXPECT_TRUE(has_edge(plain.triangles, "B", "D")) << c.what;
        TinBuildResult r = build_tin_surface(pts, {ring}, {make_locked_edge("C", "A")});
        ASSERT_EQ(r.status, Status::Built) << r.error;
        ASSERT_EQ(r.triangles.size(), 2u);
        EXPECT_TRUE(has_edge(r.triangles, "A", "C")) << c.what;
        EXPECT_FALSE(has_edge(r.triangles, "B", "D")) << c.what;
    }
}

TEST(SurfaceTin, LockedEdgePassFlipsIntoTheGivenOrder) {
    PointList pts = rhombus(0, 0);
    const PointRef &A = pts[0], &B = pts[1], &C = pts[2], &D = pts[3];
    struct Case {
        const char* what;
        std::vector<TinTriangle> tris;
        std::set<LockedEdge> locked;
        std::size_t flips;
    } cases[] = {
        {"flip", {{A, B, D}, {B, C, D}}, {make_locked_edge("A", "C")}, 1},
        {"already present", {{A, B, C}, {A, C, D}}, {make_locked_edge("A", "C")}, 0},
        {"names not in the scene", {{A, B, D}, {B, C, D}}, {make_locked_edge("A", "Z")}, 0},
        {"no locked edges", {{A, B, D}, {B, C, D}}, {}, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(apply_locked_edges(c.tris, pts, c.locked), c.flips) << c.what;
        if (c.flips) {
            // shared edge B-D found as (B, D) in the first triangle: opp1 A, opp2 C
            EXPECT_EQ(c.tris[0].a, A);
            EXPECT_EQ(c.tris[0].b, B);
            EXPECT_EQ(c.tris[0].c, C);
            EXPECT_EQ(c.tris[1].a, A);
            EXPECT_EQ(c.tris[1].b, C);
            EXPECT_EQ(c.tris[1].c, D);
        }
    }
    // A non-convex pair is left alone.
    PointList arrow = {make_point("A", 0, 0, 0), make_point("B", 0, 4, 0), make_point("C", 1, 1, 0),
                       make_point("D", 3, 1, 0)};
    std::vector<TinTriangle> tris = {{arrow[0], arrow[1], arrow[2]}, {arrow[1], arrow[2], arrow[3]}};
    EXPECT_EQ(apply_locked_edges(tris, arrow, {make_locked_edge("A", "D")}), 0u);
}

TEST(SurfaceTin, FailuresGiveAClearMessage) {
    PointList line = {make_point("1", 0, 0, 0), make_point("2", 1, 1, 0), make_point("3", 2, 2, 0),
                      make_point("4", 3, 3, 0)};
    PointList with_nan = square_with_outside_point();
    with_nan.push_back(make_point("bad", std::nan(""), 3, 0));
    PointList square = square_with_outside_point();
    PointList cross = square;
    for (auto [name, e, n] : {std::tuple{"p", 2.0, 5.0}, {"q", 8.0, 5.0}, {"r", 5.0, 2.0}, {"s", 5.0, 8.5}})
        cross.push_back(make_point(name, n, e, 0));
    struct Case {
        const char* what;
        PointList points;
        std::vector<Boundary> rings;
        std::set<LockedEdge> locked;
        const char* error_part;
    } cases[] = {
        {"collinear points", line, {{line[0], line[1], line[3]}}, {}, "QH"},
        {"no points", {}, {}, {}, "at least 3"},
        {"a coordinate that is not a number", with_nan, {{with_nan[0], with_nan[1], with_nan[2]}}, {}, "bad"},
        {"a self-crossing ring", square, {{square[0], square[2], square[1], square[3]}}, {}, "cross"},
        {"crossing locked edges",
         cross,
         {{cross[0], cross[1], cross[2], cross[3]}},
         {make_locked_edge("p", "q"), make_locked_edge("r", "s")},
         "cross"},
    };
    for (const auto& c : cases) {
        TinBuildResult r = build_tin_surface(c.points, c.rings, c.locked);
        EXPECT_EQ(r.status, Status::Failed) << c.what;
        EXPECT_NE(r.error.find(c.error_part), std::string::npos) << c.what << ": " << r.error;
        EXPECT_TRUE(r.triangles.empty());
    }
}

TEST(SurfaceTin, ExtremeCoordinatesGiveAnOutcomeNotACrash) {
    PointList pts = {make_point("1", 0, 0, 0), make_point("2", 0, 1e300, 0), make_point("3", 1e300, 0, 0),
                     make_point("4", -1e300, -1e300, 0)};
    TinBuildResult r = build_tin_surface(pts, {{pts[1], pts[2], pts[3]}}, {});
    EXPECT_TRUE(r.status == Status::Built || !r.error.empty());
}

TEST(SurfaceTin, LibraryCallsOnTheirOwn) {
    std::size_t count = 0;
    EXPECT_EQ(qhull_delaunay({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, &count), "");
    EXPECT_EQ(count, 2u);
    EXPECT_NE(qhull_delaunay({{0, 0}, {0, 0}, {0, 0}}), "");
    // A constraint through a vertex is split there, not refused.
    ConstrainedTriangulation t =
        constrained_triangulation({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}});
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_EQ(t.triangles.size(), 4u);
}

}  // namespace
}  // namespace korvel
