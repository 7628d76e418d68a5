// Structural lines driven through the real widgets: the Surface menu's two
// entries, the capture with its menu, the generated points and the TIN
// that follows them, the deletion mode, its undo and redo.
#include <algorithm>

#include "plan_editing_fixture.h"
#include "surface/point_tools.h"

namespace {

using korvel::PointList;
using korvel::PointRef;

// A ridge running north along east 1050 (10 m high, 12 m at its middle)
// between two flat valleys; W and E lie across it at north 2025.
struct Ridge {
    PointRef w, r, e;
};
Ridge ridge(PlanEditing& t) {
    t.add("SW", 2000, 1000, 0);
    t.add("NW", 2050, 1000, 0);
    t.add("SE", 2000, 1100, 0);
    t.add("NE", 2050, 1100, 0);
    t.add("RS", 2000, 1050, 10);
    t.add("RN", 2050, 1050, 10);
    Ridge r;
    r.r = t.add("R", 2025, 1050, 12);
    r.w = t.add("W", 2025, 1000, 0);
    r.e = t.add("E", 2025, 1100, 0);
    return r;
}

bool is_vertex(const std::vector<korvel::TinTriangle>& tin, const PointRef& p) {
    return std::any_of(tin.begin(), tin.end(), [&](const auto& t) { return t.a == p || t.b == p || t.c == p; });
}

TEST_F(PlanEditing, LineEntriesNeedAProjectPointsAndLines) {
    w->project.project_folder.clear();
    w->menu_surface_create_structural_line();
    w->menu_surface_delete_structural_line();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Проект не открыт");
    EXPECT_EQ(boxes[1].title, "Проект не открыт");

    w->project.project_folder = dir.path().toStdString();
    w->language = "English";
    boxes.clear();
    w->menu_surface_create_structural_line();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].title, "No points");
    EXPECT_EQ(boxes[0].text, "Load points first.");
    EXPECT_FALSE(canvas->struct_line_active);

    ridge(*this);
    boxes.clear();
    w->menu_surface_delete_structural_line();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Delete structural line");
    EXPECT_EQ(boxes[0].text, "No structural lines present.");
    EXPECT_FALSE(canvas->struct_line_delete_active);
    EXPECT_FALSE(w->last_command_name);
}

TEST_F(PlanEditing, LineCaptureAcrossARidgeShapesTheRebuiltTin) {
    Ridge r = ridge(*this);
    build_tin();
    w->language = "English";
    canvas->delete_point_mode = true;  // ended by the capture's start
    w->menu_surface_create_structural_line();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Structural line");
    EXPECT_EQ(boxes[0].text, "Select points with LMB. RMB — menu: Continue/Undo/Finish.");
    EXPECT_TRUE(canvas->struct_line_active);
    EXPECT_FALSE(canvas->delete_point_mode);
    EXPECT_EQ(status(), "Структурная линия: выбирайте точки (ЛКМ), ПКМ — меню");
    EXPECT_EQ(*w->last_command_name, "Create structural line");

    click(at(r.w) + QPoint(6, 6));  // within 15 pixels
    click(QPoint(400, 80));         // nothing within reach
    click(at(r.r));
    click(at(r.r));
    EXPECT_EQ(status(), "Выбрано точек: 3");
    menu_choices = {"Continue"};
    click(at(r.e), Qt::RightButton);
    EXPECT_EQ(menus.back(), (QStringList{"Continue", "Undo", "Finish"}));
    menu_choices = {"Undo"};
    click(at(r.e), Qt::RightButton);
    EXPECT_EQ(status(), "Points selected: 2");
    click(at(r.r));  // a repeat of the previous point is kept
    click(at(r.e));
    EXPECT_EQ(canvas->struct_line_capture.struct_line_points, (PointList{r.w, r.r, r.r, r.e}));

    const size_t before = scene().points.size();
    menu_choices = {"Finish"};
    click(at(r.e), Qt::RightButton);
    EXPECT_FALSE(canvas->struct_line_active);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(scene().structural_lines.size(), 1u);
    const korvel::StructuralLine& line = scene().structural_lines[0];
    EXPECT_EQ(line.base, (PointList{r.w, r.r, r.r, r.e}));
    // 50 m segments at 2 m (1:1000): 24 points each; the repeat generates none but counts.
    ASSERT_EQ(line.generated.size(), 48u);
    EXPECT_EQ(line.generated[0]->name, "SL_1_0_1");
    EXPECT_EQ(line.generated[23]->name, "SL_1_0_24");
    EXPECT_EQ(line.generated[24]->name, "SL_1_2_1");
    EXPECT_DOUBLE_EQ(line.generated[0]->east, 1002);
    EXPECT_DOUBLE_EQ(line.generated[0]->height, 12 * 2.0 / 50);
    EXPECT_DOUBLE_EQ(line.generated[47]->east, 1098);
    EXPECT_EQ(PointList(scene().points.begin() + before, scene().points.end()), line.generated);
    EXPECT_EQ(w->history.undo_stack.back()->name(), "Создать структурную линию");
    EXPECT_TRUE(w->last_command_supports_redo);

    // The lines change the surface at the next build, not before.
    for (const PointRef& g : line.generated) EXPECT_FALSE(is_vertex(scene().tin_triangles, g));
    rebuild_tin();
    for (const PointRef& g : line.generated) EXPECT_TRUE(is_vertex(scene().tin_triangles, g)) << g->name;
    // Along the line the surface now follows the base: the height under a
    // point between two generated ones is theirs.
    EXPECT_NEAR(korvel::interpolate_height_from_surface(scene().tin_triangles, 2025, 1049), 12 * 49.0 / 50, 1e-9);

    // Undo and redo of the creation.
    w->undo_last_action();  // the build
    w->undo_last_action();  // the line
    EXPECT_TRUE(scene().structural_lines.empty());
    EXPECT_EQ(scene().points.size(), before);
    w->redo_last_action();
    ASSERT_EQ(scene().structural_lines.size(), 1u);
    EXPECT_EQ(scene().points.size(), before + 48);
}

