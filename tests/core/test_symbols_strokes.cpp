// Hachure generation of cliffs, rocks and slopes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "symbols/linear_strokes.h"
#include "symbols/polyline_queries.h"
#include "symbols/symbol_scale.h"

namespace korvel {
namespace {

using Line = std::vector<EastNorth>;

PointList points_of(const Line& line) {
    PointList out;
    for (const EastNorth& p : line) out.push_back(make_point("p", p.north, p.east, 0.0));
    return out;
}

double length(const Stroke& s) { return std::hypot(s.e2 - s.e1, s.n2 - s.n1); }

bool finite(const LinearSymbol& s) {
    for (const Stroke& t : s.strokes)
        if (!std::isfinite(t.e1) || !std::isfinite(t.n1) || !std::isfinite(t.e2) || !std::isfinite(t.n2)) return false;
    for (const SlopeCircle& c : s.circles)
        if (!std::isfinite(c.e) || !std::isfinite(c.n) || !std::isfinite(c.r)) return false;
    return true;
}

TEST(ArcSample, Cases) {
    Line tenths;  // 10 m in 100 pieces of 0.1 m: the sums fall a hair short
    for (int i = 0; i <= 100; ++i) tenths.push_back({i * 0.1, 0.0});
    const struct {
        const char* what;
        Line line;
        double step;
        Line expected;
    } cases[] = {
        {"10 m in one piece", {{0, 0}, {10, 0}}, 2.0, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}}},
        {"10 m in tenths: the last within 1e-9", tenths, 2.0, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}}},
        {"across a vertex", {{0, 0}, {3, 0}, {3, 3}}, 2.0, {{0, 0}, {2, 0}, {3, 1}, {3, 3}}},
        {"last vertex not reached", {{0, 0}, {5, 0}}, 2.0, {{0, 0}, {2, 0}, {4, 0}}},
        {"shorter than the step", {{0, 0}, {1.5, 0}}, 2.0, {{0, 0}}},
        {"zero-length pieces emit nothing", {{0, 0}, {0, 0}, {2, 0}, {2, 0}, {4, 0}}, 2.0, {{0, 0}, {2, 0}, {4, 0}}},
        {"one point twice", {{7, 7}, {7, 7}}, 2.0, {{7, 7}}},
        {"one vertex", {{1, 1}}, 2.0, {}},
        {"no vertex", {}, 2.0, {}},
        {"step not positive", {{0, 0}, {10, 0}}, 0.0, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Line got = arc_sample(c.line, c.step);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].east, c.expected[i].east, 1e-9);
            EXPECT_NEAR(got[i].north, c.expected[i].north, 1e-9);
        }
    }
}

TEST(DistributeOn, Cases) {
    const struct {
        const char* what;
        Line line;
        std::size_t count;
        SpreadVariant variant;
        Line expected;
    } cases[] = {
        {"five along a bend",
         {{0, 0}, {4, 0}, {4, 4}},
         5,
         SpreadVariant::CliffRock,
         {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}}},
        {"two: the ends", {{0, 0}, {4, 0}, {4, 4}}, 2, SpreadVariant::CliffRock, {{0, 0}, {4, 4}}},
        {"one: the first vertex", {{1, 2}, {4, 0}}, 1, SpreadVariant::CliffRock, {{1, 2}}},
        {"none", {{1, 2}, {4, 0}}, 0, SpreadVariant::CliffRock, {}},
        {"repeated vertices",
         {{0, 0}, {0, 0}, {3, 0}, {3, 0}, {6, 0}},
         3,
         SpreadVariant::CliffRock,
         {{0, 0}, {3, 0}, {6, 0}}},
        {"slope: zero length gives copies", {{5, 5}, {5, 5}}, 3, SpreadVariant::Slope, {{5, 5}, {5, 5}, {5, 5}}},
        {"slope: a single point gives copies", {{5, 5}}, 2, SpreadVariant::Slope, {{5, 5}, {5, 5}}},
        {"slope: tiny pieces passed over",
         {{0, 0}, {1e-13, 0}, {4, 0}},
         3,
         SpreadVariant::Slope,
         {{0, 0}, {2, 0}, {4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Line got = distribute_on(c.line, c.count, c.variant);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].east, c.expected[i].east, 1e-9);
            EXPECT_NEAR(got[i].north, c.expected[i].north, 1e-9);
        }
    }
}

