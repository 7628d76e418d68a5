// The surface modes used oddly: entries without a project, points or TIN,
// modes started over others, projects replaced while a mode is on, clicks
// far from everything; and what the canvas paints for them.
#include <QTimer>
#include <cmath>

#include "surface/surface_geometry.h"
#include "surface_fixture.h"
#include "test_canvas_fixture.h"

namespace {

// No project is opened here, so each handler has to refuse first: one box, no mode switched on,
// nothing on the undo stack.
TEST_F(SurfaceFlow, EveryEntryNeedsAnOpenProject) {
    using H = void (MainWindow::*)();
    for (H entry : {&MainWindow::menu_surface_create_contour_manual, &MainWindow::menu_surface_create_contour_auto,
                    &MainWindow::menu_surface_delete_contour, &MainWindow::menu_surface_build_tin,
                    &MainWindow::menu_surface_delete_tin, &MainWindow::on_edit_edge_action_triggered}) {
        // Emptied on every pass, so that the size check below counts the box of this handler alone
        // and boxes[0] is its own.
        boxes.clear();
        (w.get()->*entry)();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Проект не открыт");
    }
    EXPECT_FALSE(canvas->contour_selection_mode || canvas->delete_contour_mode || canvas->delete_tin_mode ||
                 canvas->edit_edge_mode);
    EXPECT_TRUE(w->history.undo_stack.empty());
}

// The scene gains one thing per stage, and each entry names the first thing it lacks: an empty
// project, then points without a boundary, then a TIN without a boundary.
TEST_F(SurfaceFlow, EntriesWithoutPointsBoundaryOrTin) {
    open_project();
    w->language = "English";
    w->menu_surface_create_contour_manual();
    EXPECT_EQ(boxes.back().title, "No points");
    EXPECT_EQ(boxes.back().text, "Load points first to create boundary.");
    EXPECT_FALSE(canvas->contour_selection_mode);
    w->menu_surface_create_contour_auto();
    EXPECT_EQ(boxes.back().text, "Not enough points to build boundary (min 3)");
    w->menu_surface_build_tin();
    EXPECT_EQ(boxes.back().text, "Not enough points to build TIN (min 3)");
    w->menu_surface_delete_tin();
    EXPECT_EQ(boxes.back().title, "Нет поверхности");  // Russian in every language
    EXPECT_EQ(boxes.back().text, "TIN-поверхность не найдена для удаления.");
    // The edge mode starts without a TIN; a click finds no edge.
    w->on_edit_edge_action_triggered();
    EXPECT_EQ(boxes.back().title, "Edit edge");
    ASSERT_TRUE(canvas->edit_edge_mode);
    click(QPoint(300, 300));
    EXPECT_EQ(status(), "Ребро не найдено. Кликните ближе к внутренней грани двух треугольников.");
    EXPECT_TRUE(canvas->edit_edge_mode);
    click(QPoint(300, 300), Qt::RightButton);
    EXPECT_FALSE(canvas->edit_edge_mode);

    // With points loaded, the build passes its check for three points and stops at the next one,
    // the missing boundary.
    load_sample();
    w->menu_surface_build_tin();
    EXPECT_EQ(boxes.back().title, "No boundary");
    EXPECT_EQ(boxes.back().text, "Create a boundary first");
    // The triangle goes straight into the scene, because the build entry would refuse without a
    // boundary. No command is pushed for it, so the undo count below stays at one.
    w->scene.tin_triangles.push_back({w->scene.points[0], w->scene.points[1], w->scene.points[2]});
    w->menu_surface_delete_tin();
    EXPECT_EQ(boxes.back().title, "Нет контуров");
    EXPECT_EQ(boxes.back().text, "Контуры поверхности не найдены для удаления TIN.");
    EXPECT_FALSE(canvas->delete_tin_mode);
    EXPECT_TRUE(w->history.undo_stack.size() == 1u);  // the import only
}

TEST_F(SurfaceFlow, CaptureMenuEscapeAndClicksThatChangeNothing) {
    open_project();
    load_sample();
    w->is_dark_theme = true;
    // A reference to the scene's own list: at() and the captured points refer to the same point
    // objects.
    const auto& pts = w->scene.points;
    w->menu_surface_create_contour_manual();
    EXPECT_EQ(status(), "Режим выбора контура: щелкните левой кнопкой мыши для выбора точек, правой - для завершения");
    click(QPoint(3, 3));  // far from every point
    EXPECT_TRUE(canvas->boundary_capture.selected_contour_points.empty());
    click(at(pts[0]));
    click(at(pts[0]));  // already captured: ignored
    click(at(pts[20]));
    // Four clicks so far, two points kept: the miss and the repeat each left the list alone.
    ASSERT_EQ(canvas->boundary_capture.selected_contour_points.size(), 2u);
    click(at(pts[0]));  // the first point with only two captured: no close
    EXPECT_EQ(canvas->boundary_capture.selected_contour_points.size(), 2u);
    EXPECT_TRUE(w->scene.completed_contours.empty());

    // The answer is queued before the right click, since the menu opens and is answered while that
    // click is being handled. Undo takes back the latest point, pts[20], so the count goes from 2
    // to 1.
    menu_answers.push_back("Отменить");
    click(at(pts[20]), Qt::RightButton);
    EXPECT_EQ(menus.back(), (QStringList{"Отменить", "Продолжить", "Выйти"}));
    EXPECT_TRUE(menu_styles.back().contains("#2B2B2B"));
    EXPECT_EQ(status(), "Точка " + QString::fromStdString(pts[20]->name) + " удалена. Выбрано точек: 1");
    menu_answers.push_back("");  // dismissed
    click(at(pts[20]), Qt::RightButton);
    EXPECT_TRUE(canvas->contour_selection_mode);
    // The theme changes while the capture is running, and the next menu is already light: its
    // style is chosen each time it opens, not when the mode starts.
    w->is_dark_theme = false;
    menu_answers.push_back("Продолжить");
    click(at(pts[20]), Qt::RightButton);
    EXPECT_TRUE(menu_styles.back().contains("#E1E1E1"));
    EXPECT_TRUE(canvas->contour_selection_mode);

    // One point is still captured at this moment. Escape drops it without making a contour or a
    // command, so only the import remains on the undo stack.
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->contour_selection_mode);
    EXPECT_EQ(status(), "Режим выбора контура завершен");
    EXPECT_TRUE(w->scene.completed_contours.empty());
    EXPECT_EQ(w->history.undo_stack.size(), 1u);
}