TEST_F(PlanEditing, FinishingWithFewerThanTwoPoints) {
    Ridge r = ridge(*this);
    for (int clicks : {0, 1}) {
        w->menu_surface_create_structural_line();
        if (clicks) click(at(r.w));
        menu_choices = {"Завершить"};
        click(at(r.w), Qt::RightButton);
        EXPECT_FALSE(canvas->struct_line_active);
        EXPECT_TRUE(scene().structural_lines.empty());
        EXPECT_TRUE(w->history.undo_stack.empty());
        EXPECT_EQ(scene().points.size(), 9u);
    }
    // A double-click (press, release, double-click, release, as the window
    // system delivers it) takes the point twice.
    w->menu_surface_create_structural_line();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, at(r.w), canvas->mapToGlobal(at(r.w)), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    EXPECT_EQ(canvas->struct_line_capture.struct_line_points, (PointList{r.w, r.w}));
    canvas->stop_struct_line_mode();
    // Undo with nothing clicked changes nothing.
    w->menu_surface_create_structural_line();
    menu_choices = {"Отменить"};
    click(at(r.w), Qt::RightButton);
    EXPECT_TRUE(canvas->struct_line_active);
    EXPECT_EQ(status(), "Выбрано точек: 0");
}

TEST_F(PlanEditing, DeletingALineAndItsUndoAndRedo) {
    Ridge r = ridge(*this);
    w->project.survey_scale = "500";  // 1 m spacing
    w->menu_surface_create_structural_line();
    click(at(r.w));
    click(at(r.r));
    menu_choices = {"Завершить"};
    click(at(r.r), Qt::RightButton);
    ASSERT_EQ(scene().structural_lines.size(), 1u);
    const PointList generated = scene().structural_lines[0].generated;
    ASSERT_EQ(generated.size(), 49u);
    build_tin();
    const auto triangles = scene().tin_triangles;
    auto later = add("later", 2040, 1090, 1);  // a point made after the line
    const PointList before = scene().points;

    boxes.clear();
    w->language = "English";
    w->menu_surface_delete_structural_line();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Delete structural line");
    EXPECT_EQ(boxes[0].text, "Click base line to delete. RMB — exit.");
    EXPECT_TRUE(canvas->struct_line_delete_active);
    EXPECT_EQ(*w->last_command_name, "Удалить структурную линию");

    click(at(2025, 1020) + QPoint(0, 11));  // 11 pixels off the base: nothing
    EXPECT_FALSE(canvas->struct_line_deletion.struct_line_selected_index);
    click(at(2025, 1020) + QPoint(0, 9));
    ASSERT_TRUE(canvas->struct_line_deletion.struct_line_selected_index);
    EXPECT_EQ(status(), "Выбрана структурная линия. ПКМ — подтвердить удаление");
    click(QPoint(700, 80));  // a click that picks nothing keeps the selection
    ASSERT_TRUE(canvas->struct_line_deletion.struct_line_selected_index);

    click(QPoint(700, 80), Qt::RightButton);
    EXPECT_FALSE(canvas->struct_line_delete_active);
    EXPECT_EQ(status(), "Структурная линия удалена");
    EXPECT_TRUE(scene().structural_lines.empty());
    for (const PointRef& g : generated) EXPECT_FALSE(in_points(g));
    EXPECT_TRUE(in_points(later));
    ASSERT_EQ(scene().tin_triangles.size(), triangles.size());  // the TIN keeps them until the next build
    EXPECT_TRUE(is_vertex(scene().tin_triangles, generated[10]));

    w->undo_last_action();
    ASSERT_EQ(scene().structural_lines.size(), 1u);
    EXPECT_EQ(scene().structural_lines[0].generated, generated);
    EXPECT_EQ(scene().points, before);  // the points are back where they stood
    w->redo_last_action();
    EXPECT_TRUE(scene().structural_lines.empty());
    for (const PointRef& g : generated) EXPECT_FALSE(in_points(g));
    w->undo_last_action();

    // A right click without a selection only ends the mode.
    w->menu_surface_delete_structural_line();
    click(QPoint(700, 80), Qt::RightButton);
    EXPECT_FALSE(canvas->struct_line_delete_active);
    EXPECT_EQ(scene().structural_lines.size(), 1u);
}

TEST_F(PlanEditing, LineModesEndWithTheProject) {
    Ridge r = ridge(*this);
    w->menu_surface_create_structural_line();
    click(at(r.w));
    w->project.project_dirty = false;
    w->close_project();
    EXPECT_FALSE(canvas->struct_line_active);
    EXPECT_TRUE(canvas->struct_line_capture.struct_line_points.empty());
    // A line of the old plan can no longer be finished into the new one.
    w->project.project_name = "Другой";
    w->project.project_folder = dir.path().toStdString();
    add_extent();
    canvas->refresh_view();
    click(at(2000, 1000), Qt::RightButton);  // the general menu, dismissed
    EXPECT_TRUE(scene().structural_lines.empty());
    EXPECT_EQ(scene().points.size(), 2u);
}

}  // namespace
