// Picking the interior TIN edge under a click: the index against the plain
// scan of every edge, on jittered grids at several views.
#include <gtest/gtest.h>

#include <random>

#include "surface/edge_picking.h"

namespace {

using korvel::PointList;
using korvel::TinTriangle;

// A grid of n × n cells over `size` metres, each split by one diagonal
// (alternating), corners jittered by up to `jitter` of a cell.
struct GridTin {
    PointList points;
    std::vector<TinTriangle> triangles;
};
GridTin grid_tin(int n, double size, double jitter, unsigned seed) {
    GridTin g;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-jitter, jitter);
    const double cell = size / n;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c)
            g.points.push_back(korvel::make_point(std::to_string(r * (n + 1) + c), 6000000.0 + r * cell + u(rng) * cell,
                                                  400000.0 + c * cell + u(rng) * cell, 100.0));
    auto at = [&](int r, int c) { return g.points[r * (n + 1) + c]; };
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            if ((r + c) % 2 == 0) {
                g.triangles.push_back({at(r, c), at(r, c + 1), at(r + 1, c + 1)});
                g.triangles.push_back({at(r, c), at(r + 1, c + 1), at(r + 1, c)});
            } else {
                g.triangles.push_back({at(r, c), at(r, c + 1), at(r + 1, c)});
                g.triangles.push_back({at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)});
            }
        }
    return g;
}

korvel::ViewTransform view_of(const PointList& pts, double zoom, double ox, double oy) {
    return *korvel::ViewTransform::of_points(pts, 1920, 1080, {zoom, ox, oy});
}

void expect_same(const std::optional<korvel::SharedEdgePick>& a, const std::optional<korvel::SharedEdgePick>& b,
                 double x, double y) {
    ASSERT_EQ(a.has_value(), b.has_value()) << "at " << x << ", " << y;
    if (!a) return;
    EXPECT_EQ(a->p1, b->p1);
    EXPECT_EQ(a->p2, b->p2);
    EXPECT_EQ(a->i1, b->i1);
    EXPECT_EQ(a->i2, b->i2);
    EXPECT_EQ(a->opp1, b->opp1);
    EXPECT_EQ(a->opp2, b->opp2);
    EXPECT_EQ(a->distance, b->distance);
}

TEST(EdgePicking, IndexGivesTheScansAnswerAtEveryView) {
    struct Case {
        int n;
        double jitter, zoom, ox, oy;
    };
    const Case cases[] = {
        {30, 0.0, 1.0, 0, 0},       // regular grid: many equal distances
        {30, 0.3, 1.0, 0, 0},       // jittered
        {60, 0.3, 4.0, -900, 300},  // zoomed in, shifted
        {60, 0.2, 0.05, 0, 0},      // zoomed far out: everything within reach
        {8, 0.1, 30.0, -20000, 8000},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        const GridTin g = grid_tin(c.n, 300.0, c.jitter, 11 + c.n);
        const auto t = view_of(g.points, c.zoom, c.ox, c.oy);
        const korvel::TinEdgeIndex index(g.triangles);
        ASSERT_TRUE(index.matches(g.triangles));
        std::uniform_real_distribution<double> ux(-50, 1970), uy(-50, 1130);
        for (int k = 0; k < 400; ++k) {
            const double x = std::round(ux(rng)), y = std::round(uy(rng));
            expect_same(index.pick(g.triangles, t, x, y), korvel::pick_shared_edge_scan(g.triangles, t, x, y), x, y);
        }
        // Clicks on the vertices of the grid: equal distances to several edges.
        for (std::size_t i = 0; i < g.points.size(); i += 7) {
            const double x = t.screen_x(g.points[i]->east), y = t.screen_y(g.points[i]->north);
            expect_same(index.pick(g.triangles, t, x, y), korvel::pick_shared_edge_scan(g.triangles, t, x, y), x, y);
        }
    }
}

TEST(EdgePicking, SquareDiagonalIsTheOnlyInteriorEdge) {
    // Unit square split by the diagonal from (0, 0) to (1, 1).
    auto a = korvel::make_point("a", 0, 0, 0), b = korvel::make_point("b", 0, 10, 0);
    auto c = korvel::make_point("c", 10, 10, 0), d = korvel::make_point("d", 10, 0, 0);
    const std::vector<TinTriangle> tris = {{a, b, c}, {a, c, d}};
    const auto t = view_of({a, b, c, d}, 1.0, 0, 0);
    const korvel::TinEdgeIndex index(tris);
    EXPECT_EQ(index.interior_edge_count(tris), 1u);
    const double mx = t.screen_x(5), my = t.screen_y(5);
    const auto pick = index.pick(tris, t, mx + 3, my + 2);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->p1, a);  // the smaller (east, north) end
    EXPECT_EQ(pick->p2, c);
    EXPECT_EQ(pick->i1, 0u);
    EXPECT_EQ(pick->i2, 1u);
    EXPECT_EQ(pick->opp1, b);
    EXPECT_EQ(pick->opp2, d);
    // Near a border edge only: nothing.
    EXPECT_FALSE(index.pick(tris, t, t.screen_x(10), t.screen_y(5)));
    // Far from everything.
    EXPECT_FALSE(index.pick(tris, t, 5, 5));
    // Within 16 pixels, and just beyond.
    const double s = t.scale();
    const double off = 16.0 / std::sqrt(2.0);
    EXPECT_TRUE(index.pick(tris, t, mx - off + 0.01, my - off + 0.01));
    EXPECT_FALSE(
        index.pick(tris, t, t.screen_x(5 - 17 / s / std::sqrt(2.0) * 1.0), t.screen_y(5 + 17 / s / std::sqrt(2.0))));
}

