// The Points menu's editing entries driven through the real widgets: their
// boxes, modes, status texts and repeat labels; creating points on the TIN;
// deleting picked points and the points inside a rectangle; the height
// dialog; clicks with nothing to hit.
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "plan_editing_fixture.h"
#include "surface/point_commands.h"
#include "surface/point_tools.h"

namespace {

using korvel::PointList;
using korvel::PointRef;

// The plan of the TIN examples: a triangle with corner heights 0, 3, 6 whose
// centroid (2010, 1010) lies on a whole pixel; names 1, 2, A7 and 10.
struct TinPlan {
    // Handles to the scene's own points, so a test sees height changes through them and can
    // compare identity; a, b and c form the triangle and e lies apart from it.
    PointRef a, b, c, e;
};
// Adds four points in a fixed order to an empty scene, so they take indices 0 to 3 and points
// created later start at 4. The TIN is not built here; tests that need it call build_tin()
// themselves.
TinPlan tin_plan(PlanEditing& t) {
    TinPlan p;
    p.a = t.add("1", 2000, 1000, 0);
    p.b = t.add("2", 2000, 1030, 3);
    p.c = t.add("A7", 2030, 1000, 6);
    // 10 is the highest purely numeric name, so the next free name is 11; A7 does not count as a
    // number.
    p.e = t.add("10", 2050, 1100, 10);
    return p;
}

// Compares in order and without tolerance: the same contours in another order, or a value off by
// rounding, count as different. That suits its use, which is to tell an untouched set from a
// rebuilt one.
bool same_contours(const std::vector<korvel::ElevationContour>& a, const std::vector<korvel::ElevationContour>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].elevation != b[i].elevation || a[i].thick != b[i].thick || a[i].polylines != b[i].polylines)
            return false;
    return true;
}

TEST_F(PlanEditing, EntriesNeedAnOpenProject) {
    w->project.project_folder.clear();
    for (void (MainWindow::*entry)() :
         {&MainWindow::menu_points_create_new, &MainWindow::menu_points_delete, &MainWindow::menu_points_edit_height,
          &MainWindow::menu_points_delete_in_contour}) {
        // Cleared for each entry, so every one has to show its own single warning.
        boxes.clear();
        (w.get()->*entry)();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Проект не открыт");
    }
    EXPECT_FALSE(canvas->create_point_mode || canvas->delete_point_mode || canvas->edit_height_mode ||
                 canvas->delete_rect_mode);
    // A refused entry must not become the command that repeat would run.
    EXPECT_FALSE(w->last_command_name);
}

TEST_F(PlanEditing, EntriesShowTheirBoxStartTheirModeAndRegisterTheRepeat) {
    struct Case {
        void (MainWindow::*entry)();
        // Member pointers let one loop body read each mode's flag and call its entry and stop
        // functions.
        bool DrawingWidget::*flag;
        const char* box_title;  // English; null: no box
        const char* box_text;
        const char* status;  // Russian in every language
        const char* repeat_label;
        // Stopping a point mode gives the arrow back, while the rectangle mode leaves the cursor
        // blank.
        Qt::CursorShape after_stop;
        void (DrawingWidget::*stop)();
    } cases[] = {
        {&MainWindow::menu_points_create_new, &DrawingWidget::create_point_mode, "Create new point",
         "Specify location for the new point", "Укажите место новой точки (ЛКМ)", "Create new point", Qt::ArrowCursor,
         &DrawingWidget::stop_create_point_mode},
        {&MainWindow::menu_points_delete, &DrawingWidget::delete_point_mode, "Delete point", "Select points to delete",
         "Выберите точки для удаления (ЛКМ), ПКМ — меню", "Delete point", Qt::ArrowCursor,
         &DrawingWidget::stop_delete_point_mode},
        {&MainWindow::menu_points_edit_height, &DrawingWidget::edit_height_mode, "Edit height",
         "Select a point to change height", "Выберите точку для изменения высоты (ЛКМ)", "Edit height", Qt::ArrowCursor,
         &DrawingWidget::stop_edit_height_mode},
        {&MainWindow::menu_points_delete_in_contour, &DrawingWidget::delete_rect_mode, nullptr, nullptr,
         "Выделите прямоугольник для удаления точек (2 клика ЛКМ)", "Удалить точки в контуре", Qt::BlankCursor,
         &DrawingWidget::cancel_delete_rect_mode},
    };
    // English is set so the box texts and the status texts, which stay Russian, can be told apart.
    w->language = "English";
    add_extent();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat_label);
        boxes.clear();
        (w.get()->*c.entry)();
        if (c.box_title) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, c.box_title);
            EXPECT_EQ(boxes[0].text, c.box_text);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_TRUE((*canvas).*c.flag);
        EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        ASSERT_TRUE(w->last_command_name);
        EXPECT_EQ(*w->last_command_name, QString::fromUtf8(c.repeat_label));
        // Holds on entering a mode; a finished deletion of picked points sets it to false, as
        // DeletingPickedPoints checks.
        EXPECT_TRUE(w->last_command_supports_redo);
        ASSERT_TRUE(w->last_command_function);
        (canvas->*c.stop)();
        EXPECT_FALSE((*canvas).*c.flag);
        EXPECT_EQ(canvas->cursor().shape(), c.after_stop);
        EXPECT_EQ(status(), "");
        // The repeat starts the mode again.
        w->last_command_function();
        EXPECT_TRUE((*canvas).*c.flag);
        (canvas->*c.stop)();
    }
    // Point modes run alongside others: a capture underneath stays on.
    canvas->cliff_mode = true;
    w->menu_points_create_new();
    EXPECT_TRUE(canvas->cliff_mode);
}