TEST_F(SurfaceFlow, ModesStartedOverOthersAndProjectsReplaced) {
    open_project();
    load_sample();
    // The edge mode ends the capture (it ends modes first) ...
    w->menu_surface_create_contour_manual();
    // One point is captured first, so that the empty list checked below proves the edge mode
    // cleared the capture and did not merely switch its flag off.
    click(at(w->scene.points[0]));
    w->on_edit_edge_action_triggered();
    EXPECT_FALSE(canvas->contour_selection_mode);
    EXPECT_TRUE(canvas->boundary_capture.selected_contour_points.empty());
    EXPECT_TRUE(canvas->edit_edge_mode);
    // ... the capture does not end the edge mode, and takes the presses.
    w->menu_surface_create_contour_manual();
    EXPECT_TRUE(canvas->edit_edge_mode && canvas->contour_selection_mode);
    // Both modes are on, and this click lands in the capture: its list grows to one.
    click(at(w->scene.points[5]));
    EXPECT_EQ(canvas->boundary_capture.selected_contour_points.size(), 1u);
    // The TIN deletion runs beside them; the zoom window too.
    w->menu_surface_create_contour_auto();
    // The order counts: the build needs the boundary made just before it, and the TIN deletion
    // needs both a TIN and a boundary, or it refuses with a box and starts no mode.
    w->menu_surface_build_tin();
    w->menu_surface_delete_tin();
    w->menu_map_zoom_window();
    EXPECT_TRUE(canvas->delete_tin_mode && canvas->zoom_window_mode && canvas->edit_edge_mode);

    // Closing the project ends every mode; nothing of them survives.
    w->project.project_dirty = false;
    // The dirty flag was lowered by hand just before, so the close has no unsaved changes to deal
    // with.
    w->close_project();
    EXPECT_FALSE(canvas->contour_selection_mode || canvas->delete_tin_mode || canvas->zoom_window_mode ||
                 canvas->edit_edge_mode);
    EXPECT_TRUE(canvas->boundary_capture.selected_contour_points.empty());
    EXPECT_TRUE(w->scene.points.empty());

    open_project("second");
    load_sample();
    // A second project covers the boundary deletion, which the first round left out. The sample
    // brings points but no boundary, and the mode starts all the same.
    w->menu_surface_delete_contour();
    EXPECT_TRUE(canvas->delete_contour_mode);
    w->project.project_dirty = false;
    w->close_project();
    EXPECT_FALSE(canvas->delete_contour_mode);
}