TEST(CliffStrokes, TenMetreUpperEdgeAtOneToThousandGivesSix) {
    Line upper;
    for (int i = 0; i <= 100; ++i) upper.push_back({400000.0 + i * 0.1, 6000010.0});
    const auto sym =
        make_linear_symbol(LinearKind::Cliff, points_of(upper),
                           points_of({{400000.0, 6000000.0}, {400010.0, 6000000.0}}), symbol_scale_factor("1000"));
    ASSERT_TRUE(sym);
    EXPECT_EQ(sym->strokes.size(), 6u);
    EXPECT_EQ(sym->upper.size(), 101u);
    EXPECT_EQ(sym->lower.size(), 2u);
}

// Straight parallel edges opposite each other, captured the same way, of a
// length that is a whole multiple of the spacing: strokes perpendicular to
// the edges, 0.75 (cliff) and 0.15 (rock) of the distance between them.
TEST(LinearStrokes, ParallelEdgesGivePerpendicularStrokes) {
    const struct {
        LinearKind kind;
        const char* scale;
        double fraction;
    } cases[] = {
        {LinearKind::Cliff, "1000", 0.75},
        {LinearKind::Cliff, "500", 0.75},
        {LinearKind::Rock, "1000", 0.15},
        {LinearKind::Rock, "2000", 0.15},
    };
    const double e0 = 412345.0, n0 = 6543210.0, gap = 7.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const double k = symbol_scale_factor(c.scale);
        const auto sym = make_linear_symbol(c.kind, points_of({{e0, n0 + gap}, {e0 + 40, n0 + gap}}),
                                            points_of({{e0, n0}, {e0 + 40, n0}}), k);
        ASSERT_TRUE(sym);
        ASSERT_EQ(sym->strokes.size(), static_cast<std::size_t>(40 / (2 * k)) + 1);
        for (std::size_t i = 0; i < sym->strokes.size(); ++i) {
            const Stroke& s = sym->strokes[i];
            EXPECT_NEAR(s.e1, e0 + i * 2 * k, 1e-6);
            EXPECT_NEAR(s.n1, n0 + gap, 1e-9);
            EXPECT_NEAR(s.e2, s.e1, 1e-6);
            EXPECT_NEAR(s.n1 - s.n2, c.fraction * gap, 1e-6);
        }
    }
}

TEST(CliffStrokes, ReversedLowerEdgeGivesCrossingStrokes) {
    const auto s = cliff_strokes({{0, 10}, {20, 10}}, {{20, 0}, {0, 0}}, 2.0);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), 11u);
    EXPECT_GT(s->front().e2, s->front().e1);  // the first runs towards the first lower point (east)
    EXPECT_LT(s->back().e2, s->back().e1);
}

// Targets stay in order along the lower edge (east here) even where the
// upper edge's normals would send them back.
TEST(CliffStrokes, TargetsStrictlyIncreaseOnAHairpin) {
    const Line upper = {{0, 10}, {10, 10}, {10, 12}, {0, 12}};  // out east, back west
    const Line lower = {{0, 0}, {4, 0}};
    const auto s = cliff_strokes(upper, lower, 2.0);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), 12u);
    double last = -1.0;
    for (const Stroke& t : *s) {
        // target = start + (end − start) / 0.75, on the lower edge (north 0).
        const double te = t.e1 + (t.e2 - t.e1) / 0.75, tn = t.n1 + (t.n2 - t.n1) / 0.75;
        EXPECT_NEAR(tn, 0.0, 1e-9);
        EXPECT_GE(te, -1e-9);
        EXPECT_LE(te, 4.0 + 1e-9);
        if (te < 4.0 - 1e-5) EXPECT_GE(te - last, 1e-6 - 1e-12);
        last = te;
    }
}