TEST(EdgePicking, EdgesListedThreeTimesOrDegenerateAreNeverPicked) {
    auto a = korvel::make_point("a", 0, 0, 0), b = korvel::make_point("b", 0, 10, 0);
    auto c = korvel::make_point("c", 10, 10, 0), d = korvel::make_point("d", 10, 0, 0);
    auto e = korvel::make_point("e", 20, 5, 0);
    // a-c listed by three triangles.
    std::vector<TinTriangle> tris = {{a, b, c}, {a, c, d}, {a, c, e}};
    const auto t = view_of({a, b, c, d, e}, 1.0, 0, 0);
    EXPECT_FALSE(korvel::TinEdgeIndex(tris).pick(tris, t, t.screen_x(5), t.screen_y(5)));
    EXPECT_FALSE(korvel::pick_shared_edge_scan(tris, t, t.screen_x(5), t.screen_y(5)));
    // A triangle with two corners at one position has no corner off its edge.
    auto a2 = korvel::make_point("a2", 0, 0, 0);
    tris = {{a, a2, c}, {a, c, d}};
    EXPECT_FALSE(korvel::TinEdgeIndex(tris).pick(tris, t, t.screen_x(5), t.screen_y(5)));
    EXPECT_FALSE(korvel::pick_shared_edge_scan(tris, t, t.screen_x(5), t.screen_y(5)));
}

TEST(EdgePicking, FingerprintFollowsTheTriangles) {
    GridTin g = grid_tin(5, 50, 0.1, 3);
    const korvel::TinEdgeIndex index(g.triangles);
    EXPECT_TRUE(index.matches(g.triangles));
    std::swap(g.triangles[0].a, g.triangles[0].b);
    EXPECT_FALSE(index.matches(g.triangles));
    std::swap(g.triangles[0].a, g.triangles[0].b);
    g.triangles.pop_back();
    EXPECT_FALSE(index.matches(g.triangles));
    EXPECT_FALSE(korvel::TinEdgeIndex().matches(g.triangles));
}

}  // namespace

namespace {

// Flips of random interior edges, deletions of random runs of triangles and
// their return, each followed by the index: after every step the followed index, a fresh
// index and the scan give the same answer at the same clicks.
TEST(EdgePicking, FollowedIndexEqualsAFreshIndexAndTheScan) {
    GridTin g = grid_tin(24, 240, 0.2, 8);
    korvel::TinEdgeIndex followed(g.triangles);
    std::mt19937 rng(21);
    const auto view = view_of(g.points, 1.0, 0, 0);
    const auto close = view_of(g.points, 6.0, -300, 200);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
    std::vector<std::pair<std::size_t, std::vector<TinTriangle>>> taken;
    for (int step = 0; step < 60; ++step) {
        auto& tris = g.triangles;
        korvel::TinChange change;
        if (step % 10 == 4 && !taken.empty()) {
            // Put the last run taken out back (the undo of the deletion).
            change.kind = korvel::TinChange::Kind::Inserted;
            auto [from, run] = taken.back();
            taken.pop_back();
            for (std::size_t i = 0; i < run.size(); ++i) change.positions.push_back(from + i);
            tris.insert(tris.begin() + static_cast<long>(from), run.begin(), run.end());
        } else if (step % 10 == 9 || step % 10 == 2) {
            // Take out a run of triangles (the deletion inside a boundary).
            const std::size_t from = rng() % tris.size(), count = 1 + rng() % 40;
            change.kind = korvel::TinChange::Kind::Removed;
            for (std::size_t i = from; i < std::min(tris.size(), from + count); ++i) change.positions.push_back(i);
            taken.emplace_back(
                from, std::vector<TinTriangle>(tris.begin() + static_cast<long>(from),
                                               tris.begin() + static_cast<long>(from + change.positions.size())));
            tris.erase(tris.begin() + static_cast<long>(from),
                       tris.begin() + static_cast<long>(from + change.positions.size()));
        } else {
            // Flip the edge picked at a random click, as the editing mode does.
            std::optional<korvel::SharedEdgePick> pick;
            while (!pick) pick = korvel::pick_shared_edge_scan(tris, view, x(rng), y(rng));
            change.kind = korvel::TinChange::Kind::Replaced;
            change.positions = {pick->i1, pick->i2};
            change.before = {tris[pick->i1], tris[pick->i2]};
            tris[pick->i1] = {pick->opp1, pick->p1, pick->opp2};
            tris[pick->i2] = {pick->opp1, pick->opp2, pick->p2};
            if (step % 7 == 6) {  // and a triangle with a missing corner
                change.positions.push_back(3);
                change.before.push_back(tris[3]);
                tris[3].c.reset();
            }
        }
        ASSERT_TRUE(followed.follow(tris, change)) << "step " << step;
        ASSERT_TRUE(followed.matches(tris)) << "step " << step;
        const korvel::TinEdgeIndex fresh(tris);
        EXPECT_EQ(followed.interior_edge_count(tris), fresh.interior_edge_count(tris)) << "step " << step;
        for (const auto* v : {&view, &close})
            for (int c = 0; c < 40; ++c) {
                const double cx = x(rng), cy = y(rng);
                const auto want = korvel::pick_shared_edge_scan(tris, *v, cx, cy);
                expect_same(followed.pick(tris, *v, cx, cy), want, cx, cy);
                expect_same(fresh.pick(tris, *v, cx, cy), want, cx, cy);
            }
    }
    // A change the index cannot follow leaves it unusable until rebuilt.
    korvel::TinChange whole;
    EXPECT_FALSE(followed.follow(g.triangles, whole));
    EXPECT_FALSE(followed.matches(g.triangles));
}

}  // namespace
