// The edge flip and the deletion of the TIN inside a boundary: execute,
// undo, redo, the locked edges and the contours.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/command.h"
#include "surface/tin_edit_commands.h"

namespace {

using korvel::PointRef;
using korvel::TinTriangle;

struct Square : ::testing::Test {
    korvel::Scene scene;
    korvel::ProjectState project;
    PointRef a = korvel::make_point("12", 0, 0, 10), b = korvel::make_point("3", 0, 10, 11),
             c = korvel::make_point("7", 10, 10, 12.6), d = korvel::make_point("40", 10, 0, 10.2);
    int repaints = 0;
    void SetUp() override {
        scene.points = {a, b, c, d};
        scene.tin_triangles = {{a, b, c}, {a, c, d}};  // split by a-c
    }
    std::unique_ptr<korvel::EdgeFlipCommand> flip() {
        // a-c becomes b-d: (opp1, p1, opp2) and (opp1, opp2, p2).
        return std::make_unique<korvel::EdgeFlipCommand>(scene, project, 0, 1, TinTriangle{b, a, d},
                                                         TinTriangle{b, d, c}, a, c, b, d, [this] { ++repaints; });
    }
};

bool same(const TinTriangle& x, const TinTriangle& y) { return x.a == y.a && x.b == y.b && x.c == y.c; }

TEST_F(Square, FlipReplacesBothTrianglesAndLocksTheNewEdge) {
    auto cmd = flip();
    EXPECT_EQ(cmd->name(), "Изменить ребро");
    cmd->execute();
    EXPECT_TRUE(same(scene.tin_triangles[0], {b, a, d}));
    EXPECT_TRUE(same(scene.tin_triangles[1], {b, d, c}));
    EXPECT_EQ(scene.locked_edges, (std::set<korvel::LockedEdge>{{"3", "40"}}));
    EXPECT_TRUE(project.project_dirty);
    EXPECT_FALSE(scene.elevation_contours.empty());
    EXPECT_EQ(repaints, 1);
}

TEST_F(Square, UndoRestoresTrianglesContoursAndLocks) {
    scene.locked_edges = {{"12", "7"}, {"1", "2"}};  // the removed edge was locked
    const auto before_locks = scene.locked_edges;
    auto cmd = flip();
    cmd->execute();
    EXPECT_EQ(scene.locked_edges, (std::set<korvel::LockedEdge>{{"1", "2"}, {"3", "40"}}));
    cmd->undo();
    EXPECT_TRUE(same(scene.tin_triangles[0], {a, b, c}));
    EXPECT_TRUE(same(scene.tin_triangles[1], {a, c, d}));
    EXPECT_EQ(scene.locked_edges, before_locks);
    cmd->execute();  // redo
    EXPECT_TRUE(same(scene.tin_triangles[0], {b, a, d}));
    EXPECT_EQ(scene.locked_edges, (std::set<korvel::LockedEdge>{{"1", "2"}, {"3", "40"}}));
}

TEST_F(Square, UndoLocksTheRemovedEdgeEvenWhenItWasNotLocked) {
    scene.locked_edges = {{"3", "40"}};  // the edge the flip creates was locked already
    auto cmd = flip();
    cmd->execute();
    EXPECT_EQ(scene.locked_edges, (std::set<korvel::LockedEdge>{{"3", "40"}}));
    cmd->undo();
    // The lock is on the old diagonal now, and off the new one.
    EXPECT_EQ(scene.locked_edges, (std::set<korvel::LockedEdge>{{"12", "7"}}));
}

TEST_F(Square, PositionsOutOfRangeAreLeftAlone) {
    auto cmd = std::make_unique<korvel::EdgeFlipCommand>(scene, project, 0, 5, TinTriangle{b, a, d},
                                                         TinTriangle{b, d, c}, a, c, b, d);
    cmd->execute();
    EXPECT_TRUE(same(scene.tin_triangles[0], {b, a, d}));
    EXPECT_TRUE(same(scene.tin_triangles[1], {a, c, d}));
    cmd->undo();
    EXPECT_TRUE(same(scene.tin_triangles[0], {a, b, c}));
    // Without triangles nothing happens at all.
    scene.tin_triangles.clear();
    const auto locks = scene.locked_edges;
    cmd->execute();
    EXPECT_TRUE(scene.tin_triangles.empty());
    EXPECT_EQ(scene.locked_edges, locks);
}

TEST_F(Square, ContoursFollowTheTinWhenTheIntervalIsNotANumber) {
    project.contour_height = "abc";
    const std::vector<korvel::ElevationContour> before = {{42.0, {{{0, 0}, {1, 1}}}, false}};
    scene.elevation_contours = before;
    auto cmd = flip();
    cmd->execute();
    // The fall-back interval 0.5 gives the flipped TIN's contours.
    ASSERT_FALSE(scene.elevation_contours.empty());
    EXPECT_NE(scene.elevation_contours.front().elevation, 42.0);
    cmd->undo();
    ASSERT_EQ(scene.elevation_contours.size(), 1u);
    EXPECT_EQ(scene.elevation_contours.front().elevation, 42.0);
}

TEST_F(Square, DeleteTinInstallsTheListAndUndoBringsBackTheSameTriangles) {
    scene.completed_contours = {{a, b, c, d}};
    const auto old = scene.tin_triangles;
    auto kept = korvel::triangles_outside_boundary(scene.tin_triangles, scene.completed_contours[0]);
    EXPECT_TRUE(kept.empty());
    korvel::CommandHistory history;
    ASSERT_TRUE(history.execute_command(
        std::make_unique<korvel::DeleteTINInContourCommand>(scene, project, kept, [this] { ++repaints; })));
    EXPECT_EQ(history.undo_stack.back()->name(), "Удалить TIN в контуре");
    EXPECT_TRUE(scene.tin_triangles.empty());
    EXPECT_TRUE(scene.elevation_contours.empty());
    EXPECT_TRUE(project.project_dirty);
    history.undo_last_action();
    ASSERT_EQ(scene.tin_triangles.size(), 2u);
    EXPECT_TRUE(same(scene.tin_triangles[0], old[0]));
    EXPECT_FALSE(scene.elevation_contours.empty());
    history.redo_last_action();
    EXPECT_TRUE(scene.tin_triangles.empty());
}

TEST(TinDeletion, CentroidsInsideTheFirstContainingBoundaryGo) {
    // Two squares side by side, two triangles each, one extra copy of a triangle.
    auto p = [](const char* n, double north, double east) { return korvel::make_point(n, north, east, 0); };
    auto a = p("a", 0, 0), b = p("b", 0, 10), c = p("c", 10, 10), d = p("d", 10, 0), e = p("e", 0, 20),
         f = p("f", 10, 20);
    const std::vector<TinTriangle> tris = {{a, b, c}, {b, e, f}, {a, c, d}, {b, f, c}, {a, b, c}};
    const korvel::Boundary left = {a, b, c, d}, right = {b, e, f, c};
    const auto kept = korvel::triangles_outside_boundary(tris, left);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].a, b);
    EXPECT_EQ(kept[1].c, c);
    EXPECT_EQ(korvel::boundary_containing({left, right}, 5, 15), std::optional<std::size_t>(1));
    EXPECT_EQ(korvel::boundary_containing({left, right}, 5, 5), std::optional<std::size_t>(0));
    EXPECT_FALSE(korvel::boundary_containing({left, right}, 50, 5));
    // Overlapping boundaries: the first in list order.
    EXPECT_EQ(korvel::boundary_containing({right, {a, e, f, d}}, 5, 15), std::optional<std::size_t>(0));
    EXPECT_FALSE(korvel::point_in_ring(5, 5, {a, b}));
}

}  // namespace

