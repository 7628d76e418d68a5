// An edge flip, its undo and redo rewrite two triangles in place: the
// painters' runs of triangles follow them instead of being built again. The
// runs then hold at least what fresh runs hold (the changed runs grown, the
// others as they were), and the picture is the one of every triangle looked at.
#include <cmath>
#include <set>
#include <string>

#include "canvas/scene_blocks.h"
#include "model/command.h"
#include "surface/edge_picking.h"
#include "surface/surface_actions.h"
#include "surface/tin_edit_commands.h"
#include "test_canvas_fixture.h"

namespace {

// Twice the signed area of the triangle, positive when a, b, c run counter-clockwise with east to
// the right and north up. Zero means the three points lie on one line.
double orient(const korvel::Point& a, const korvel::Point& b, const korvel::Point& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

// An empty inner box is covered by any outer one; otherwise the edges may touch.
bool covers(const korvel::WorldBox& outer, const korvel::WorldBox& inner) {
    return inner.empty() || (outer.min_e <= inner.min_e && outer.min_n <= inner.min_n && outer.max_e >= inner.max_e &&
                             outer.max_n >= inner.max_n);
}

// Compared without tolerance: a run that no flip touched must keep exactly the numbers a fresh
// build gives.
bool same(const korvel::WorldBox& x, const korvel::WorldBox& y) {
    return x.min_e == y.min_e && x.min_n == y.min_n && x.max_e == y.max_e && x.max_n == y.max_n;
}

struct BlocksFollowFlip : CanvasTest {
    void SetUp() override {
        CanvasTest::SetUp();
        auto& pts = window->scene.points;
        std::uint32_t seed = 99;
        // The 32-bit seed wraps on overflow, and dividing by 2^32 gives a value from 0 up to but
        // not including 1. The fixed start value yields the same plan on every run.
        auto next = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 40; ++i) {
                // Points stand 2.5 m apart and shift by less than 2 m, so neighbours in a row or
                // column keep over 0.5 m between them along that axis and no two coincide.
                const double e = 1000 + i * 2.5 + 2.0 * next(), n = 2000 + j * 2.5 + 2.0 * next();
                const double h = 10 + 4 * std::sin(e / 17.0) * std::cos(n / 13.0);
                pts.push_back(
                    korvel::make_point("P" + std::to_string(j * 40 + i + 1), n, e, std::round(h * 1000) / 1000, ""));
            }
        window->project.project_name = "flip";
        window->project.project_folder = dir.path().toStdString();
        // The boundary command is executed before the TIN is planned, because the plan is made
        // from the scene as it stands. Both run directly, not through a history.
        auto hull = korvel::plan_auto_boundary(window->scene, window->project);
        ASSERT_TRUE(hull.command);
        hull.command->execute();
        auto tin = korvel::plan_build_tin(window->scene, window->project);
        ASSERT_TRUE(tin.command);
        tin.command->execute();
        ASSERT_GT(window->scene.tin_triangles.size(), 1000u);
        canvas->fit_to_content();
        canvas->refresh_view();
    }
    // Runs kept by the canvas against runs built afresh from the scene.
    void expect_runs_cover(const std::set<std::size_t>& touched, const std::string& where) {
        // Steps through the triangles one run at a time and compares the kept box with a fresh
        // one. Runs listed in touched may be larger than needed, since boxes grow and need not
        // shrink on undo; the rest must match exactly.
        const korvel::SceneBlocks* kept = canvas->scene_blocks();
        ASSERT_TRUE(kept);
        korvel::SceneBlocks fresh;
        fresh.build(window->scene);
        ASSERT_EQ(kept->triangles.blocks(), fresh.triangles.blocks()) << where;
        for (std::size_t i = 0; i < window->scene.tin_triangles.size(); i += korvel::BlockBoxes::kBlock) {
            const auto& k = kept->triangles.of_item(i);
            const auto& f = fresh.triangles.of_item(i);
            EXPECT_TRUE(covers(k, f)) << where << " run of " << i;
            if (!touched.count(i / korvel::BlockBoxes::kBlock)) EXPECT_TRUE(same(k, f)) << where << " run of " << i;
        }
        // A flip moves no point, so the point runs must equal fresh ones in every case.
        for (std::size_t i = 0; i < window->scene.points.size(); i += korvel::BlockBoxes::kBlock)
            EXPECT_TRUE(same(kept->points.of_item(i), fresh.points.of_item(i))) << where;
        // The picture with the kept runs is the one of every item looked at.
        const QImage with_runs = paint(false);
        // The flag is off only for the reference picture and is set back so that later steps paint
        // with the runs again.
        canvas->use_scene_blocks = false;
        const QImage every = paint(false);
        canvas->use_scene_blocks = true;
        EXPECT_TRUE(with_runs == every) << where;
    }
};

TEST_F(BlocksFollowFlip, FlipUndoRedoKeepRunsThatCoverTheTriangles) {
    auto& scene = window->scene;
    const auto view = *canvas->current_transform();
    // Edges of convex quadrilaterals picked over the plan, far apart in the list.
    std::vector<korvel::SharedEdgePick> picks;
    // Probes a coarse grid of screen positions, 8 columns by 4 rows at most, and stops at four
    // picks.
    for (double x = 60; x < 760 && picks.size() < 4; x += 97)
        for (double y = 60; y < 560 && picks.size() < 4; y += 131) {
            const auto e = korvel::pick_shared_edge_scan(scene.tin_triangles, view, x, y);
            if (!e) continue;
            // The quadrilateral is convex when each diagonal separates the ends of the other. With
            // p1 (0,0), p2 (2,0) and opposite corners (1,1) and (1,-1), both products are -4 and
            // the edge passes. Move the corners to (3,1) and (3,-1) and the second product becomes
            // 12: flipping would make overlapping triangles.
            if (!(orient(*e->p1, *e->p2, *e->opp1) * orient(*e->p1, *e->p2, *e->opp2) < 0 &&
                  orient(*e->opp1, *e->opp2, *e->p1) * orient(*e->opp1, *e->opp2, *e->p2) < 0))
                continue;
            // No two picks may share a triangle. All are collected before the first flip, and a
            // flip rewrites its two slots in place, so the stored indices and corners of later
            // picks stay valid.
            bool apart = true;
            for (const auto& p : picks)
                apart = apart && p.i1 != e->i1 && p.i1 != e->i2 && p.i2 != e->i1 && p.i2 != e->i2;
            if (apart) picks.push_back(*e);
        }
    ASSERT_GE(picks.size(), 2u);
    korvel::CommandHistory history;
    std::set<std::size_t> touched;
    for (std::size_t step = 0; step < picks.size(); ++step) {
        const auto& e = picks[step];
        // The two new triangles share the other diagonal, opp1 to opp2, and take the slots i1 and
        // i2.
        auto cmd = std::make_unique<korvel::EdgeFlipCommand>(
            scene, window->project, e.i1, e.i2, korvel::TinTriangle{e.opp1, e.p1, e.opp2},
            korvel::TinTriangle{e.opp1, e.opp2, e.p2}, e.p1, e.p2, e.opp1, e.opp2, [this] { canvas->refresh_view(); });
        // Set before the command moves into the history, so that the canvas hears of the first
        // execution too.
        cmd->set_tin_listener([this](const korvel::TinChange& c) { canvas->follow_tin_change(c); });
        // The set keeps growing over the steps, because a run widened by an earlier flip may stay
        // wide.
        touched.insert(e.i1 / korvel::BlockBoxes::kBlock);
        touched.insert(e.i2 / korvel::BlockBoxes::kBlock);
        const std::string where = "flip " + std::to_string(step);
        ASSERT_TRUE(history.execute_command(std::move(cmd)));
        expect_runs_cover(touched, where);
        ASSERT_TRUE(history.undo_last_action());
        expect_runs_cover(touched, where + " undo");
        // The redo leaves the flip applied, so the next one starts from an already edited TIN.
        ASSERT_TRUE(history.redo_last_action());
        expect_runs_cover(touched, where + " redo");
    }
}

}  // namespace