TEST_F(PlanEditing, CreatedPointsTakeTheTinHeightAndTheNextFreeName) {
    TinPlan p = tin_plan(*this);
    build_tin();
    ASSERT_EQ(scene().tin_triangles.size(), 2u);
    const auto triangles = scene().tin_triangles;
    w->menu_points_create_new();

    const QPoint centroid = at(2010, 1010);
    // Pins the mapping from plan to pixels. Because the centroid falls on a whole pixel, the click
    // converts back without rounding and the height is exactly (0 + 3 + 6) / 3 = 3.
    EXPECT_EQ(centroid, QPoint(120, 480));
    click(centroid);
    click(at(2045, 1005));  // outside the TIN
    click(at(p.b));         // on a corner
    ASSERT_EQ(scene().points.size(), 7u);
    struct Expected {
        const char* name;
        double north, east, height;
    } expected[] = {{"11", 2010, 1010, 3.0}, {"12", 2045, 1005, 0.0}, {"13", 2000, 1030, 3.0}};
    for (int i = 0; i < 3; ++i) {
        // The four plan points hold indices 0 to 3, so the created ones are at 4, 5 and 6 in click
        // order.
        const PointRef& q = scene().points[4 + i];
        EXPECT_EQ(q->name, expected[i].name);
        EXPECT_DOUBLE_EQ(q->north, expected[i].north);
        EXPECT_DOUBLE_EQ(q->east, expected[i].east);
        EXPECT_DOUBLE_EQ(q->height, expected[i].height) << q->name;
        EXPECT_EQ(q->annotation, "");
        // The session list holds the same point objects as the scene, not copies, in the order
        // they were created.
        EXPECT_EQ(canvas->point_creation.create_points_session[i], q);
    }
    EXPECT_EQ(status(), "Создана точка 13: N=2000.000, E=1030.000, H=3.000");
    EXPECT_EQ(w->history.undo_stack.back()->name(), "Создать точку 13");
    EXPECT_EQ(scene().tin_triangles.size(), triangles.size());  // the TIN waits for the next build
    EXPECT_TRUE(canvas->create_point_mode);

    // The menu: Undo drops the last point, Finish ends the mode.
    menu_choices = {"Отменить"};
    click(centroid, Qt::RightButton);
    EXPECT_EQ(menus.back(), (QStringList{"Отменить", "Продолжить", "Завершить"}));
    // 4 plan points and 3 created ones, less the one undone, leave 6.
    EXPECT_EQ(scene().points.size(), 6u);
    EXPECT_EQ(canvas->point_creation.create_points_session.size(), 2u);
    // The menu's undo goes through the shared history, so the dropped point can still be redone.
    EXPECT_EQ(w->history.redo_stack.size(), 1u);
    menu_choices = {"Продолжить"};
    click(centroid, Qt::RightButton);
    EXPECT_TRUE(canvas->create_point_mode);
    menu_choices = {"Завершить"};
    click(centroid, Qt::RightButton);
    EXPECT_FALSE(canvas->create_point_mode);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlanEditing, TheCreationMenuUndoesOnlyAPointCreation) {
    tin_plan(*this);
    w->menu_points_create_new();
    click(at(2010, 1010));
    // Another command on top of the history: the menu's undo does nothing.
    w->execute_command(std::make_unique<korvel::EditPointHeightCommand>(scene().points[0], 5.0));
    w->language = "English";
    menu_choices = {"Undo"};
    click(at(2010, 1010), Qt::RightButton);
    // The [off] suffix marks a disabled entry. Undo is disabled because the newest command is a
    // height edit, not a point creation.
    EXPECT_EQ(menus.back(), (QStringList{"Undo [off]", "Continue", "Finish"}));
    // 4 plan points and the created one: the creation was not undone from underneath the height
    // edit.
    EXPECT_EQ(scene().points.size(), 5u);
    EXPECT_EQ(scene().points[0]->height, 5.0);
    EXPECT_EQ(w->history.undo_stack.size(), 2u);
}