TEST(CliffStrokes, FanTowardsTheNormalFoot) {
    // A quarter circle over a straight lower edge: the targets leave the even
    // spread by a fifth of the way towards the normal's foot.
    Line upper;
    for (int i = 0; i <= 90; ++i) {
        const double a = (180.0 - i) * M_PI / 180.0;
        upper.push_back({20 + 20 * std::cos(a), 20 * std::sin(a) + 5});
    }
    const auto s = cliff_strokes(upper, {{0, 0}, {40, 0}}, 2.0);
    ASSERT_TRUE(s);
    ASSERT_GE(s->size(), 10u);
    double last = -1.0;
    for (std::size_t i = 0; i < s->size(); ++i) {
        const Stroke& t = (*s)[i];
        const double te = t.e1 + (t.e2 - t.e1) / 0.75;
        const double even = i * 40.0 / (s->size() - 1);
        if (i > 0 && i + 1 < s->size()) EXPECT_GT(std::abs(te - even), 1e-3) << i;
        EXPECT_GT(te, last);
        EXPECT_LE(te, 40.0 + 1e-9);
        last = te;
    }
}

TEST(LinearStrokes, ShortAndZeroLengthEdges) {
    const PointList short_upper = points_of({{0, 10}, {1.5, 10}});
    const PointList lower = points_of({{0, 0}, {10, 0}});
    const auto a = make_point("a", 0, 5, 0);
    const PointList same_twice = {a, a};
    // A cliff whose upper edge is shorter than the spacing keeps no strokes.
    const auto cliff = make_linear_symbol(LinearKind::Cliff, short_upper, lower, 1.0);
    ASSERT_TRUE(cliff);
    EXPECT_TRUE(cliff->strokes.empty());
    // ... a rock with it is not made at all.
    EXPECT_FALSE(make_linear_symbol(LinearKind::Rock, short_upper, lower, 1.0));
    // A lower edge of one point clicked twice makes no cliff and no rock.
    EXPECT_FALSE(make_linear_symbol(LinearKind::Cliff, points_of({{0, 10}, {10, 10}}), same_twice, 1.0));
    EXPECT_FALSE(make_linear_symbol(LinearKind::Rock, points_of({{0, 10}, {10, 10}}), same_twice, 1.0));
    // A slope points every stroke at that single point.
    const auto slope = make_linear_symbol(LinearKind::SlopeFortified, points_of({{0, 10}, {10, 10}}), same_twice, 1.0);
    ASSERT_TRUE(slope);
    ASSERT_EQ(slope->strokes.size(), 6u);
    for (const Stroke& s : slope->strokes) {
        const double cross = (s.e2 - s.e1) * (0 - s.n1) - (s.n2 - s.n1) * (5 - s.e1);
        EXPECT_NEAR(cross, 0.0, 1e-9);
    }
    EXPECT_EQ(slope->circles.size(), 3u);
    // A cliff with an upper edge of one point twice: stored without strokes.
    const auto flat = make_linear_symbol(LinearKind::Cliff, same_twice, lower, 1.0);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->strokes.empty());
}

TEST(LinearStrokes, BadEdgesMakeNoSymbol) {
    const double nan = std::nan(""), inf = INFINITY;
    const PointList good = points_of({{0, 10}, {10, 10}});
    const PointList low = points_of({{0, 0}, {10, 0}});
    const struct {
        const char* what;
        PointList upper, lower;
        double k;
    } cases[] = {
        {"one upper point", points_of({{0, 10}}), low, 1.0},
        {"one lower point", good, points_of({{0, 0}}), 1.0},
        {"no points", {}, {}, 1.0},
        {"null point", {good[0], nullptr}, low, 1.0},
        {"not a number", points_of({{0, 10}, {nan, 10}}), low, 1.0},
        {"infinite lower", good, points_of({{0, 0}, {inf, 0}}), 1.0},
        {"scale factor zero", good, low, 0.0},
        {"too many hachures", points_of({{0, 10}, {1e7, 10}}), points_of({{0, 0}, {1e7, 0}}), 0.001},
        {"coordinates that overflow", points_of({{-1.5e308, 10}, {1.5e308, 10}}), low, 1e300},
    };
    for (const auto& c : cases)
        for (LinearKind kind : {LinearKind::Cliff, LinearKind::Rock, LinearKind::Slope, LinearKind::SlopeFortified}) {
            SCOPED_TRACE(c.what);
            EXPECT_FALSE(make_linear_symbol(kind, c.upper, c.lower, c.k));
        }
}