TEST_F(SurfaceFlow, NonConvexPairIsRefusedAndCancelKeepsTheMode) {
    open_project();
    // Arguments are north, then east. All heights are 1, since only the plan position decides
    // whether an edge can be swapped.
    auto p = [](const char* n, double north, double east) { return korvel::make_point(n, north, east, 1); };
    auto& pts = w->scene.points;
    // A square split by A-C, and an arrow head: S inside P, Q, R, so the
    // pair sharing Q-S is not convex.
    pts = {p("A", 0, 0),   p("B", 0, 100), p("C", 100, 100), p("D", 100, 0),
           p("P", 0, 200), p("Q", 0, 300), p("R", 100, 250), p("S", 30, 250)};
    // Q-S is shared by P-Q-S and Q-R-S, so a swap would join P and R. At north 30 the line P-R
    // passes at east 215 while S stands at 250, so it never crosses Q-S and the swap would give
    // overlapping triangles.
    w->scene.tin_triangles = {{pts[0], pts[1], pts[2]},
                              {pts[0], pts[2], pts[3]},
                              {pts[4], pts[5], pts[7]},
                              {pts[5], pts[6], pts[7]},
                              {pts[4], pts[7], pts[6]}};
    // The points were written into the scene directly, so the view is fitted to them before at()
    // turns plan coordinates into pixels to click.
    canvas->fit_to_content();
    w->on_edit_edge_action_triggered();
    click(at(15, 275));  // the middle of Q-S
    EXPECT_EQ(status(), "Четырёхугольник невыпуклый — изменить ребро нельзя.");
    EXPECT_TRUE(canvas->edit_edge_mode);
    // The refusal comes before the question: no menu opened, so no answer had to be queued.
    EXPECT_TRUE(menus.empty());
    // The square's diagonal: previewed, then cancelled.
    menu_answers.push_back("Отмена");
    // Three pixels beside the middle of A-C: the pick has a tolerance and still finds the
    // diagonal.
    click(at(50, 50) + QPoint(3, 0));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus.back(), (QStringList{"Изменить ребро", "Отмена"}));
    EXPECT_FALSE(canvas->edge_edit._edge_preview);
    EXPECT_TRUE(canvas->edit_edge_mode);
    EXPECT_TRUE(w->history.undo_stack.empty());
    // A border edge picks nothing.
    click(at(0, 50));
    EXPECT_EQ(status(), "Ребро не найдено. Кликните ближе к внутренней грани двух треугольников.");
}

TEST_F(SurfaceFlow, RepeatOfEditEdgeRunsTheActionAgain) {
    open_project();
    load_sample();
    w->menu_surface_create_contour_auto();
    w->menu_surface_build_tin();
    // The command is only recorded, not run, so the edge mode is still off and nothing but the
    // repeat can switch it on.
    w->set_last_command(QStringLiteral("Изменить ребро"), {}, false);
    menu_answers.push_back("Повторить: Изменить ребро");
    click(QPoint(5, 5), Qt::RightButton);
    QApplication::processEvents();  // the repeat runs after the menu closed
    EXPECT_TRUE(canvas->edit_edge_mode);
    EXPECT_EQ(boxes.back().title, "Изменить ребро");
}

// ---- What the canvas paints -------------------------------------------------

korvel::PointList square_plan(MainWindow& w) {
    // On the test canvas 7 pixels make a metre: x = 50 + (east - 1000) x 7 and y = 550 - (north -
    // 2000) x 7. A lands at (50, 550), C at (750, 200), and the diagonal A-C crosses the middle,
    // (400, 375).
    auto& pts = w.scene.points;
    pts = {korvel::make_point("A", 2000, 1000, 10), korvel::make_point("B", 2000, 1100, 10),
           korvel::make_point("C", 2050, 1100, 12), korvel::make_point("D", 2050, 1000, 12)};
    w.scene.tin_triangles = {{pts[0], pts[1], pts[2]}, {pts[0], pts[2], pts[3]}};
    return pts;
}

// Switches off layers that could paint over the sampled pixels. The TIN and the elevation contours
// keep their state, so a test that wants only one of them hides the other itself.
void only_tin_and_contours(MainWindow& w) {
    w.action_points->setChecked(false);
    w.action_surface_contours->setChecked(false);
    w.action_grid->setChecked(false);
}