TEST_F(PlanEditing, CreationWithoutTinOrWithoutPoints) {
    w->menu_points_create_new();
    click(QPoint(300, 300));  // no points: no view to place a point in
    EXPECT_TRUE(scene().points.empty());
    EXPECT_TRUE(w->history.undo_stack.empty());
    tin_plan(*this);
    canvas->refresh_view();
    click(at(2010, 1010));
    ASSERT_EQ(scene().points.size(), 5u);
    EXPECT_EQ(scene().points.back()->height, 0.0);  // no TIN
}

TEST_F(PlanEditing, DeletingPickedPoints) {
    TinPlan p = tin_plan(*this);
    build_tin();
    const auto triangles = scene().tin_triangles;
    const auto boundaries = scene().completed_contours;
    // Copies the list of handles, so later comparisons check both which points are present and
    // their order.
    const PointList before = scene().points;
    w->menu_points_delete();

    // Empty selection: the first and the last entries are off.
    click(at(p.a), Qt::RightButton);
    EXPECT_EQ(menus.back(), (QStringList{"Отменить последний выбор [off]", "Продолжить выбор", "Выйти из режима", "---",
                                         "Удалить выбранные точки [off]"}));
    EXPECT_TRUE(canvas->delete_point_mode);

    click(at(p.b) + QPoint(20, 20));  // 28 pixels away: within 30
    // Picking a point twice must not add it twice, or the count in the status text and the command
    // name would be wrong.
    click(at(p.b));                   // the same point again
    click(at(p.c) + QPoint(-3, 4));
    click(QPoint(400, 100));  // nothing within reach
    // Picks are kept in click order, which is what lets the menu drop the last one.
    EXPECT_EQ(canvas->point_deletion.selected_points_for_delete, (PointList{p.b, p.c}));
    EXPECT_EQ(status(), "Выбрано точек для удаления: 2");

    w->language = "English";
    menu_choices = {"Undo last selection"};
    // The right click lands on p.a but only opens the menu; p.a is not picked and survives the
    // deletion below.
    click(at(p.a), Qt::RightButton);
    EXPECT_EQ(canvas->point_deletion.selected_points_for_delete, (PointList{p.b}));
    EXPECT_EQ(status(), "Points selected for deletion: 1");
    click(at(p.c));
    menu_choices = {"Delete selected points"};
    click(at(p.a), Qt::RightButton);
    EXPECT_FALSE(canvas->delete_point_mode);
    EXPECT_EQ(scene().points, (PointList{p.a, p.e}));
    // History names stay Russian with English set, while the repeat label on the next line follows
    // the language.
    EXPECT_EQ(w->history.undo_stack.back()->name(), "Удалить 2 выбранных точек");
    EXPECT_EQ(*w->last_command_name, "Delete point");
    EXPECT_FALSE(w->last_command_supports_redo);
    // Triangles and boundaries keep their points.
    ASSERT_EQ(scene().tin_triangles.size(), triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(scene().tin_triangles[i][k], triangles[i][k]);
    EXPECT_EQ(scene().completed_contours, boundaries);

    w->undo_last_action();
    EXPECT_EQ(scene().points, before);  // every point at its former place
    w->redo_last_action();
    EXPECT_EQ(scene().points, (PointList{p.a, p.e}));
    w->undo_last_action();
    EXPECT_EQ(scene().points, before);

    // Exit mode leaves without deleting.
    w->menu_points_delete();
    // A point is picked first, so leaving the mode has a selection to discard.
    click(at(p.a));
    menu_choices = {"Exit mode"};
    click(at(p.a), Qt::RightButton);
    EXPECT_FALSE(canvas->delete_point_mode);
    EXPECT_EQ(scene().points, before);
}

TEST_F(PlanEditing, DeletingThePointsInARectangle) {
    TinPlan p = tin_plan(*this);
    build_tin();
    const auto triangles = scene().tin_triangles;
    const PointList before = scene().points;
    w->menu_points_delete_in_contour();

    // The first click sets both corners, the pointer drags the second.
    click(at(2040, 990 + 5));
    ASSERT_TRUE(canvas->rect_deletion.delete_rect_start);
    // With the second corner set at once, a rectangle exists before the pointer has moved.
    EXPECT_EQ(*canvas->rect_deletion.delete_rect_end, at(2040, 995));
    move(at(1995, 1035));
    EXPECT_EQ(*canvas->rect_deletion.delete_rect_end, at(1995, 1035));
    // Queued before the second click, because the question opens inside that click.
    answers = {QMessageBox::Yes};
    click(at(1995, 1035));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].title, "Удалить точки");
    EXPECT_EQ(boxes[0].text, "Удалить 3 выбранных точек?");
    EXPECT_EQ(scene().points, (PointList{p.e}));
    EXPECT_EQ(w->history.undo_stack.back()->name(), "Удалить 3 точек в контуре");
    EXPECT_EQ(*w->last_command_name, "Удалить точки в контуре");
    EXPECT_FALSE(canvas->delete_rect_mode);  // one rectangle per activation
    EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(scene().tin_triangles.size(), triangles.size());
    w->undo_last_action();
    EXPECT_EQ(scene().points, before);
    w->redo_last_action();
    EXPECT_EQ(scene().points, (PointList{p.e}));
    w->undo_last_action();

    // No: nothing deleted. An empty rectangle: the information box.
    w->language = "English";
    const size_t undo_depth = w->history.undo_stack.size();
    // No answer is queued for these passes, and the first one expects the question to end as No.
    for (const char* what : {"answered no", "empty"}) {
        SCOPED_TRACE(what);
        boxes.clear();
        w->menu_points_delete_in_contour();
        const bool empty = std::string(what) == "empty";
        click(empty ? at(2040, 1040) : at(2040, 995));
        click(empty ? at(2045, 1050) : at(1995, 1035));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, empty ? "No points" : "Delete points");
        EXPECT_EQ(boxes[0].text, empty ? "No points in the selected rectangle." : "Delete 3 selected points?");
        EXPECT_EQ(scene().points, before);
        // A refused or empty deletion must leave no command behind, or an undo would appear to do
        // nothing.
        EXPECT_EQ(w->history.undo_stack.size(), undo_depth);
        EXPECT_FALSE(canvas->delete_rect_mode);
    }

    // Two clicks at one place still take the point lying exactly there.
    boxes.clear();
    answers = {QMessageBox::Yes};
    w->menu_points_delete_in_contour();
    click(at(p.c));
    // The rectangle has no area, so finding the point shows that its edges count as inside.
    click(at(p.c));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Delete 1 selected points?");
    EXPECT_FALSE(in_points(p.c));

    // The right button cancels at any time.
    w->menu_points_delete_in_contour();
    click(at(p.a));
    click(at(p.a), Qt::RightButton);
    EXPECT_FALSE(canvas->delete_rect_mode);
    EXPECT_FALSE(canvas->rect_deletion.delete_rect_start);
}

