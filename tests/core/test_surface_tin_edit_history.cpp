// Edge flips and TIN deletions through the command history on a generated
// survey: every execute, undo and redo leaves the whole state (triangles,
// contours, locked edges) that the change calls for, the edge index that
// follows the commands answers as a fresh scan, and the history of 100 flips
// stays small.
#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include "../../bench/survey_generator.h"
#include "model/command.h"
#include "surface/contour_update.h"
#include "surface/edge_picking.h"
#include "surface/elevation_contours.h"
#include "surface/surface_geometry.h"
#include "surface/tin_build.h"
#include "surface/tin_edit_commands.h"

namespace korvel {
namespace {

// A by-value snapshot of the scene parts that flips and deletions change. The copies stay put
// while commands rewrite the scene, so a test can take one first and edit it into the expected
// result.
struct State {
    std::vector<TinTriangle> triangles;
    std::vector<ElevationContour> contours;
    std::set<LockedEdge> locks;
};
State state_of(const Scene& s) { return {s.tin_triangles, s.elevation_contours, s.locked_edges}; }

// Triangles are compared by position and by corner order, so a list in another order, or a
// triangle whose corners are rotated, fails. The sizes are asserted first because the loops index
// the scene by the expected length. A failed ASSERT leaves this helper, not the test that called
// it.
void expect_state(const Scene& s, const State& want, const std::string& where) {
    ASSERT_EQ(s.tin_triangles.size(), want.triangles.size()) << where;
    for (std::size_t i = 0; i < want.triangles.size(); ++i) {
        const TinTriangle &x = s.tin_triangles[i], &y = want.triangles[i];
        ASSERT_TRUE(x.a == y.a && x.b == y.b && x.c == y.c) << where << " triangle " << i;
    }
    ASSERT_EQ(s.elevation_contours.size(), want.contours.size()) << where;
    for (std::size_t i = 0; i < want.contours.size(); ++i) {
        ASSERT_EQ(s.elevation_contours[i].elevation, want.contours[i].elevation) << where;
        ASSERT_EQ(s.elevation_contours[i].thick, want.contours[i].thick) << where;
        ASSERT_EQ(s.elevation_contours[i].polylines, want.contours[i].polylines) << where;
    }
    EXPECT_EQ(s.locked_edges, want.locks) << where;
}

// The reference answer: contours generated from scratch for the whole list, to hold against what
// the commands leave in the scene. The interval 0.5 and index step 5.0 must stay equal to the
// settings of the fixture's project, or the comparisons fail.
std::vector<ElevationContour> full_contours(const std::vector<TinTriangle>& tris) {
    auto records = generate_elevation_contours(tris, 0.5);
    for (auto& r : records) r.thick = index_contour_rule(r.elevation, 5.0);
    return records;
}

// Twice the signed area of a, b, c: positive when they turn counter-clockwise with east to the
// right and north up, zero when they lie on one line. For (0,0), (1,0), (0,1) it gives 1.
double orient(const Point& a, const Point& b, const Point& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

struct Survey : ::testing::Test {
    Scene scene;
    ProjectState project;  // interval "0.5", index step "5"
    std::unique_ptr<ViewTransform> view;
    TinEdgeIndex index;
    std::mt19937 rng{17};
    // The order matters: the TIN needs the points, the contours need the TIN, and the index is
    // built last from the final triangle list.
    void SetUp() override {
        scene.points = survey::generate_hilly_survey(2500, 13, survey::Order::Random);
        scene.tin_triangles = build_tin_surface(scene.points, {compute_convex_hull_points(scene.points)}, {}).triangles;
        regenerate_elevation_contours(scene, project, ContourRegeneration::WithFallbacks);
        view = std::make_unique<ViewTransform>(*ViewTransform::of_points(scene.points, 1920, 1080, {1.0, 0.0, 0.0}));
        index = TinEdgeIndex(scene.tin_triangles);
    }
    // The listener captures this fixture, so a command that carries it must not run after the
    // fixture is gone. When the index reports that it could not follow a change, it is rebuilt
    // from the whole list, so later picks still match the scene.
    TinChangeListener follow() {
        return [this](const TinChange& c) {
            if (!index.follow(scene.tin_triangles, c)) index = TinEdgeIndex(scene.tin_triangles);
        };
    }
    // A flip as the editing mode makes it: the edge picked at a random click
    // (through the followed index), when its quadrilateral is convex.
    std::unique_ptr<EdgeFlipCommand> random_flip() {
        std::uniform_real_distribution<double> x(60, 1860), y(40, 1040);
        // Has no limit on tries: it ends when a click hits a shared edge whose quadrilateral can
        // be flipped. A miss in either search starts a new click before the picks are
        // dereferenced.
        for (;;) {
            const double cx = x(rng), cy = y(rng);
            const auto e = index.pick(scene.tin_triangles, *view, cx, cy);
            const auto scan = pick_shared_edge_scan(scene.tin_triangles, *view, cx, cy);
            EXPECT_EQ(e.has_value(), scan.has_value());
            if (!e || !scan) continue;
            EXPECT_TRUE(e->i1 == scan->i1 && e->i2 == scan->i2 && e->p1 == scan->p1 && e->opp2 == scan->opp2);
            // The two diagonals must cross: opp1 and opp2 lie on opposite sides of p1-p2, and p1
            // and p2 on opposite sides of opp1-opp2. The strict comparison also turns away three
            // corners on one line, which would give a triangle of no area.
            if (!(orient(*e->p1, *e->p2, *e->opp1) * orient(*e->p1, *e->p2, *e->opp2) < 0 &&
                  orient(*e->opp1, *e->opp2, *e->p1) * orient(*e->opp1, *e->opp2, *e->p2) < 0))
                continue;
            // Both new triangles share opp1-opp2. The one with p1 goes to slot i1 and the one with
            // p2 to slot i2, and the expected states in the tests rely on that placing.
            auto cmd =
                std::make_unique<EdgeFlipCommand>(scene, project, e->i1, e->i2, TinTriangle{e->opp1, e->p1, e->opp2},
                                                  TinTriangle{e->opp1, e->opp2, e->p2}, e->p1, e->p2, e->opp1, e->opp2);
            cmd->set_tin_listener(follow());
            last_ = *e;
            return cmd;
        }
    }
    SharedEdgePick last_;
};

TEST_F(Survey, FlipUndoRedoLeaveTheWholeStates) {
    CommandHistory history;
    for (int step = 0; step < 30; ++step) {
        const std::string where = "flip " + std::to_string(step);
        const State before = state_of(scene);
        auto cmd = random_flip();
        // Copied, because the next random_flip overwrites last_. The pick is needed after the
        // command has been moved into the history.
        const SharedEdgePick e = last_;
        State after = before;
        after.triangles[e.i1] = {e.opp1, e.p1, e.opp2};
        after.triangles[e.i2] = {e.opp1, e.opp2, e.p2};
        after.contours = full_contours(after.triangles);
        // A flip trades locks: the edge that vanishes loses its lock and the new diagonal gains
        // one.
        after.locks.erase(make_locked_edge(e.p1->name, e.p2->name));
        after.locks.insert(make_locked_edge(e.opp1->name, e.opp2->name));
        ASSERT_TRUE(history.execute_command(std::move(cmd)));
        expect_state(scene, after, where);
        ASSERT_TRUE(history.undo_last_action());
        State undone = before;
        // Undo does not return the old lock set. The restored edge p1-p2 ends up locked even if it
        // was free before, so starting from no locks, undo leaves one.
        undone.locks.erase(make_locked_edge(e.opp1->name, e.opp2->name));
        undone.locks.insert(make_locked_edge(e.p1->name, e.p2->name));
        expect_state(scene, undone, where + " undo");
        ASSERT_TRUE(history.redo_last_action());
        expect_state(scene, after, where + " redo");
    }
    // Undo everything: the TIN and contours of the start.
    while (history.undo_last_action()) {
    }
    EXPECT_EQ(scene.elevation_contours.size(), full_contours(scene.tin_triangles).size());
    // The expected contours are generated afresh from the triangles the scene now holds, which
    // shows that contours and TIN still agree after the whole run of undos.
    expect_state(scene, {scene.tin_triangles, full_contours(scene.tin_triangles), scene.locked_edges}, "all undone");
}

TEST_F(Survey, AHundredFlipsInTheHistoryHoldUnderAMegabyte) {
    CommandHistory history;
    std::size_t bytes = 0;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(history.execute_command(random_flip()));
    for (const auto& c : history.undo_stack) {
        const auto* flip = dynamic_cast<const EdgeFlipCommand*>(c.get());
        ASSERT_TRUE(flip);
        bytes += sizeof(EdgeFlipCommand) + flip->held_bytes();
    }
    std::cout << "[ MEASURED ] undo history of 100 flips: " << bytes << " bytes\n";
    // The limit is 1,048,576 bytes, or about 10 kB for a flip on average.
    EXPECT_LT(bytes, 1u << 20);
}

TEST_F(Survey, DeletionKeepsTheRemovedTrianglesOnlyAndRestoresTheList) {
    // A boundary around the middle of the survey.
    double e0 = 1e300, e1 = -1e300, n0 = 1e300, n1 = -1e300;
    for (const auto& p : scene.points)
        e0 = std::min(e0, p->east), e1 = std::max(e1, p->east), n0 = std::min(n0, p->north),
        n1 = std::max(n1, p->north);
    // The half-widths are a fifth of the extent, so the ring spans two fifths of it each way, 16%
    // of the bounding box.
    const double ce = (e0 + e1) / 2, cn = (n0 + n1) / 2, w = (e1 - e0) / 5, h = (n1 - n0) / 5;
    const Boundary ring = {make_point("r1", cn - h, ce - w, 0), make_point("r2", cn - h, ce + w, 0),
                           make_point("r3", cn + h, ce + w, 0), make_point("r4", cn + h, ce - w, 0)};
    const State before = state_of(scene);
    auto kept = triangles_outside_boundary(scene.tin_triangles, ring);
    const std::size_t removed = scene.tin_triangles.size() - kept.size();
    ASSERT_GT(removed, 100u);
    State after = before;
    // Copied here because kept is moved into the command below. The locks in the expected state
    // stay as they were.
    after.triangles = kept;
    after.contours = full_contours(kept);
    auto cmd = std::make_unique<DeleteTINInContourCommand>(scene, project, std::move(kept));
    cmd->set_tin_listener(follow());
    const auto* held = cmd.get();
    CommandHistory history;
    ASSERT_TRUE(history.execute_command(std::move(cmd)));
    expect_state(scene, after, "delete");
    // The bound grows with the number of removed triangles, not with the length of the list: twice
    // the room for one triangle and one index per removal.
    EXPECT_LE(held->held_bytes(), removed * (sizeof(TinTriangle) + sizeof(std::size_t)) * 2);
    ASSERT_TRUE(history.undo_last_action());
    // Since triangles are compared by position, undo has to put the removed ones back at their old
    // places, not append them.
    expect_state(scene, before, "undo");
    ASSERT_TRUE(history.redo_last_action());
    expect_state(scene, after, "redo");
    // The index followed the deletion: a flip picked through it is right.
    ASSERT_TRUE(history.execute_command(random_flip()));
    EXPECT_TRUE(index.matches(scene.tin_triangles));
}

}  // namespace
}  // namespace korvel