TEST_F(CanvasTest, TinEdgesTakeTheThemesColour) {
    square_plan(*window);
    only_tin_and_contours(*window);
    for (bool dark : {false, true}) {
        window->is_dark_theme = dark;
        canvas->refresh_view();
        const QImage image = paint(false);
        // The south edge A-B runs along y = 550 from x = 50 to 750.
        // Antialiased: the pixel is the edge colour blended with the
        // background; every channel must agree on how much.
        const QColor expected = dark ? QColor(173, 216, 230) : QColor(100, 149, 237);
        const QColor bg = dark ? QColor(30, 30, 30) : QColor(255, 255, 255);
        QColor strongest = bg;
        // Scans the column at the middle of A-B and keeps the row furthest from the background.
        // Red serves as the measure because it differs clearly in both themes: 155 steps in the
        // light one, 143 in the dark.
        for (int y = 546; y <= 554; ++y) {
            const QColor c(image.pixel(400, y));
            if (std::abs(c.red() - bg.red()) > std::abs(strongest.red() - bg.red())) strongest = c;
        }
        // The share of the edge colour in that pixel. In the light theme a red of 178 gives about
        // 0.5, so green should be near 202 and blue near 246.
        const double a = double(strongest.red() - bg.red()) / (expected.red() - bg.red());
        // Without this bound a missing edge would pass: the strongest pixel would be the
        // background, the share 0, and both channel checks below would hold.
        EXPECT_GT(a, 0.4) << "dark " << dark;
        EXPECT_NEAR(strongest.green(), bg.green() + a * (expected.green() - bg.green()), 3) << "dark " << dark;
        EXPECT_NEAR(strongest.blue(), bg.blue() + a * (expected.blue() - bg.blue()), 3) << "dark " << dark;
    }
}

TEST_F(CanvasTest, IndexContourIsTwoPixelsWideInTheLightThemeAndThreeInTheDark) {
    square_plan(*window);
    only_tin_and_contours(*window);
    // The TIN's diagonal passes through (400, 375), exactly where the contour is measured, and
    // would add to its width.
    window->action_tin_surface->setChecked(false);
    // The width is measured where a height label would interrupt the line.
    window->action_contour_labels->setChecked(false);
    // One index contour along north 2025: y = 600 - (50 + 25 x 7) = 375.
    window->scene.elevation_contours = {{11.0, {{{1010, 2025}, {1090, 2025}}}, true}};
    for (bool dark : {false, true}) {
        window->is_dark_theme = dark;
        canvas->refresh_view();
        const QImage image = paint(false);
        const double bg = dark ? 30 : 255;
        double width = 0;
        // Each row adds the fraction of it that the line covers, with a red of 80 as full cover.
        // The sum is the width wherever the line falls between pixels: two full rows, or a half, a
        // full and a half, both give 2.
        for (int y = 360; y <= 390; ++y) width += std::abs(QColor(image.pixel(400, y)).red() - bg) / std::abs(80 - bg);
        EXPECT_NEAR(width, dark ? 3.0 : 2.0, 0.15) << "dark " << dark;
    }
    // An ordinary contour: one pixel.
    window->is_dark_theme = false;
    window->scene.elevation_contours[0].thick = false;
    canvas->refresh_view();
    const QImage image = paint(false);
    double width = 0;
    // An ordinary contour is paler as well as thinner: full cover reads 150 in red, so the divisor
    // is 105.
    for (int y = 360; y <= 390; ++y) width += (255 - QColor(image.pixel(400, y)).red()) / (255.0 - 150.0);
    EXPECT_NEAR(width, 1.0, 0.15);
}

TEST_F(CanvasTest, CrossCursorTurnsBlueOnTheClosingPointAndRedOnOthers) {
    add_plan();
    canvas->enter_contour_selection_mode();
    const auto& pts = window->scene.points;
    // The colour is read 10 pixels right of the first point, not of the pointer, so the arm is
    // found there only if the cross has snapped to the point.
    auto cross_colour = [&](QPoint at) {
        move(at);
        const QImage image = paint(true);
        const QPoint snapped = *canvas->world_to_screen_coordinates(std::make_pair(pts[0]->north, pts[0]->east));
        return QColor(image.pixel(snapped.x() + 10, snapped.y()));
    };
    const QPoint a1 = *canvas->world_to_screen_coordinates(std::make_pair(pts[0]->north, pts[0]->east));
    // The arm lies on a pixel edge: half covered, so the hue counts.
    const auto reddish = [](QColor c) { return c.red() == 255 && c.green() == c.blue() && c.green() < 160; };
    // Half cover of pure blue on white gives about (128, 128, 255). Bare background has red 255
    // and fails the limit of 160.
    const auto bluish = [](QColor c) { return c.blue() == 255 && c.red() == c.green() && c.red() < 160; };
    EXPECT_TRUE(reddish(cross_colour(a1 + QPoint(3, 2))));  // another point: red
    // Three captured points are the fewest that can close a ring, and pts[0] is the first of them.
    // The list is set without clicks, so the canvas has to be told through refresh_mode_view.
    canvas->boundary_capture.selected_contour_points = {pts[0], pts[1], pts[2]};
    canvas->refresh_mode_view();
    EXPECT_TRUE(bluish(cross_colour(a1 + QPoint(3, 2))));  // closes the ring: blue
}

