// The surface made with the mouse, as a surveyor makes it: the sample
// survey, a boundary captured by clicks or computed, the TIN built from the
// menu, an edge flipped, the TIN deleted inside the boundary; every step
// undone and redone, saved and opened again.
#include <QFileInfo>
#include <cmath>

#include "surface/edge_picking.h"
#include "surface/elevation_contours.h"
#include "surface/surface_geometry.h"
#include "surface_fixture.h"

namespace {

// An interior edge of the TIN that is long on screen, whose quadrilateral is
// strictly convex, and that a click next to its midpoint picks.
struct EdgeChoice {
    korvel::SharedEdgePick pick;
    QPoint click;
};
std::optional<EdgeChoice> flippable_edge(const MainWindow& w) {
    const auto& tris = w.scene.tin_triangles;
    const auto t = w.drawing_widget->current_transform();
    const korvel::TinEdgeIndex index(tris);
    auto orient = [](const korvel::Point& a, const korvel::Point& b, const korvel::Point& c) {
        return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
    };
    for (const auto& tri : tris)
        for (int k = 0; k < 3; ++k) {
            const auto &p = tri[k], &q = tri[(k + 1) % 3];
            const double x1 = t->screen_x(p->east), y1 = t->screen_y(p->north);
            const double x2 = t->screen_x(q->east), y2 = t->screen_y(q->north);
            if (std::hypot(x2 - x1, y2 - y1) < 40) continue;
            const QPoint click(static_cast<int>((x1 + x2) / 2) + 2, static_cast<int>((y1 + y2) / 2) + 1);
            const auto pick = index.pick(tris, *t, click.x(), click.y());
            if (!pick || !((pick->p1 == p && pick->p2 == q) || (pick->p1 == q && pick->p2 == p))) continue;
            if (!(orient(*pick->p1, *pick->p2, *pick->opp1) * orient(*pick->p1, *pick->p2, *pick->opp2) < 0 &&
                  orient(*pick->opp1, *pick->opp2, *pick->p1) * orient(*pick->opp1, *pick->opp2, *pick->p2) < 0))
                continue;
            return EdgeChoice{*pick, click};
        }
    return std::nullopt;
}

TEST_F(SurfaceFlow, CaptureBuildFlipDeleteUndoRedoSaveOpen) {
    open_project();
    load_sample();
    std::vector<std::string> states{scene_text()};

    // A boundary through four points of the hull, closed on the first.
    const korvel::PointList hull = korvel::compute_convex_hull_points(w->scene.points);
    ASSERT_GE(hull.size(), 8u);
    const korvel::PointList corners = {hull[0], hull[hull.size() / 4], hull[hull.size() / 2],
                                       hull[3 * hull.size() / 4]};
    w->menu_surface_create_contour_manual();
    ASSERT_TRUE(canvas->contour_selection_mode);
    for (const auto& p : corners) click(at(p));
    EXPECT_EQ(status(), "Выбрано точек контура: 4");
    EXPECT_EQ(canvas->boundary_capture.selected_contour_points, corners);
    click(at(corners[0]));
    EXPECT_FALSE(canvas->contour_selection_mode);
    ASSERT_EQ(w->scene.completed_contours.size(), 1u);
    EXPECT_EQ(w->scene.completed_contours[0], corners);
    EXPECT_EQ(status(), "Контур завершен");
    EXPECT_EQ(*w->last_command_name, "Создать контур поверхности вручную");
    states.push_back(scene_text());

    // The TIN from the menu.
    w->menu_surface_build_tin();
    ASSERT_FALSE(w->scene.tin_triangles.empty());
    EXPECT_FALSE(w->scene.elevation_contours.empty());
    EXPECT_TRUE(status().startsWith("TIN-поверхность построена. Треугольников: "));
    states.push_back(scene_text());

    // An interior edge flipped by a click near its midpoint and the menu.
    const auto edge = flippable_edge(*w);
    ASSERT_TRUE(edge);
    const std::size_t shown = boxes.size();
    w->on_edit_edge_action_triggered();
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_EQ(boxes.back().title, "Изменить ребро");
    ASSERT_TRUE(canvas->edit_edge_mode);
    menu_answers.push_back("Изменить ребро");
    click(edge->click);
    ASSERT_EQ(menus.back(), (QStringList{"Изменить ребро", "Отмена"}));
    EXPECT_FALSE(canvas->edit_edge_mode);  // one flip per activation
    const auto& e = edge->pick;
    const auto& tris = w->scene.tin_triangles;
    EXPECT_TRUE(tris[e.i1].a == e.opp1 && tris[e.i1].b == e.p1 && tris[e.i1].c == e.opp2);
    EXPECT_TRUE(tris[e.i2].a == e.opp1 && tris[e.i2].b == e.opp2 && tris[e.i2].c == e.p2);
    EXPECT_EQ(w->scene.locked_edges.count(korvel::make_locked_edge(e.opp1->name, e.opp2->name)), 1u);
    states.push_back(scene_text());

    // The TIN inside the boundary deleted by a click inside it.
    w->menu_surface_delete_tin();
    EXPECT_EQ(boxes.back().title, "Удалить TIN");
    ASSERT_TRUE(canvas->delete_tin_mode);
    double cn = 0, ce = 0;
    for (const auto& p : corners) cn += p->north / 4, ce += p->east / 4;
    click(at(cn, ce));
    EXPECT_FALSE(canvas->delete_tin_mode);
    EXPECT_TRUE(w->scene.tin_triangles.empty());
    EXPECT_TRUE(w->scene.elevation_contours.empty());
    states.push_back(scene_text());

    // Undo back to the loaded points, then redo every step. The locks are
    // left out of the comparison: undoing the flip moves the lock back to
    // the diagonal it removed, which stays locked.
    std::vector<std::string> unlocked;
    for (std::size_t i = 0; i < states.size(); ++i) unlocked.push_back(strip_locks(states[i]));
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        w->undo_last_action();
        EXPECT_EQ(scene_text(false), unlocked[i - 1]) << "undo to step " << i - 1;
    }
    const korvel::LockedEdge old_edge = korvel::make_locked_edge(e.p1->name, e.p2->name);
    const korvel::LockedEdge new_edge = korvel::make_locked_edge(e.opp1->name, e.opp2->name);
    EXPECT_EQ(w->scene.locked_edges, (std::set<korvel::LockedEdge>{old_edge}));
    for (std::size_t i = 1; i < states.size(); ++i) {
        w->redo_last_action();
        EXPECT_EQ(scene_text(false), unlocked[i]) << "redo of step " << i;
    }
    EXPECT_EQ(w->scene.locked_edges, (std::set<korvel::LockedEdge>{new_edge}));