TEST(LinearStrokes, RepeatedPointsGiveFiniteStrokes) {
    const auto a = make_point("a", 10, 0, 0), b = make_point("b", 12, 6, 0), c = make_point("c", 10, 12, 0);
    const auto d = make_point("d", 0, 0, 0), e = make_point("e", 0, 12, 0);
    for (LinearKind kind : {LinearKind::Cliff, LinearKind::Rock, LinearKind::Slope, LinearKind::SlopeFortified}) {
        const auto sym = make_linear_symbol(kind, {a, a, b, b, b, c, c}, {d, d, e, e}, 0.5);
        ASSERT_TRUE(sym);
        EXPECT_TRUE(finite(*sym));
        EXPECT_FALSE(sym->strokes.empty());
        // The same edges without repeats give the same hachures (not for
        // cliffs: a sample on a repeated vertex takes the zero-length
        // segment's zero normal, so its target is the nearest lower vertex).
        if (kind == LinearKind::Cliff) continue;
        const auto plain = make_linear_symbol(kind, {a, b, c}, {d, e}, 0.5);
        ASSERT_TRUE(plain);
        ASSERT_EQ(plain->strokes.size(), sym->strokes.size());
        for (std::size_t i = 0; i < sym->strokes.size(); ++i)
            EXPECT_NEAR(plain->strokes[i].e2, sym->strokes[i].e2, 1e-9);
    }
}

// Parallel slope edges 2.0 m and 1.9 m apart: long strokes of 0.9 of the
// gap, short ones of 0.2 (gap ≥ 2 m) or 0.5 of it, and the fortified circle
// 0.5 m or a quarter of the gap beyond the short stroke.
TEST(SlopeHachures, LongAndShortStrokesAndCircles) {
    const struct {
        double gap, shortlen, circle_from_start;
    } cases[] = {
        {2.0, 0.4, 0.9},
        {1.9, 0.95, 1.425},
        {3.0, 0.6, 1.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        const auto sym = make_linear_symbol(LinearKind::SlopeFortified, points_of({{0, c.gap}, {8, c.gap}}),
                                            points_of({{0, 0}, {8, 0}}), 1.0);
        ASSERT_TRUE(sym);
        ASSERT_EQ(sym->strokes.size(), 5u);
        ASSERT_EQ(sym->circles.size(), 2u);
        for (std::size_t i = 0; i < 5; ++i) {
            const Stroke& s = sym->strokes[i];
            EXPECT_NEAR(s.e1, 2.0 * i, 1e-12);
            EXPECT_NEAR(s.e2, s.e1, 1e-12);
            EXPECT_NEAR(length(s), i % 2 == 0 ? 0.9 * c.gap : c.shortlen, 1e-12);
        }
        for (std::size_t j = 0; j < 2; ++j) {
            const SlopeCircle& ci = sym->circles[j];
            EXPECT_NEAR(ci.e, 2.0 + 4.0 * j, 1e-12);
            EXPECT_NEAR(c.gap - ci.n, c.circle_from_start, 1e-12);
            EXPECT_DOUBLE_EQ(ci.r, 0.1);
        }
        // The unfortified slope: the same strokes, no circles.
        const auto plain = make_linear_symbol(LinearKind::Slope, sym->upper, sym->lower, 1.0);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->strokes.size(), 5u);
        EXPECT_TRUE(plain->circles.empty());
    }
}

TEST(SlopeHachures, ZeroGapKeepsTheParityOfTheNext) {
    // The lower zigzag puts its evenly spread points on the upper samples at
    // the odd (first case) or even (second case) indices.
    const Line upper = {{0, 2}, {8, 2}};
    const struct {
        Line lower;
        std::vector<double> lengths;  // of the strokes made, in order
        std::size_t circles;
    } cases[] = {
        {{{0, -1}, {2, 2}, {4, -1}, {6, 2}, {8, -1}}, {2.7, 2.7, 2.7}, 0},
        {{{0, 2}, {2, -1}, {4, 2}, {6, -1}, {8, 2}}, {0.6, 0.6}, 2},
    };
    for (const auto& c : cases) {
        const SlopeHachures h = slope_hachures(upper, c.lower, 1.0, true);
        ASSERT_EQ(h.strokes.size(), c.lengths.size());
        for (std::size_t i = 0; i < h.strokes.size(); ++i) EXPECT_NEAR(length(h.strokes[i]), c.lengths[i], 1e-9);
        EXPECT_EQ(h.circles.size(), c.circles);
    }
}