TEST_F(PlanEditing, TheHeightDialog) {
    TinPlan p = tin_plan(*this);
    build_tin();
    const auto contours = scene().elevation_contours;
    // With no contours at all, the later comparisons would pass or fail for the wrong reason, so
    // the test stops here.
    ASSERT_FALSE(contours.empty());
    w->language = "English";
    w->menu_points_edit_height();
    click(QPoint(400, 100));  // no point within 15 pixels: nothing
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(canvas->edit_height_mode);

    // Runs while the modal dialog is open inside the click. It uses EXPECT checks because ASSERT
    // macros return without a value, which a lambda returning int does not allow.
    on_dialog = [&](QInputDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Edit height");
        EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_EQ(d.labelText(), "Enter new height for point A7 (current: 6.000 m)");
        EXPECT_EQ(d.inputMode(), QInputDialog::DoubleInput);
        EXPECT_EQ(d.doubleDecimals(), 3);
        EXPECT_EQ(d.doubleMinimum(), -10000.0);
        EXPECT_EQ(d.doubleMaximum(), 10000.0);
        EXPECT_EQ(d.doubleValue(), 6.0);
        auto* field = d.findChild<QDoubleSpinBox*>();
        EXPECT_TRUE(field && (field->alignment() & Qt::AlignRight));
        EXPECT_EQ(field ? field->text() : QString(), "6.000");
        EXPECT_EQ(d.styleSheet(), "");  // light theme
        EXPECT_EQ(canvas->height_edit.point_for_edit_height, p.c);
        d.setDoubleValue(7.25);
        return int(QDialog::Accepted);
    };
    // About 7 pixels from the point, within the reach of 15.
    click(at(p.c) + QPoint(5, -5));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(p.c->height, 7.25);
    EXPECT_EQ(w->history.undo_stack.back()->name(), "Изменить высоту");
    EXPECT_EQ(*w->last_command_name, "Edit height");
    EXPECT_FALSE(canvas->edit_height_mode);  // one point per activation
    // The triangles see the new height at once; the contours wait for the next build.
    EXPECT_DOUBLE_EQ(korvel::interpolate_height_from_surface(scene().tin_triangles, 2010, 1010), (0 + 3 + 7.25) / 3);
    EXPECT_TRUE(same_contours(scene().elevation_contours, contours));
    rebuild_tin();
    EXPECT_FALSE(same_contours(scene().elevation_contours, contours));
    // Two undos are needed: the rebuild is on the history above the height edit.
    w->undo_last_action();
    w->undo_last_action();
    EXPECT_EQ(p.c->height, 6.0);

    // Cancel changes nothing; the right button ends the mode without a dialog.
    on_dialog = [](QInputDialog& d) {
        // A changed value goes in before the rejection, so applying it by mistake would show.
        d.setDoubleValue(1.0);
        return int(QDialog::Rejected);
    };
    const size_t depth = w->history.undo_stack.size();
    w->menu_points_edit_height();
    click(at(p.c));
    EXPECT_EQ(p.c->height, 6.0);
    EXPECT_EQ(w->history.undo_stack.size(), depth);
    EXPECT_FALSE(canvas->edit_height_mode);
    w->menu_points_edit_height();
    click(at(p.c), Qt::RightButton);
    EXPECT_FALSE(canvas->edit_height_mode);
    // One accepted dialog and one cancelled; the right click opened none.
    EXPECT_EQ(dialogs, 2);
}

