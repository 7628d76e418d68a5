// Contours after a TIN deletion inside a boundary, its undo and redo: the
// levels through the triangles taken out or put back are generated again and
// the list equals a full regeneration of the TIN, record for record, for a
// region across many levels and one across few.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "../../bench/survey_generator.h"
#include "surface/contour_internal.h"
#include "surface/contour_update.h"
#include "surface/elevation_contours.h"
#include "surface/surface_geometry.h"
#include "surface/tin_build.h"
#include "surface/tin_edit_commands.h"

namespace korvel {
namespace {

const ContourSettings kSettings{0.5, 5.0};  // the defaults of ProjectState

void expect_full_regeneration(const Scene& scene, const std::string& where) {
    auto want = generate_elevation_contours(scene.tin_triangles, kSettings.interval);
    for (auto& r : want) r.thick = index_contour_rule(r.elevation, kSettings.index_step);
    const auto& got = scene.elevation_contours;
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].elevation, want[i].elevation) << where << " record " << i;
        ASSERT_EQ(got[i].thick, want[i].thick) << where << " record " << i;
        ASSERT_EQ(got[i].polylines, want[i].polylines) << where << " record " << i;
    }
}

// A survey with its TIN and contours; `on_levels` rounds every height to the
// interval, so that corners and edges lie on levels.
Scene survey_scene(bool on_levels) {
    Scene scene;
    scene.points = survey::generate_hilly_survey(3000, 29, survey::Order::Random);
    if (on_levels)
        for (auto& p : scene.points) p->height = std::round(p->height / kSettings.interval) * kSettings.interval;
    TinBuildResult built = build_tin_surface(scene.points, {compute_convex_hull_points(scene.points)}, {});
    EXPECT_EQ(built.status, TinBuildResult::Status::Built);
    scene.tin_triangles = std::move(built.triangles);
    regenerate_elevation_contours(scene, kSettings);
    return scene;
}

// The boundary through the survey points nearest the corners of a box given
// as fractions of the extent.
Boundary box(const Scene& scene, double e0, double n0, double e1, double n1) {
    double emin = 1e300, emax = -1e300, nmin = 1e300, nmax = -1e300;
    for (const auto& p : scene.points)
        emin = std::min(emin, p->east), emax = std::max(emax, p->east), nmin = std::min(nmin, p->north),
        nmax = std::max(nmax, p->north);
    Boundary ring;
    for (auto [fe, fn] : {std::pair{e0, n0}, {e1, n0}, {e1, n1}, {e0, n1}}) {
        const double e = emin + fe * (emax - emin), n = nmin + fn * (nmax - nmin);
        PointRef best;
        double best_d = 1e300;
        for (const auto& p : scene.points)
            if (const double d = std::hypot(p->east - e, p->north - n); d < best_d) best_d = d, best = p;
        ring.push_back(best);
    }
    return ring;
}

// The levels the triangles inside `ring` touch.
std::size_t levels_touched(const Scene& scene, const Boundary& ring) {
    contour_detail::LevelPlan plan;
    contour_detail::plan_levels(scene.tin_triangles, kSettings.interval, plan);
    std::vector<char> hit(plan.levels.size(), 0);
    for (const TinTriangle& t : scene.tin_triangles) {
        const double ce = (t.a->east + t.b->east + t.c->east) / 3, cn = (t.a->north + t.b->north + t.c->north) / 3;
        if (!point_in_ring(cn, ce, ring)) continue;
        const auto r = contour_detail::triangle_levels(t, plan);
        for (std::size_t li = r.first; li < r.last; ++li) hit[li] = 1;
    }
    return static_cast<std::size_t>(std::count(hit.begin(), hit.end(), 1));
}

struct Region {
    const char* name;
    double e0, n0, e1, n1;
    std::size_t min_levels, max_levels;  // how many levels the region crosses
};

struct Case {
    bool on_levels;
    Region region;
};

class DeletionContours : public ::testing::TestWithParam<Case> {};