namespace {

// The deletion's inside test against a ring of many points gives what
// point_in_ring gives, position for position, also on the ring's own
// corners and on horizontal edges.
TEST(TinDeletion, BandedInsideTestEqualsPointInRing) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int ring_size : {3, 7, 50, 400}) {
        korvel::Boundary ring;
        for (int i = 0; i < ring_size; ++i) {
            const double a = 2 * M_PI * i / ring_size, r = 50 + 30 * u(rng);
            double n = std::round(r * std::sin(a)), e = r * std::cos(a);
            ring.push_back(korvel::make_point(std::to_string(i), n, e, 0));
        }
        korvel::PointList corners;
        std::vector<TinTriangle> tris;
        const int count = ring_size == 400 ? 140000 : 3000;  // the large one runs on several threads
        for (int i = 0; i < count; ++i) {
            // Centroids on integer norths often, where ring corners and horizontal edges lie.
            const double n = i % 3 == 0 ? std::round(90 * u(rng)) : 90 * u(rng), e = 90 * u(rng);
            auto p = korvel::make_point("c", n, e, 0);
            corners.push_back(p);
            tris.push_back({p, p, p});
        }
        for (const auto& p : ring) tris.push_back({p, p, p});
        std::vector<TinTriangle> want;
        for (const auto& t : tris)
            if (!korvel::point_in_ring((t.a->north + t.b->north + t.c->north) / 3.0,
                                       (t.a->east + t.b->east + t.c->east) / 3.0, ring))
                want.push_back(t);
        const auto got = korvel::triangles_outside_boundary(tris, ring);
        ASSERT_EQ(got.size(), want.size()) << ring_size;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(same(got[i], want[i])) << ring_size;
    }
}

}  // namespace