TEST_F(PlanEditing, TheHeightFieldKeepsToItsRange) {
    TinPlan p = tin_plan(*this);
    // A point whose stored height is finer than the field's three decimals; it is used after the
    // typing cases.
    p.a->height = 12.34567;  // more decimals than the field shows
    w->is_dark_theme = true;
    QString typed;
    // Holds typed by reference, so each case sets the text before its click and the hook reads the
    // current one.
    on_dialog = [&](QInputDialog& d) {
        EXPECT_EQ(d.styleSheet(),
                  "QLabel { color: #000000; }\nQLineEdit { color: #000000; background-color: #FFFFFF; }\n"
                  "QDoubleSpinBox { color: #000000; background-color: #FFFFFF; }");
        auto* field = d.findChild<QDoubleSpinBox*>();
        auto* line = field ? field->findChild<QLineEdit*>() : nullptr;
        EXPECT_TRUE(line);
        // Leaves through a rejection instead of using a null field, so a missing line edit fails
        // the check without a crash.
        if (!line) return int(QDialog::Rejected);
        line->selectAll();
        // Keys go in one at a time, so the field can refuse each one; setDoubleValue would bypass
        // that.
        QTest::keyClicks(line, typed);
        return int(QDialog::Accepted);
    };
    struct Case {
        const char* typed;
        // The other two cases work the same way: -10000.5 loses its last 5 because it would pass
        // the minimum, and 9999.9999 loses its fourth decimal.
        double height;
    } cases[] = {
        {"20000", 2000.0},  // the fifth digit is refused
        {"-10000.5", -10000.0},
        {"9999.9999", 9999.999},
    };
    for (const auto& c : cases) {
        typed = c.typed;
        w->menu_points_edit_height();
        click(at(p.b));
        EXPECT_DOUBLE_EQ(p.b->height, c.height) << c.typed;
    }
    // OK on the value as shown keeps the height exactly as it was.
    on_dialog = [](QInputDialog&) { return int(QDialog::Accepted); };
    w->menu_points_edit_height();
    click(at(p.a));
    // The field shows 12.346, so writing the shown value back would lose digits; the exact
    // comparison catches that.
    EXPECT_EQ(p.a->height, 12.34567);
    p.a->height = 25000.0;  // imported beyond the field's range
    w->menu_points_edit_height();
    click(at(p.a));
    // The field cannot hold more than 10000, so accepting it unchanged must not pull the height
    // down to that limit.
    EXPECT_EQ(p.a->height, 25000.0);
}

