// Contours kept up to date by local TIN edits: after every flip, undo and
// redo the list equals a full regeneration of the TIN, record for record;
// the update declines whenever what it remembers no longer stands for the
// scene.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "../../bench/survey_generator.h"
#include "surface/contour_internal.h"
#include "surface/contour_update.h"
#include "surface/elevation_contours.h"
#include "surface/point_commands.h"
#include "surface/surface_geometry.h"
#include "surface/tin_build.h"

namespace korvel {
namespace {

// The reference result, computed from the triangles alone. It takes no Scene, so nothing
// remembered from earlier updates can reach it.
std::vector<ElevationContour> full_regeneration(const std::vector<TinTriangle>& tris, const ContourSettings& s) {
    auto records = generate_elevation_contours(tris, s.interval);
    for (auto& r : records) r.thick = index_contour_rule(r.elevation, s.index_step);
    return records;
}

// Coordinates are compared exactly, without a tolerance, so the update has to repeat the full
// computation to the last bit, with records and polylines in the same order. A failed ASSERT
// leaves only this helper; the calling test goes on.
void expect_same_contours(const std::vector<ElevationContour>& got, const std::vector<ElevationContour>& want,
                          const std::string& where) {
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].elevation, want[i].elevation) << where << " record " << i;
        ASSERT_EQ(got[i].thick, want[i].thick) << where << " record " << i;
        ASSERT_EQ(got[i].polylines, want[i].polylines) << where << " record " << i;
    }
}

// Twice the signed area of a, b, c: positive when they turn counterclockwise with east to the
// right and north up, zero when they are collinear. For (0, 0), one unit east and one unit north
// it gives 1 * 1 - 0 * 0 = 1.
double orient(const Point& a, const Point& b, const Point& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

// A random interior edge of two triangles whose quadrilateral is convex, as
// the edge-editing mode would flip it: positions and the two new triangles.
struct Flip {
    // Positions in the triangle list: t1 goes to i1 and t2 to i2. They hold only as long as the
    // list is neither reordered nor resized.
    std::size_t i1, i2;
    TinTriangle t1, t2;
};
std::optional<Flip> random_flip(const std::vector<TinTriangle>& tris, std::mt19937& rng) {
    // The range includes both ends, hence the minus one. The list must not be empty, or the
    // subtraction wraps around.
    std::uniform_int_distribution<std::size_t> pick(0, tris.size() - 1);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const std::size_t i1 = pick(rng);
        const int k = static_cast<int>(rng() % 3);
        // Edge k runs from p to q, and o1 is the corner opposite. For k = 2 the indices wrap: p is
        // corner 2, q corner 0 and o1 corner 1.
        const PointRef p = tris[i1][k], q = tris[i1][(k + 1) % 3], o1 = tris[i1][(k + 2) % 3];
        for (std::size_t i2 = 0; i2 < tris.size(); ++i2) {
            if (i2 == i1) continue;
            // Counts the corners shared with the edge. Two hits mean a neighbour across it, and
            // the corner left over is o2. An edge on the hull has no such neighbour, so the scan
            // runs out and the next attempt draws another edge.
            int hits = 0;
            PointRef o2;
            for (int m = 0; m < 3; ++m) {
                if (tris[i2][m] == p || tris[i2][m] == q)
                    ++hits;
                else
                    o2 = tris[i2][m];
            }
            if (hits != 2 || !o2) continue;
            // Orders the ends from west to east, and from south to north at equal east, so the new
            // triangles do not depend on the direction in which the edge was read.
            const bool p_first = p->east < q->east || (p->east == q->east && p->north < q->north);
            const PointRef p1 = p_first ? p : q, p2 = p_first ? q : p;
            // The first product asks that o1 and o2 lie on opposite sides of the edge, the second
            // that p1 and p2 lie on opposite sides of the new diagonal; together they make the
            // quadrilateral convex. Being strict, they also refuse three collinear corners, which
            // would give a triangle without area.
            if (!(orient(*p1, *p2, *o1) * orient(*p1, *p2, *o2) < 0 &&
                  orient(*o1, *o2, *p1) * orient(*o1, *o2, *p2) < 0))
                break;
            // Both new triangles contain the diagonal o1-o2, and each keeps one end of the old
            // edge.
            return Flip{i1, i2, {o1, p1, o2}, {o1, o2, p2}};
        }
    }
    return std::nullopt;
}

