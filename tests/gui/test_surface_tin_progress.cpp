// "Build/Rebuild TIN surface" triangulates off the GUI thread: a timer of
// the window keeps firing while the build runs and never sees the TIN
// before the command installs it; the outcome is the one of a build on the
// GUI thread.
#include <QTimer>
#include <cmath>

#include "surface/surface_actions.h"
#include "surface_fixture.h"

namespace {

TEST_F(SurfaceFlow, TheTinBuildKeepsTheWindowAliveAndInstallsTheTinAtTheEnd) {
    open_project();
    // 20,000 points on a jittered grid with a hill, and their hull.
    for (int i = 0; i < 20000; ++i) {
        const double north = (i / 141) * 2.0 + 0.3 * std::sin(i * 1.7), east = (i % 141) * 2.0 + 0.3 * std::cos(i);
        w->scene.points.push_back(korvel::make_point(std::to_string(i + 1), 6000000.0 + north, 400000.0 + east,
                                                     100.0 + 20.0 * std::sin(north / 40.0) * std::cos(east / 50.0)));
    }
    w->menu_surface_create_contour_auto();
    ASSERT_EQ(w->scene.completed_contours.size(), 1u);
    const std::size_t boxes_before = boxes.size(), commands_before = w->history.undo_stack.size();

    int ticks = 0, ticks_with_tin = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        ticks_with_tin += !w->scene.tin_triangles.empty() || !w->scene.elevation_contours.empty();
    });
    tick.start(1);
    w->menu_surface_build_tin();
    tick.stop();
    EXPECT_GT(ticks, 0);  // events were processed while the triangulation ran
    EXPECT_EQ(ticks_with_tin, 0);

    // The same triangles as the engine's own build, as one command.
    korvel::Scene copy;
    copy.points = w->scene.points;
    copy.completed_contours = w->scene.completed_contours;
    korvel::ProjectState project = w->project;
    auto plan = korvel::plan_build_tin(copy, project);
    ASSERT_EQ(plan.outcome, korvel::BuildTinPlan::Outcome::Ready);
    plan.command->execute();
    ASSERT_EQ(w->scene.tin_triangles.size(), copy.tin_triangles.size());
    for (std::size_t i = 0; i < copy.tin_triangles.size(); ++i) {
        EXPECT_EQ(w->scene.tin_triangles[i].a, copy.tin_triangles[i].a);
        EXPECT_EQ(w->scene.tin_triangles[i].c, copy.tin_triangles[i].c);
    }
    EXPECT_FALSE(w->scene.elevation_contours.empty());
    EXPECT_EQ(boxes.size(), boxes_before);  // success shows no box
    EXPECT_EQ(w->history.undo_stack.size(), commands_before + 1);
    EXPECT_EQ(status(), QString::fromStdString(
                            "TIN-поверхность построена. Треугольников: " + std::to_string(copy.tin_triangles.size()) +
                            ". Построено 1 независимых областей."));
    w->undo_last_action();
    EXPECT_TRUE(w->scene.tin_triangles.empty());
}

}  // namespace