    // Undo the deletion so the TIN is saved, save, open again.
    w->undo_last_action();
    const std::string saved = scene_text(false);
    ASSERT_TRUE(w->save_project());
    const QString file = dir.filePath("site.json");
    ASSERT_TRUE(QFileInfo::exists(file));
    chosen.push_back(file);
    w->open_project();
    EXPECT_EQ(scene_text(false), saved);
    EXPECT_EQ(boxes.back().title, "Загрузка завершена");
}

TEST_F(SurfaceFlow, AutomaticBoundaryPickedWithinTwentyTwoPixels) {
    open_project();
    load_sample();
    w->menu_surface_create_contour_auto();
    ASSERT_EQ(w->scene.completed_contours.size(), 1u);
    EXPECT_EQ(boxes.back().title, "Готово");
    const korvel::Boundary ring = w->scene.completed_contours[0];
    w->menu_surface_build_tin();
    ASSERT_FALSE(w->scene.tin_triangles.empty());
    const std::string built = scene_text();

    // The longest ring segment on screen; clicks outward from its middle.
    const auto t = canvas->current_transform();
    std::size_t best = 0;
    double longest = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto &a = ring[i], &b = ring[(i + 1) % ring.size()];
        const double len =
            std::hypot(t->screen_x(b->east) - t->screen_x(a->east), t->screen_y(b->north) - t->screen_y(a->north));
        if (len > longest) longest = len, best = i;
    }
    ASSERT_GT(longest, 80);
    const auto &a = ring[best], &b = ring[(best + 1) % ring.size()];
    const double ax = t->screen_x(a->east), ay = t->screen_y(a->north);
    const double bx = t->screen_x(b->east), by = t->screen_y(b->north);
    // The ring runs counter-clockwise with north up, so clockwise on screen:
    // the outward normal of a→b on screen is (dy, -dx) / len... checked below.
    double nx = (by - ay) / longest, ny = -(bx - ax) / longest;
    const double mx = (ax + bx) / 2, my = (ay + by) / 2;
    if (korvel::point_in_contour(t->world_east(mx + 5 * nx), t->world_north(my + 5 * ny), ring)) nx = -nx, ny = -ny;
    auto outward = [&](double d) { return QPoint(std::lround(mx + d * nx), std::lround(my + d * ny)); };

    w->menu_surface_delete_contour();
    ASSERT_TRUE(canvas->delete_contour_mode);
    EXPECT_EQ(status(), "Выберите контуры для удаления (ЛКМ), ПКМ — меню");
    click(outward(25));
    EXPECT_TRUE(canvas->boundary_deletion.selected_contours_for_delete.empty());
    click(outward(20));
    ASSERT_EQ(canvas->boundary_deletion.selected_contours_for_delete.size(), 1u);
    EXPECT_EQ(status(), "Выбрано контуров для удаления: 1");
    click(outward(20));  // the same boundary is not picked twice
    EXPECT_EQ(canvas->boundary_deletion.selected_contours_for_delete.size(), 1u);

    menu_answers.push_back("Удалить выбранные контуры");
    click(outward(20), Qt::RightButton);
    ASSERT_EQ(menus.back(), (QStringList{"Отменить последний выбор", "Продолжить выбор", "Удалить выбранные контуры",
                                         "Выйти из режима"}));
    EXPECT_TRUE(menu_styles.back().isEmpty());
    EXPECT_FALSE(canvas->delete_contour_mode);
    EXPECT_TRUE(w->scene.completed_contours.empty());
    EXPECT_TRUE(w->scene.tin_triangles.empty());
    EXPECT_EQ(*w->last_command_name, "Удалить контур");
    w->undo_last_action();
    EXPECT_EQ(scene_text(), built);
    w->redo_last_action();
    EXPECT_TRUE(w->scene.tin_triangles.empty());
}

}  // namespace