TEST_F(PlanEditing, ClicksWithNothingToHit) {
    // No points at all: every mode ignores its clicks.
    w->menu_points_delete();
    click(QPoint(200, 200));
    click(QPoint(200, 200), Qt::RightButton);  // the menu, dismissed
    EXPECT_TRUE(canvas->point_deletion.selected_points_for_delete.empty());
    // Ignored clicks leave the mode on, so it is stopped by hand before the next one is tried.
    canvas->stop_delete_point_mode();
    w->menu_points_edit_height();
    click(QPoint(200, 200));
    EXPECT_EQ(dialogs, 0);
    canvas->stop_edit_height_mode();
    // Drops the boxes shown by the earlier entries; the rectangle entry shows none of its own, so
    // a box found below would come from the clicks.
    boxes.clear();
    w->menu_points_delete_in_contour();
    click(QPoint(200, 200));
    click(QPoint(300, 300));
    EXPECT_TRUE(boxes.empty());  // no view: the rectangle is cancelled
    EXPECT_FALSE(canvas->delete_rect_mode);
    EXPECT_TRUE(w->history.undo_stack.empty());
}

// Starts three modes without stopping any, so that closing the project has to end them all and
// drop what they collected.
TEST_F(PlanEditing, ClosingTheProjectEndsTheModes) {
    TinPlan p = tin_plan(*this);
    w->menu_points_delete();
    click(at(p.a));
    w->menu_points_create_new();
    w->menu_points_delete_in_contour();
    click(at(p.b));
    w->project.project_dirty = false;
    w->close_project();
    EXPECT_FALSE(canvas->delete_point_mode || canvas->create_point_mode || canvas->delete_rect_mode);
    EXPECT_TRUE(canvas->point_deletion.selected_points_for_delete.empty());
    EXPECT_FALSE(canvas->rect_deletion.delete_rect_start);
    // Clicks afterwards reach no mode and change nothing.
    click(QPoint(200, 200));
    EXPECT_TRUE(scene().points.empty());

    // Every mode of the canvas ends with the scene it collected from.
    using W = DrawingWidget;
    // The list is kept by hand: a new mode of the canvas is covered only once its flag is added
    // here.
    bool W::*flags[] = {
        &W::delete_rect_mode,   &W::delete_contour_mode, &W::contour_selection_mode,    &W::zoom_window_mode,
        &W::delete_point_mode,  &W::edit_height_mode,    &W::create_point_mode,         &W::delete_tin_mode,
        &W::edit_edge_mode,     &W::struct_line_active,  &W::struct_line_delete_active, &W::cliff_mode,
        &W::rock_mode,          &W::slope_mode,          &W::slope_fort_mode,           &W::forest_contour_mode,
        &W::grass_contour_mode, &W::bush_contour_mode,   &W::stone_contour_mode,        &W::lawn_contour_mode,
        &W::forest_delete_mode, &W::grass_delete_mode,   &W::bush_delete_mode,          &W::stone_delete_mode,
        &W::lawn_delete_mode,   &W::cliff_delete_mode,   &W::rock_delete_mode,          &W::slope_delete_mode,
    };
    // Flags are set directly, without the start functions, so this part checks the flags alone and
    // not cursors or collected data.
    for (auto flag : flags) (*canvas).*flag = true;
    // The project is already closed at this point, so the reset must not depend on one being open.
    w->close_project();
    for (auto flag : flags) EXPECT_FALSE((*canvas).*flag);
}

}  // namespace
