// Two boundaries sharing a side, with locked edges: the locked-edge pass
// flips only between two triangles of the same boundary, so no triangle
// straddles the shared side (half in one boundary, half in the other).
#include <gtest/gtest.h>

#include <cmath>

#include "surface/tin_build.h"

namespace {

using namespace korvel;

double orient(const Point& a, const Point& b, const Point& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

bool inside(const Boundary& ring, double e, double n) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point &p = *ring[i], &q = *ring[j];
        if ((p.north > n) != (q.north > n) && e < p.east + (n - p.north) * (q.east - p.east) / (q.north - p.north))
            in = !in;
    }
    return in;
}

// The triangle lies in the ring: the points halfway from its centroid to
// each corner are all inside.
bool within(const TinTriangle& t, const Boundary& ring) {
    const double e = (t.a->east + t.b->east + t.c->east) / 3, n = (t.a->north + t.b->north + t.c->north) / 3;
    for (const PointRef* v : {&t.a, &t.b, &t.c})
        if (!inside(ring, (e + (*v)->east) / 2, (n + (*v)->north) / 2)) return false;
    return true;
}

TEST(TinSharedSide, LockedEdgesFlipWithinOneBoundaryOnly) {
    // The boundaries p2-p0-p3 and p3-p2-p5 share the side p3-p2, on which p4
    // lies; the locked edge p0-p5 would join the two.
    PointList pts = {make_point("p0", 1, 4, 1.0), make_point("p2", 2, 4, 2.0), make_point("p3", 2, 0, 3.0),
                     make_point("p4", 2, 3, 1.5), make_point("p5", 3, 0, 0.5), make_point("p6", 5, 4, 2.5)};
    const PointRef &p0 = pts[0], &p2 = pts[1], &p3 = pts[2], &p5 = pts[4];
    const std::vector<Boundary> rings = {{p2, p0, p3}, {p3, p2, p5}};
    const std::set<LockedEdge> locked = {make_locked_edge("p0", "p4"), make_locked_edge("p0", "p5")};
    const TinBuildResult r = build_tin_surface(pts, rings, locked);
    ASSERT_EQ(r.status, TinBuildResult::Status::Built) << r.error;
    ASSERT_FALSE(r.triangles.empty());
    double covered = 0;
    for (const TinTriangle& t : r.triangles) {
        const bool first = within(t, rings[0]), second = within(t, rings[1]);
        EXPECT_TRUE(first != second) << t.a->name << " " << t.b->name << " " << t.c->name;
        covered += std::fabs(orient(*t.a, *t.b, *t.c)) / 2;
    }
    // Both triangles of the boundaries are covered exactly, once each.
    EXPECT_DOUBLE_EQ(covered, 2.0 + 2.0);
    // Each boundary alone builds the same triangles as in the whole.
    std::vector<TinTriangle> alone;
    for (const Boundary& ring : rings) {
        const TinBuildResult one = build_tin_surface(pts, {ring}, locked);
        alone.insert(alone.end(), one.triangles.begin(), one.triangles.end());
    }
    ASSERT_EQ(alone.size(), r.triangles.size());
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_TRUE(alone[i].a == r.triangles[i].a && alone[i].b == r.triangles[i].b && alone[i].c == r.triangles[i].c);
}

// The pass with the boundary of each triangle: a pair of triangles of two
// boundaries is never flipped, a pair of one boundary still is.
TEST(TinSharedSide, ThePassTakesTheBoundaryOfEachTriangle) {
    PointList pts = {make_point("A", 0, 0, 0), make_point("B", 1, 1, 0), make_point("C", 2, 0, 0),
                     make_point("D", 1, -1, 0)};
    const PointRef &A = pts[0], &B = pts[1], &C = pts[2], &D = pts[3];
    for (const bool same : {true, false}) {
        std::vector<TinTriangle> tris = {{A, B, D}, {B, C, D}};
        const std::vector<std::size_t> area_of = {1, same ? 1u : 2u};
        EXPECT_EQ(apply_locked_edges(tris, pts, {make_locked_edge("A", "C")}, area_of), same ? 1u : 0u);
    }
}

}  // namespace