TEST_F(CanvasTest, CachedPassEqualsTheFullPassWhileModesDrawOverlays) {
    add_plan();
    auto& s = window->scene;
    s.points.push_back(korvel::make_point("D4", 2045, 1010, 13));
    // The first two triangles share the edge 0-2, with points 1 and 3 opposite it. The edge
    // preview step below is built on exactly this pair.
    s.tin_triangles = {{s.points[0], s.points[1], s.points[2]},
                       {s.points[0], s.points[2], s.points[3]},
                       {s.points[2], s.points[1], s.points[3]}};
    s.completed_contours = {{s.points[0], s.points[1], s.points[3]}};
    s.elevation_contours = {{11.0, {{{1010, 2010}, {1050, 2030}, {1090, 2040}}}, true}};
    // A long wavy contour across the plan: a capture crosses it, and a
    // partial repaint draws only its runs near the capture.
    korvel::Polyline wave;
    // 401 vertices 0.25 m apart, from east 1000 to 1100, swinging between north 2017 and 2033.
    for (int i = 0; i <= 400; ++i) wave.push_back({1000 + i * 0.25, 2025 + 8 * std::sin(i * 0.05)});
    s.elevation_contours.push_back({10.5, {wave}, false});
    s.elevation_contours.push_back({10.0, {wave}, true});
    s.grid_nodes = {{1050, 2025}};
    canvas->refresh_view();
    const auto& p = s.points;
    auto screen = [&](int i) { return *canvas->world_to_screen_coordinates(std::make_pair(p[i]->north, p[i]->east)); };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other: each starts from the modes and caches the one before it left,
    // so their order is part of the test. The last one only sets the theme flag, without a refresh
    // call, so the cached pass must notice the change itself.
    const std::vector<Step> steps = {
        {"capture started", [&] { canvas->enter_contour_selection_mode(); }},
        {"first point", [&] { press(screen(0), Qt::LeftButton); }},
        {"second point", [&] { press(screen(2), Qt::LeftButton); }},
        {"third point", [&] { press(screen(3), Qt::LeftButton); }},
        {"pointer on the first", [&] { move(screen(0) + QPoint(2, 1)); }},
        {"capture left", [&] { canvas->exit_contour_selection_mode(); }},
        {"deletion picks",
         [&] {
             canvas->start_delete_contour_mode();
             canvas->boundary_deletion.selected_contours_for_delete = s.completed_contours;
             canvas->refresh_mode_view();
         }},
        {"edge preview",
         [&] {
             canvas->stop_delete_contour_mode();
             canvas->start_edit_edge_mode();
             // The ends of the shared edge, the indices of its two triangles, then the two
             // opposite points that a swap would join.
             canvas->edge_edit._edge_preview = EdgePreview{p[0], p[2], 0, 1, p[1], p[3]};
             canvas->refresh_mode_view();
         }},
        {"zoom window over the preview",
         [&] {
             // The edge mode is not stopped first, so the preview stays on and the zoom frame has
             // to be drawn together with it.
             canvas->start_zoom_window();
             press(QPoint(100, 100), Qt::LeftButton);
             move(QPoint(420, 330));
         }},
        {"zoom window follows", [&] { move(QPoint(430, 350)); }},
        {"dark theme", [&] { window->is_dark_theme = true; }},
    };
    for (const auto& step : steps) {
        step.change();
        // The cached pass is painted first, right after the change, so that anything it failed to
        // renew shows up as a difference from the full pass.
        const QImage cached = paint(true);
        const QImage full = paint(false);
        EXPECT_TRUE(cached == full) << step.what;
    }
}

TEST_F(CanvasTest, ACaptureClickRepaintsTheOverlaysNotTheScene) {
    add_plan();
    canvas->enter_contour_selection_mode();
    // Fills both caches with the mode already on, so that the counts taken next leave out the cost
    // of entering it.
    paint(true);
    const int scene_renders = canvas->scene_cache_renders();
    const int overlay_renders = canvas->overlay_cache_renders();
    const auto& p = window->scene.points;
    press(*canvas->world_to_screen_coordinates(std::make_pair(p[0]->north, p[0]->east)), Qt::LeftButton);
    paint(true);
    move(QPoint(200, 200));
    paint(true);
    EXPECT_EQ(canvas->scene_cache_renders(), scene_renders);
    // The captured point costs one overlay render, and the pointer move after it adds none.
    EXPECT_EQ(canvas->overlay_cache_renders(), overlay_renders + 1);
}

}  // namespace
