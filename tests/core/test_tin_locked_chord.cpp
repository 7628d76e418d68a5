// A locked edge between two points of a concave boundary that runs across
// the notch, outside the boundary, takes no part in the build: the TIN keeps
// to the inside of its boundary.
#include <gtest/gtest.h>

#include <cmath>

#include "surface/tin_build.h"

namespace {

double area(const korvel::TinTriangle& t) {
    return std::fabs((t.b->east - t.a->east) * (t.c->north - t.a->north) -
                     (t.b->north - t.a->north) * (t.c->east - t.a->east)) /
           2;
}

struct ChordCase {
    const char* name;
    bool locked_outside;  // the locked edge runs outside the ring
};
void PrintTo(const ChordCase& c, std::ostream* os) { *os << c.name; }

class TinLockedChord : public ::testing::TestWithParam<ChordCase> {};

}  // namespace

TEST_P(TinLockedChord, TinCoversTheBoundaryExactly) {
    using korvel::make_point;
    // A concave quadrilateral (east, north): p3 is the reflex corner, and the
    // chord p1-p2 passes east of it, through the notch.
    korvel::PointList pts{make_point("p0", 0, 0, 1), make_point("p1", 5, 1, 2), make_point("p2", 2, 2, 3),
                          make_point("p3", 4, 1, 4)};
    const korvel::Boundary ring{pts[0], pts[1], pts[3], pts[2]};
    const std::set<korvel::LockedEdge> locked{GetParam().locked_outside ? korvel::make_locked_edge("p1", "p2")
                                                                        : korvel::make_locked_edge("p0", "p3")};
    const korvel::TinBuildResult r = korvel::build_tin_surface(pts, {ring}, locked);
    ASSERT_EQ(r.status, korvel::TinBuildResult::Status::Built) << r.error;
    double sum = 0;
    for (const auto& t : r.triangles) sum += area(t);
    EXPECT_DOUBLE_EQ(sum, 3.5);  // the area of the ring
    EXPECT_EQ(r.triangles.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, TinLockedChord,
                         ::testing::Values(ChordCase{"chord_across_the_notch", true}, ChordCase{"chord_inside", false}),
                         [](const ::testing::TestParamInfo<ChordCase>& info) { return std::string(info.param.name); });