// The deletion, its undo and redo through the command, then a second
// deletion overlapping the hole and both undone: every step gives the full
// regeneration, and the remembered levels are updated in place (a full
// regeneration would replace them).
TEST_P(DeletionContours, DeleteUndoRedoGiveTheFullRegeneration) {
    const Case& c = GetParam();
    Scene scene = survey_scene(c.on_levels);
    ProjectState project;
    expect_full_regeneration(scene, "start");
    const std::vector<ElevationContour> start = scene.elevation_contours;
    const Boundary ring = box(scene, c.region.e0, c.region.n0, c.region.e1, c.region.n1);
    const std::size_t touched = levels_touched(scene, ring);
    EXPECT_GE(touched, c.region.min_levels);
    EXPECT_LE(touched, c.region.max_levels);
    const void* levels = scene.contour_levels.slot.get();
    ASSERT_NE(levels, nullptr);

    DeleteTINInContourCommand first(scene, project, triangles_outside_boundary(scene.tin_triangles, ring));
    first.execute();
    EXPECT_EQ(scene.contour_levels.slot.get(), levels) << "a full regeneration ran";
    expect_full_regeneration(scene, "deleted");
    first.undo();
    EXPECT_EQ(scene.contour_levels.slot.get(), levels) << "a full regeneration ran";
    expect_full_regeneration(scene, "undone");
    ASSERT_EQ(scene.elevation_contours.size(), start.size());
    for (std::size_t i = 0; i < start.size(); ++i)
        ASSERT_EQ(scene.elevation_contours[i].polylines, start[i].polylines) << "record " << i;
    first.execute();
    EXPECT_EQ(scene.contour_levels.slot.get(), levels) << "a full regeneration ran";
    expect_full_regeneration(scene, "redone");

    // A second region, shifted, over part of the hole.
    const double de = (c.region.e1 - c.region.e0) / 2;
    const Boundary second_ring = box(scene, c.region.e0 + de, c.region.n0, c.region.e1 + de, c.region.n1);
    DeleteTINInContourCommand second(scene, project, triangles_outside_boundary(scene.tin_triangles, second_ring));
    second.execute();
    EXPECT_EQ(scene.contour_levels.slot.get(), levels) << "a full regeneration ran";
    expect_full_regeneration(scene, "second deleted");
    second.undo();
    expect_full_regeneration(scene, "second undone");
    first.undo();
    EXPECT_EQ(scene.contour_levels.slot.get(), levels) << "a full regeneration ran";
    expect_full_regeneration(scene, "both undone");
}

const Region kMany{"many_levels", 0.2, 0.2, 0.55, 0.8, 15, 1000};
const Region kFew{"few_levels", 0.48, 0.48, 0.52, 0.52, 1, 8};

INSTANTIATE_TEST_SUITE_P(Regions, DeletionContours,
                         ::testing::Values(Case{false, kMany}, Case{false, kFew}, Case{true, kMany},
                                           Case{true, kFew}),
                         [](const auto& info) {
                             return std::string(info.param.region.name) + (info.param.on_levels ? "_on_levels" : "");
                         });

// The command given the positions inside the boundary does what the one
// given the list outside does, step by step, and keeps as much.
TEST(DeletionByPositions, MatchesTheDeletionByTheKeptList) {
    for (const bool reaches_the_edge : {false, true}) {
        Scene by_list = survey_scene(false), by_positions = survey_scene(false);
        ProjectState project;
        const double e0 = reaches_the_edge ? -0.1 : 0.3;
        const Boundary ring = box(by_list, e0, 0.3, 0.6, 0.6);
        const Boundary same_ring = box(by_positions, e0, 0.3, 0.6, 0.6);
        DeleteTINInContourCommand a(by_list, project, triangles_outside_boundary(by_list.tin_triangles, ring));
        DeleteTINInContourCommand b(by_positions, project,
                                    DeleteTINInContourCommand::Removal{
                                        triangles_inside_boundary(by_positions.tin_triangles, same_ring)});
        auto expect_same = [&](const std::string& where) {
            ASSERT_EQ(by_list.tin_triangles.size(), by_positions.tin_triangles.size()) << where;
            for (std::size_t i = 0; i < by_list.tin_triangles.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(by_list.tin_triangles[i][k]->name, by_positions.tin_triangles[i][k]->name) << where;
            ASSERT_EQ(by_list.elevation_contours.size(), by_positions.elevation_contours.size()) << where;
            for (std::size_t i = 0; i < by_list.elevation_contours.size(); ++i)
                ASSERT_EQ(by_list.elevation_contours[i].polylines, by_positions.elevation_contours[i].polylines)
                    << where;
            EXPECT_EQ(a.held_bytes(), b.held_bytes()) << where;
        };
        a.execute(), b.execute();
        expect_same("deleted");
        expect_full_regeneration(by_positions, "deleted");
        a.undo(), b.undo();
        expect_same("undone");
        a.execute(), b.execute();
        expect_same("redone");
    }
}

// A deletion that reaches the edge of the TIN may shrink its extent or its
// height range, hence the tolerances or the levels: the update declines and
// the command regenerates in full, with the same result as ever.
TEST(DeletionContoursDecline, WhenTheExtentOrTheLevelsMove) {
    for (const bool on_levels : {false, true}) {
        Scene scene = survey_scene(on_levels);
        ProjectState project;
        // Everything west of the middle, the hull included.
        const Boundary ring = box(scene, -0.1, -0.1, 0.5, 1.1);
        DeleteTINInContourCommand cmd(scene, project, triangles_outside_boundary(scene.tin_triangles, ring));
        cmd.execute();
        expect_full_regeneration(scene, "deleted");
        cmd.undo();
        expect_full_regeneration(scene, "undone");
        cmd.execute();
        expect_full_regeneration(scene, "redone");
    }
    // Called directly: a list that is not the one remembered is declined.
    Scene scene = survey_scene(false);
    const std::vector<TinTriangle> removed = {scene.tin_triangles[5]};
    scene.tin_triangles.erase(scene.tin_triangles.begin() + 5);
    EXPECT_FALSE(update_contours_after_removal(scene, kSettings, {6}, removed));
    EXPECT_FALSE(update_contours_after_insertion(scene, kSettings, {0}));
}

}  // namespace
}  // namespace korvel
