// The boundary and TIN commands and the decisions of their menu entries.
#include <gtest/gtest.h>

#include <cmath>

#include "model/command.h"
#include "surface/build_tin_command.h"
#include "surface/create_contour_command.h"
#include "surface/delete_contours_command.h"
#include "surface/surface_actions.h"

namespace korvel {
namespace {

// A state with only a name and a folder set is enough for the planners to treat the project as
// open; a default ProjectState makes plan_auto_boundary answer ProjectNotOpen.
ProjectState open_project() {
    ProjectState p;
    p.project_name = "Участок";
    p.project_folder = "/tmp/plan";
    return p;
}

// Assigns the list, so points already in the scene are dropped. Arguments to make_point run north,
// east, height, and each height here is (north + east) / 2. The five points therefore lie on one
// sloping plane from 0 to 10, with point 5 at the centre of the square.
void add_square(Scene& scene) {
    scene.points = {make_point("1", 0, 0, 0), make_point("2", 0, 10, 5), make_point("3", 10, 10, 10),
                    make_point("4", 10, 0, 5), make_point("5", 5, 5, 5)};
}

TEST(SurfaceCommands, CreateContourUndoRedo) {
    Scene scene;
    add_square(scene);
    int repaints = 0;
    CommandHistory history;
    PointList ring = {scene.points[0], scene.points[1], scene.points[2]};
    // Only completed_contours gets this entry, without a surface_contours record, which is why the
    // two lists differ by one after the command has run.
    scene.completed_contours.push_back(ring);  // an equal boundary made earlier
    ASSERT_TRUE(history.execute_command(std::make_unique<CreateContourCommand>(scene, ring, [&] { ++repaints; })));
    EXPECT_EQ(history.undo_stack.back()->name(), "Создать контур поверхности");
    ASSERT_EQ(scene.completed_contours.size(), 2u);
    ASSERT_EQ(scene.surface_contours.size(), 1u);
    // The record keeps the names of the ring's points in ring order, not the points themselves.
    EXPECT_EQ(scene.surface_contours[0].points, (std::vector<std::string>{"1", "2", "3"}));
    // The length follows from the format: 10 for the date, 1 for the T, 8 for the time, 1 for the
    // dot and 6 for the microseconds make 26, which puts the T at index 10.
    EXPECT_EQ(scene.surface_contours[0].creation_time.size(), 26u);  // YYYY-MM-DDTHH:MM:SS.ffffff
    EXPECT_EQ(scene.surface_contours[0].creation_time[10], 'T');
    ASSERT_TRUE(history.undo_last_action());
    EXPECT_EQ(scene.completed_contours.size(), 1u);  // the first equal one went
    EXPECT_TRUE(scene.surface_contours.empty());
    ASSERT_TRUE(history.redo_last_action());
    EXPECT_EQ(scene.completed_contours.size(), 2u);
    EXPECT_EQ(scene.surface_contours.size(), 1u);
    // The callback runs once for each of execute, undo and redo.
    EXPECT_EQ(repaints, 3);
}

TEST(SurfaceCommands, BuildTinRemembersTheFirstStateAndRecomputes) {
    Scene scene;
    add_square(scene);
    ProjectState project = open_project();
    project.thick_contour_step = "not a number";
    const std::vector<TinTriangle> before = {{scene.points[0], scene.points[1], scene.points[2]}};
    scene.tin_triangles = before;
    // A marker that generation cannot produce, since the heights run from 0 to 10. Finding 77.0
    // again after an undo proves that the old list was restored and not computed anew. The grid
    // node (1, 2) below serves the same purpose, being off the 100 m grid.
    scene.elevation_contours = {ElevationContour{77.0, {}, true}};
    scene.grid_nodes = {{1, 2}};
    std::vector<TinTriangle> built = {{scene.points[0], scene.points[1], scene.points[4]},
                                      {scene.points[1], scene.points[2], scene.points[4]}};
    CommandHistory history;
    ASSERT_TRUE(history.execute_command(std::make_unique<BuildTINCommand>(scene, project, built)));
    EXPECT_EQ(history.undo_stack.back()->name(), "Построить/Перестроить TIN-поверхность");
    EXPECT_EQ(scene.tin_triangles.size(), 2u);
    // Keeps the loop below from passing on an empty list.
    ASSERT_FALSE(scene.elevation_contours.empty());
    for (const auto& c : scene.elevation_contours)  // index step falls back to 5.0
        EXPECT_EQ(c.thick, std::fabs(std::fmod(c.elevation, 5.0)) < 1e-9) << c.elevation;
    // Grid at 1:1000 is 100 m: extent widened by 100 m, from -100 to 200 both ways.
    EXPECT_EQ(scene.grid_nodes.size(), 16u);
    // The extent 0..10 widens to -100..110 and is then snapped outwards to multiples of 100,
    // giving -100, 0, 100 and 200 on each axis, 4 x 4 nodes. East varies fastest, so the second
    // node is (0, -100).
    EXPECT_EQ(scene.grid_nodes.front(), (EastNorth{-100, -100}));
    EXPECT_EQ(scene.grid_nodes[1], (EastNorth{0, -100}));
    EXPECT_EQ(scene.grid_nodes.back(), (EastNorth{200, 200}));
    EXPECT_TRUE(project.project_dirty);

    ASSERT_TRUE(history.undo_last_action());
    EXPECT_EQ(scene.tin_triangles.size(), 1u);
    ASSERT_EQ(scene.elevation_contours.size(), 1u);
    EXPECT_EQ(scene.elevation_contours[0].elevation, 77.0);
    EXPECT_EQ(scene.grid_nodes, (std::vector<EastNorth>{{1, 2}}));

    // Redo computes the contours afresh from the current interval; a second
    // undo still restores the state of the first execution.
    project.contour_height = "2.5";
    ASSERT_TRUE(history.redo_last_action());
    // Multiples of 2.5 are exact in binary, so the remainder can be compared with 0.0 without a
    // tolerance.
    for (const auto& c : scene.elevation_contours) EXPECT_EQ(std::fmod(c.elevation, 2.5), 0.0);
    ASSERT_TRUE(history.undo_last_action());
    EXPECT_EQ(scene.tin_triangles.size(), 1u);
    EXPECT_EQ(scene.elevation_contours[0].elevation, 77.0);
}

TEST(SurfaceCommands, DeleteBoundariesWithTheTinInside) {
    Scene scene;
    ProjectState project = open_project();
    // Two squares side by side, each its own boundary.
    for (int e = 0; e <= 30; e += 10)
        for (int n = 0; n <= 10; n += 10)
            scene.points.push_back(make_point(std::to_string(e) + "/" + std::to_string(n), n, e, e));
    // Points were pushed with east in the outer loop and north in the inner one, two per east
    // value. P(20, 10) is index 20 / 10 * 2 + 10 / 10 = 5. Valid only for multiples of 10 within
    // the loops' ranges.
    auto P = [&](int e, int n) { return scene.points[static_cast<std::size_t>(e / 10 * 2 + n / 10)]; };
    Boundary west = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
    Boundary east = {P(20, 0), P(30, 0), P(30, 10), P(20, 10)};
    CommandHistory history;
    ASSERT_TRUE(history.execute_command(std::make_unique<CreateContourCommand>(scene, west)));
    ASSERT_TRUE(history.execute_command(std::make_unique<CreateContourCommand>(scene, east)));
    auto plan = plan_build_tin(scene, project);
    ASSERT_EQ(plan.outcome, BuildTinPlan::Outcome::Ready);
    // The plan owns its command, so it has to be moved into the history; the scene gets the
    // triangles when the history executes it.
    ASSERT_TRUE(history.execute_command(std::move(plan.command)));
    // Two triangles for each square. The strip between east 10 and 20 belongs to neither boundary
    // and stays empty.
    ASSERT_EQ(scene.tin_triangles.size(), 4u);
    const auto contours_before = scene.elevation_contours.size();

    // The boundary is found by its points. Its record, its two triangles and the contours over
    // them go together with it.
    ASSERT_TRUE(history.execute_command(
        std::make_unique<DeleteSelectedContoursCommand>(scene, project, std::vector<Boundary>{east})));
    EXPECT_EQ(history.undo_stack.back()->name(), "Удалить 1 контур(ов)");
    ASSERT_EQ(scene.completed_contours.size(), 1u);
    EXPECT_EQ(scene.completed_contours[0], west);
    ASSERT_EQ(scene.surface_contours.size(), 1u);
    EXPECT_EQ(scene.tin_triangles.size(), 2u);
    // Height equals east in this scene, so a contour above 10 could only come from the deleted
    // eastern square.
    for (const auto& c : scene.elevation_contours) EXPECT_LE(c.elevation, 10.0);

    ASSERT_TRUE(history.execute_command(
        std::make_unique<DeleteSelectedContoursCommand>(scene, project, std::vector<Boundary>{west})));
    EXPECT_TRUE(scene.tin_triangles.empty());
    EXPECT_TRUE(scene.elevation_contours.empty());

    // Undo runs latest first: this brings back the western boundary, the next one the eastern.
    ASSERT_TRUE(history.undo_last_action());
    ASSERT_TRUE(history.undo_last_action());
    EXPECT_EQ(scene.completed_contours.size(), 2u);
    EXPECT_EQ(scene.surface_contours.size(), 2u);
    EXPECT_EQ(scene.tin_triangles.size(), 4u);
    EXPECT_EQ(scene.elevation_contours.size(), contours_before);

    // Without a TIN the triangles and contours are left alone.
    scene.tin_triangles.clear();
    // A contour with no TIN beneath it. If the deletion regenerated contours from the empty
    // triangle list, this one would be lost.
    scene.elevation_contours = {ElevationContour{3.0, {}, false}};
    ASSERT_TRUE(history.execute_command(
        std::make_unique<DeleteSelectedContoursCommand>(scene, project, std::vector<Boundary>{west})));
    EXPECT_EQ(scene.elevation_contours.size(), 1u);
    EXPECT_EQ(scene.completed_contours.size(), 1u);
}

TEST(SurfaceCommands, GridNodes) {
    PointList one = {make_point("1", 1234, 5678, 0)};
    struct Case {
        const char* scale;
        double step;
    } cases[] = {{"1000", 100}, {"500", 50}, {"abc", 100}, {"5", 1}};
    // The step is a tenth of the scale number: 1000 gives 100 and 500 gives 50. Text that is not a
    // number counts as 1000, and 5 would give 0.5 but is raised to 1.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(grid_step_for_scale(c.scale), c.step) << c.scale;
    auto nodes = compute_grid_nodes(one, "1000");
    // A single point still gets a full grid: east 5678 widens to 5578..5778 and snaps to
    // 5500..5800, north 1234 widens to 1134..1334 and snaps to 1100..1400.
    EXPECT_EQ(nodes.front(), (EastNorth{5500, 1100}));
    EXPECT_EQ(nodes.back(), (EastNorth{5800, 1400}));
    EXPECT_EQ(nodes.size(), 16u);
    EXPECT_TRUE(compute_grid_nodes({}, "1000").empty());
    // At a step of 1 m this extent would need about 1e7 values on each axis, some 1e14 nodes.
    PointList wide = {make_point("1", 0, 0, 0), make_point("2", 1e7, 1e7, 0)};
    EXPECT_TRUE(compute_grid_nodes(wide, "1").empty());  // too many crosses: none rather than gigabytes
}

TEST(SurfaceActions, AutomaticBoundary) {
    Scene scene;
    ProjectState closed;
    // The scene is empty as well, so this also fixes the order of the checks: the project comes
    // before the point count.
    EXPECT_EQ(plan_auto_boundary(scene, closed).outcome, AutoBoundaryPlan::Outcome::ProjectNotOpen);
    ProjectState project = open_project();
    scene.points = {make_point("1", 0, 0, 0), make_point("2", 1, 1, 0)};
    auto few = plan_auto_boundary(scene, project);
    EXPECT_EQ(few.outcome, AutoBoundaryPlan::Outcome::NotEnoughPoints);
    EXPECT_EQ(few.message.kind, MessageKind::Warning);
    EXPECT_EQ(few.message.title.en, "No data");
    EXPECT_EQ(few.message.text.ru, "Недостаточно точек для построения контура (минимум 3)");
    // Points 3 and 4 repeat the positions of 1 and 2. Four points pass the minimum of three, but
    // two distinct positions enclose no area and the hull fails.
    scene.points.push_back(make_point("3", 0, 0, 0));
    scene.points.push_back(make_point("4", 1, 1, 0));
    auto same = plan_auto_boundary(scene, project);
    EXPECT_EQ(same.outcome, AutoBoundaryPlan::Outcome::HullFailed);
    EXPECT_EQ(same.message.text.zh, "無法根據點確定外邊界");

    add_square(scene);
    auto ok = plan_auto_boundary(scene, project);
    ASSERT_EQ(ok.outcome, AutoBoundaryPlan::Outcome::Ready);
    EXPECT_EQ(ok.message.kind, MessageKind::Information);
    // The count is that of the hull corners, not of the scene's points: the centre point 5 lies
    // inside and is left out.
    EXPECT_EQ(ok.message.text.ru, "Построен контур по 4 крайним точкам");
    EXPECT_EQ(ok.message.text.en, "Boundary built using 4 extreme points");
    EXPECT_EQ(ok.message.text.zh, "已使用 4 個極值點構建邊界");
    EXPECT_EQ(ok.last_command_label.ru, "Создать контур поверхности автоматически");
    CommandHistory history;
    ASSERT_TRUE(history.execute_command(std::move(ok.command)));
    ASSERT_EQ(scene.completed_contours.size(), 1u);
    // The plan's ring stays readable after its command has been moved out, and it is exactly the
    // boundary the command adds.
    EXPECT_EQ(scene.completed_contours[0], ok.ring);
    EXPECT_EQ(auto_boundary_error_message("boom").text.en, "Boundary build error: boom");
}

TEST(SurfaceActions, BuildTinChecksAndStatus) {
    Scene scene;
    ProjectState project = open_project();
    // There is no boundary either, so the point count is checked first.
    auto few = plan_build_tin(scene, project);
    EXPECT_EQ(few.outcome, BuildTinPlan::Outcome::NotEnoughPoints);
    EXPECT_EQ(few.message.text.en, "Not enough points to build TIN (min 3)");
    add_square(scene);
    auto none = plan_build_tin(scene, project);
    EXPECT_EQ(none.outcome, BuildTinPlan::Outcome::NoBoundary);
    EXPECT_EQ(none.message.title.zh, "沒有邊界");

    // This ring lies at 100..110, clear of the square at 0..10, so the points can be triangulated
    // but no triangle falls inside a boundary.
    scene.completed_contours = {
        {make_point("x", 100, 100, 0), make_point("y", 100, 110, 0), make_point("z", 110, 100, 0)}};
    auto empty = plan_build_tin(scene, project);
    EXPECT_EQ(empty.outcome, BuildTinPlan::Outcome::NoTriangles);
    EXPECT_EQ(empty.message.title.en, "Нет данных");
    EXPECT_EQ(empty.message.text.zh, "Не найдено треугольников внутри контуров");

    PointList ring = {scene.points[0], scene.points[1], scene.points[2], scene.points[3]};
    // The same ring twice counts as two areas. The four corners and the centre give 4 triangles
    // per ring, and equal triangles are not merged: 4 + 4 = 8.
    scene.completed_contours = {ring, ring};
    auto ok = plan_build_tin(scene, project);
    ASSERT_EQ(ok.outcome, BuildTinPlan::Outcome::Ready);
    EXPECT_EQ(ok.triangle_count, 8u);
    EXPECT_EQ(ok.area_count, 2u);
    EXPECT_EQ(ok.done_status.en, "TIN-поверхность построена. Треугольников: 8. Построено 2 независимых областей.");
    EXPECT_EQ(ok.last_command_label.zh, "構建/重建 TIN 表面");
    EXPECT_EQ(build_tin_start_status().en, "Building TIN surface...");
    CommandHistory history;
    ASSERT_TRUE(history.execute_command(std::move(ok.command)));
    EXPECT_EQ(scene.tin_triangles.size(), 8u);
    EXPECT_FALSE(scene.elevation_contours.empty());

    for (auto& p : scene.points) p->north = p->east;  // all on one line
    auto failed = plan_build_tin(scene, project);
    EXPECT_EQ(failed.outcome, BuildTinPlan::Outcome::Failed);
    EXPECT_EQ(failed.message.kind, MessageKind::Critical);
    // Searching backwards from position 0 makes this a prefix test, so the rest of Qhull's text
    // may vary.
    EXPECT_EQ(failed.message.text.en.rfind("Не удалось построить TIN: Qhull: QH6154", 0), 0u) << failed.message.text.en;
    EXPECT_EQ(scene.tin_triangles.size(), 8u);  // nothing changed
}

}  // namespace
}  // namespace korvel