struct Terrain {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::size_t points;
    bool heights_on_levels;  // every height rounded to the interval: corners and edges on levels
    double interval;
};

class LocalContours : public ::testing::TestWithParam<Terrain> {};

TEST_P(LocalContours, FlipsUndosAndRedosGiveTheFullRegeneration) {
    const Terrain& terrain = GetParam();
    Scene scene;
    scene.points = survey::generate_hilly_survey(terrain.points, 11, survey::Order::Random);
    if (terrain.heights_on_levels)
        for (auto& p : scene.points) p->height = std::round(p->height / terrain.interval) * terrain.interval;
    TinBuildResult built = build_tin_surface(scene.points, {compute_convex_hull_points(scene.points)}, {});
    ASSERT_EQ(built.status, TinBuildResult::Status::Built);
    scene.tin_triangles = std::move(built.triangles);
    const ContourSettings settings{terrain.interval, 5 * terrain.interval};
    // Has to come before the first update, which builds on what this call leaves in the scene.
    regenerate_elevation_contours(scene, settings);
    expect_same_contours(scene.elevation_contours, full_regeneration(scene.tin_triangles, settings), "start");

    std::mt19937 rng(3);
    // A stack of the flips still in force, each with the two triangles it replaced.
    std::vector<std::pair<Flip, std::vector<TinTriangle>>> done;
    for (int step = 0; step < 40; ++step) {
        auto& tris = scene.tin_triangles;
        const std::string where = std::string(terrain.name) + " step " + std::to_string(step);
        // Steps 3, 7 and so on up to 39 undo, which makes 30 flips and 10 undos.
        if (step % 4 == 3 && !done.empty()) {
            // Undo the last flip: the old triangles go back.
            auto [flip, before] = done.back();
            // The binding above copied the entry, so flip and before outlive its removal.
            done.pop_back();
            // The update needs the triangles being replaced, so they are copied before the list is
            // overwritten. Undoing in reverse order ensures that these positions still hold what
            // the flip put there.
            const std::vector<TinTriangle> now = {tris[flip.i1], tris[flip.i2]};
            tris[flip.i1] = before[0], tris[flip.i2] = before[1];
            ASSERT_TRUE(update_contours_after_replacement(scene, settings, {flip.i1, flip.i2}, now)) << where;
        } else {
            const auto flip = random_flip(tris, rng);
            ASSERT_TRUE(flip) << where;
            const std::vector<TinTriangle> before = {tris[flip->i1], tris[flip->i2]};
            tris[flip->i1] = flip->t1, tris[flip->i2] = flip->t2;
            ASSERT_TRUE(update_contours_after_replacement(scene, settings, {flip->i1, flip->i2}, before)) << where;
            done.emplace_back(*flip, before);
        }
        // Checked after each step, so a failure names the first step at which the lists part.
        expect_same_contours(scene.elevation_contours, full_regeneration(tris, settings), where);
        EXPECT_TRUE(contours_are_current(scene, settings)) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Terrains, LocalContours,
                         ::testing::Values(Terrain{"hills", 1500, false, 0.5}, Terrain{"on_levels", 1500, true, 0.5},
                                           Terrain{"coarse", 800, false, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the update remembers stands for one TIN, one pair of settings and one
// contour list: a change of any of them makes it decline.
TEST(LocalContoursDecline, WhenTheSceneChangedBehindItsBack) {
    Scene scene;
    scene.points = survey::generate_hilly_survey(600, 5, survey::Order::Random);
    scene.tin_triangles = build_tin_surface(scene.points, {compute_convex_hull_points(scene.points)}, {}).triangles;
    const ContourSettings settings{0.5, 2.5};
    std::mt19937 rng(9);

    struct Case {
        const char* what;
        // Runs between the regeneration and the flip, when the remembered state exists but the
        // update has not yet seen the scene.
        std::function<void(Scene&)> change;
        // The settings handed to the update. The regeneration before it uses the common ones, so
        // two cases differ in nothing else.
        ContourSettings settings;
    };
    const std::vector<Case> cases = {
        {"a point height", [](Scene& s) { EditPointHeightCommand(s.points[17], s.points[17]->height + 0.3).execute(); },
         settings},
        {"the contour list", [](Scene& s) { s.elevation_contours.pop_back(); }, settings},
        {"another interval", [](Scene&) {}, ContourSettings{1.0, 2.5}},
        {"another index step", [](Scene&) {}, ContourSettings{0.5, 5.0}},
        {"a triangle elsewhere", [](Scene& s) { std::swap(s.tin_triangles[3].a, s.tin_triangles[3].b); }, settings},
    };
    for (const Case& c : cases) {
        // Changes pile up in the one scene from case to case; regenerating here makes the
        // remembered state match again, so that only this case's change can cause the refusal.
        regenerate_elevation_contours(scene, settings);
        c.change(scene);
        const auto flip = random_flip(scene.tin_triangles, rng);
        ASSERT_TRUE(flip);
        const std::vector<TinTriangle> before = {scene.tin_triangles[flip->i1], scene.tin_triangles[flip->i2]};
        scene.tin_triangles[flip->i1] = flip->t1, scene.tin_triangles[flip->i2] = flip->t2;
        // Taken after the change, so the record dropped by the contour list case does not count as
        // a difference below.
        const auto contours = scene.elevation_contours;
        EXPECT_FALSE(update_contours_after_replacement(scene, c.settings, {flip->i1, flip->i2}, before)) << c.what;
        expect_same_contours(scene.elevation_contours, contours, c.what);  // untouched
        // What a caller does after a refusal: a full regeneration with the wanted settings gives
        // the right list again.
        regenerate_elevation_contours(scene, c.settings);
        expect_same_contours(scene.elevation_contours, full_regeneration(scene.tin_triangles, c.settings), c.what);
    }
    // A replacement with other corner points may move the levels: declined.
    regenerate_elevation_contours(scene, settings);
    const std::vector<TinTriangle> before = {scene.tin_triangles[0]};
    scene.tin_triangles[0].a = scene.points[5];
    EXPECT_FALSE(update_contours_after_replacement(scene, settings, {0}, before));
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// The generator intersects runs of triangles and finishes levels on several
// threads: any run length gives the serial result, the level index included.
TEST(ParallelContours, AnyRunLengthGivesTheSerialResult) {
    PointList points = survey::generate_hilly_survey(6000, 23, survey::Order::Random);
    // Rounds every third height to a half, as 12.3 * 2 = 24.6 becomes 25 and then 12.5. Those
    // corners lie exactly on levels of the 0.5 interval while the others mostly fall between them,
    // so both kinds meet in one TIN.
    for (std::size_t i = 0; i < points.size(); i += 3) points[i]->height = std::round(points[i]->height * 2) / 2;
    const auto tris = build_tin_surface(points, {compute_convex_hull_points(points)}, {}).triangles;
    contour_detail::LevelIndex serial_index;
    // A run longer than the whole list leaves a single run, which serves as the serial reference.
    const auto serial = contour_detail::generate_records(tris, 0.5, &serial_index, tris.size() + 1);
    // From one triangle per run to thousands, with 97 cutting the list at uneven places.
    for (std::size_t chunk : {1u, 97u, 1000u, 4096u}) {
        contour_detail::LevelIndex index;
        const auto parallel = contour_detail::generate_records(tris, 0.5, &index, chunk);
        expect_same_contours(parallel, serial, "run of " + std::to_string(chunk));
        // The index must agree in order as well as content, so the order in which threads finish
        // may not show in it.
        EXPECT_EQ(index.triangles, serial_index.triangles);
        EXPECT_EQ(index.first_vertex, serial_index.first_vertex);
        EXPECT_EQ(index.first_segment, serial_index.first_segment);
    }
}

}  // namespace
}  // namespace korvel