TEST(SlopeHachures, ShortUpperEdgeGivesTwoStrokes) {
    const SlopeHachures h = slope_hachures({{0, 3}, {1, 3}}, {{0, 0}, {5, 0}}, 1.0, true);
    ASSERT_EQ(h.strokes.size(), 2u);
    // Long from the first upper point towards the first lower point...
    EXPECT_NEAR(length(h.strokes[0]), 0.9 * 3.0, 1e-12);
    EXPECT_NEAR(h.strokes[0].e2, 0.0, 1e-12);
    // ... short from the last upper point towards the last lower point.
    EXPECT_DOUBLE_EQ(h.strokes[1].e1, 1.0);
    const double gap = std::hypot(4.0, 3.0);
    EXPECT_NEAR(length(h.strokes[1]), 0.2 * gap, 1e-12);
    ASSERT_EQ(h.circles.size(), 1u);
}

TEST(SlopeHachures, SizesFollowTheScale) {
    const struct {
        const char* scale;
        double spacing, radius;
    } cases[] = {{"500", 1.0, 0.05}, {"2000", 4.0, 0.2}, {"1000", 2.0, 0.1}, {"x", 2.0, 0.1}, {"0.5", 0.002, 0.0001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const double k = symbol_scale_factor(c.scale);
        const auto sym =
            make_linear_symbol(LinearKind::SlopeFortified, points_of({{0, 3}, {8, 3}}), points_of({{0, 0}, {8, 0}}), k);
        ASSERT_TRUE(sym);
        ASSERT_GE(sym->strokes.size(), 3u);
        EXPECT_NEAR(sym->strokes[1].e1 - sym->strokes[0].e1, c.spacing, 1e-9);
        EXPECT_DOUBLE_EQ(sym->circles.at(0).r, c.radius);
    }
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// The cell grid behind the cliff's lookups must answer as plain scans do,
// ties and all, on any edge.
TEST(PolylineQueries, GridAnswersAsTheScan) {
    std::mt19937 rng(3);
    for (int trial = 0; trial < 60; ++trial) {
        std::uniform_real_distribution<double> u(-50.0, 50.0);
        std::vector<EastNorth> line;
        const int n = 2 + trial * 7;
        for (int i = 0; i < n; ++i) {
            if (trial % 3 == 0 && i > 0 && i % 5 == 0) {
                line.push_back(line.back());  // repeated vertices
                continue;
            }
            // Survey coordinates; some runs on a lattice so that ties happen.
            double e = u(rng), no = u(rng);
            if (trial % 4 == 1) e = std::round(e / 5) * 5, no = std::round(no / 5) * 5;
            line.push_back({400000.0 + e, 6000000.0 + no});
        }
        const PolylineIndex index(line);
        const PointIndex points(line);
        for (int q = 0; q < 200; ++q) {
            double e = 1.6 * u(rng), no = 1.6 * u(rng);
            if (q % 3 == 0) e = std::round(e / 5) * 5, no = std::round(no / 5) * 5;
            const EastNorth p{400000.0 + e, 6000000.0 + no};
            const auto a = index.nearest_segment(p), b = index.nearest_segment_scan(p);
            ASSERT_EQ(a.segment, b.segment) << trial << " " << q;
            ASSERT_EQ(a.d2, b.d2);
            ASSERT_EQ(points.nearest(p), points.nearest_scan(p));
            const double a_dir = q * 0.7;
            const EastNorth p2{p.east + 1e6 * std::cos(a_dir), p.north + 1e6 * std::sin(a_dir)};
            const auto h1 = index.first_ray_hit(p, p2), h2 = index.first_ray_hit_scan(p, p2);
            ASSERT_EQ(h1.has_value(), h2.has_value()) << trial << " " << q;
            if (h1) ASSERT_EQ(*h1, *h2);
        }
    }
}

}  // namespace
}  // namespace korvel