namespace {

// With KORVEL_SCREENSHOT_DIR set, the window is saved there for a look by
// eye: the sample survey with its boundary, TIN and contours in both
// themes, a boundary capture in progress and an edge-flip preview.
// Run under Xvfb:
//   KORVEL_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1920x1080x24" \
//       build/tests/korvel_gui_tests --gtest_filter='SurfaceFlow.Screenshots'
TEST_F(SurfaceFlow, Screenshots) {
    const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR");
    auto save = [&](const char* name) {
        QApplication::processEvents();
        const QImage shot = w->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (!out.isEmpty()) shot.save(QString::fromLocal8Bit(out) + "/" + name);
    };
    open_project();
    load_sample();
    w->menu_surface_create_contour_auto();
    w->menu_surface_build_tin();
    canvas->mouse_position = QPoint(-50, -50);
    for (bool dark : {false, true}) {
        if (w->is_dark_theme != dark) w->toggle_theme();
        canvas->refresh_view();
        save(dark ? "surface_dark.png" : "surface_light.png");
    }
    w->toggle_theme();
    const auto& pts = w->scene.points;
    w->menu_surface_create_contour_manual();
    for (std::size_t i : {0u, 19u, 399u}) click(at(pts[i]));
    send(QEvent::MouseMove, at(pts[0]) + QPoint(4, 3), Qt::NoButton, Qt::NoButton);
    save("capture.png");
    key(Qt::Key_Escape);
    w->on_edit_edge_action_triggered();
    // The preview as the confirmation menu shows it.
    w->context_menu_hook = [&](QMenu&) -> QAction* {
        save("edge_preview.png");
        return nullptr;
    };
    const auto t = canvas->current_transform();
    const auto& tri = w->scene.tin_triangles[w->scene.tin_triangles.size() / 2];
    click(QPoint(static_cast<int>((t->screen_x(tri.a->east) + t->screen_x(tri.b->east)) / 2),
                 static_cast<int>((t->screen_y(tri.a->north) + t->screen_y(tri.b->north)) / 2)));
}

// Flips one after another, undone and redone from the history, and a TIN
// deletion with its undo: after each step the contours are those of a full
// regeneration, and the canvas picks what the scan of every edge picks (its
// edge index follows the edits instead of being built again).
TEST_F(SurfaceFlow, EveryPickAfterAnEditEqualsTheScanAndTheContoursAFullRegeneration) {
    open_project();
    load_sample();
    w->menu_surface_create_contour_auto();
    w->menu_surface_build_tin();
    ASSERT_FALSE(w->scene.tin_triangles.empty());
    auto check = [&](const std::string& where) {
        auto want = korvel::generate_elevation_contours(w->scene.tin_triangles, 0.5);
        for (auto& r : want) r.thick = korvel::index_contour_rule(r.elevation, 5.0);
        const auto& got = w->scene.elevation_contours;
        ASSERT_EQ(got.size(), want.size()) << where;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].elevation, want[i].elevation) << where;
            EXPECT_EQ(got[i].polylines, want[i].polylines) << where;
            EXPECT_EQ(got[i].thick, want[i].thick) << where;
        }
        const auto t = canvas->current_transform();
        for (int k = 0; k < 60; ++k) {
            const QPoint c(40 + (k * 389) % (canvas->width() - 80), 40 + (k * 211) % (canvas->height() - 80));
            const auto got_pick = canvas->_pick_shared_edge_at_screen(c);
            const auto want_pick = korvel::pick_shared_edge_scan(w->scene.tin_triangles, *t, c.x(), c.y());
            ASSERT_EQ(got_pick.has_value(), want_pick.has_value()) << where;
            if (!got_pick) continue;
            EXPECT_TRUE(got_pick->p1 == want_pick->p1 && got_pick->p2 == want_pick->p2 &&
                        got_pick->i1 == want_pick->i1 && got_pick->i2 == want_pick->i2 &&
                        got_pick->opp1 == want_pick->opp1 && got_pick->opp2 == want_pick->opp2)
                << where;
        }
    };
    check("built");
    for (int round = 0; round < 3; ++round) {
        const auto edge = flippable_edge(*w);
        ASSERT_TRUE(edge);
        w->on_edit_edge_action_triggered();
        menu_answers.push_back("Изменить ребро");
        click(edge->click);
        const auto& flipped = w->scene.tin_triangles[edge->pick.i1];
        ASSERT_TRUE(flipped.a == edge->pick.opp1 && flipped.b == edge->pick.p1 && flipped.c == edge->pick.opp2);
        check("flip " + std::to_string(round));
        w->undo_last_action();
        check("undo " + std::to_string(round));
        w->redo_last_action();
        check("redo " + std::to_string(round));
    }
    // Delete the TIN inside a smaller boundary, undo, redo.
    const korvel::PointList hull = korvel::compute_convex_hull_points(w->scene.points);
    canvas->enter_contour_selection_mode();
    const korvel::PointList corners = {hull[0], hull[hull.size() / 3], hull[2 * hull.size() / 3]};
    for (const auto& p : corners) click(at(p));
    click(at(corners[0]));
    ASSERT_EQ(w->scene.completed_contours.size(), 2u);
    std::swap(w->scene.completed_contours[0], w->scene.completed_contours[1]);  // the smaller one first
    const std::size_t before = w->scene.tin_triangles.size();
    w->menu_surface_delete_tin();
    double cn = 0, ce = 0;
    for (const auto& p : corners) cn += p->north / 3, ce += p->east / 3;
    click(at(cn, ce));
    ASSERT_LT(w->scene.tin_triangles.size(), before);
    ASSERT_FALSE(w->scene.tin_triangles.empty());
    check("deletion");
    w->undo_last_action();
    EXPECT_EQ(w->scene.tin_triangles.size(), before);
    check("deletion undone");
    w->redo_last_action();
    check("deletion redone");
}

}  // namespace
