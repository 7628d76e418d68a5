// The press dispatch: which mode takes a press, which modes let the middle
// button pan, the modes that _deactivate_all_modes ends, and the general
// context menu of a right press without a mode.
#include <QMenu>
#include <QTimer>
#include <memory>

#include "test_canvas_fixture.h"

// Puts the canvas into a mode by setting its flag or calling start_zoom_window, sends it a press,
// and reads the outcome from state such as dragging, zoom_window_active or view_state(). Modes are
// listed as pointers to members, so a loop can set and check them from a table. Mouse events are
// delivered synchronously, so a check can follow its press directly. Flags left on at the end of a
// test do no harm, since the fixture builds a new canvas for the next one.
TEST_F(CanvasTest, MiddleButtonPansOnlyInSomeModes) {
    add_plan();
    const struct {
        const char* mode;
        bool DrawingWidget::*flag;
        bool pans;
    } cases[] = {
        {"no mode", nullptr, true},
        {"rectangle deletion", &DrawingWidget::delete_rect_mode, false},
        {"boundary deletion", &DrawingWidget::delete_contour_mode, false},
        {"boundary capture", &DrawingWidget::contour_selection_mode, true},
        {"zoom window", &DrawingWidget::zoom_window_mode, false},
        {"point deletion", &DrawingWidget::delete_point_mode, false},
        {"height editing", &DrawingWidget::edit_height_mode, false},
        {"point creation", &DrawingWidget::create_point_mode, true},
        {"structural line deletion", &DrawingWidget::struct_line_delete_active, false},
        {"cliff capture", &DrawingWidget::cliff_mode, true},
        {"bush capture", &DrawingWidget::bush_contour_mode, true},
        {"TIN deletion", &DrawingWidget::delete_tin_mode, true},
        {"edge editing", &DrawingWidget::edit_edge_mode, true},
    };
    for (const auto& c : cases) {
        if (c.flag) (*canvas).*c.flag = true;
        press(QPoint(100, 100), Qt::MiddleButton);
        EXPECT_EQ(canvas->dragging, c.pans) << c.mode;
        // Ends the press while its mode is still on, so that a drag begun in a panning row is not
        // carried into a row that expects none.
        release(QPoint(100, 100), Qt::MiddleButton);
        if (c.flag) (*canvas).*c.flag = false;
    }
}

TEST_F(CanvasTest, EarlierRowsTakeThePress) {
    // The zoom window (row 4) comes before every capture but after the
    // rectangle deletion (row 1): its corner is set only when row 1 is off.
    canvas->cliff_mode = true;
    canvas->start_zoom_window();
    press(QPoint(100, 100), Qt::LeftButton);
    EXPECT_TRUE(canvas->zoom_window_active);
    // Drops the corner set by the first press; otherwise the check after the second press could
    // see the old one.
    canvas->cancel_zoom_window();
    canvas->delete_rect_mode = true;
    canvas->start_zoom_window();
    press(QPoint(100, 100), Qt::LeftButton);
    EXPECT_FALSE(canvas->zoom_window_active);
    EXPECT_TRUE(canvas->cliff_mode);  // the capture goes on underneath
}

TEST_F(CanvasTest, DeactivationEndsTheListedModesOnly) {
    bool DrawingWidget::*ended[] = {
        &DrawingWidget::delete_rect_mode,   &DrawingWidget::delete_contour_mode, &DrawingWidget::contour_selection_mode,
        &DrawingWidget::zoom_window_mode,   &DrawingWidget::delete_point_mode,   &DrawingWidget::edit_height_mode,
        &DrawingWidget::create_point_mode,  &DrawingWidget::delete_tin_mode,     &DrawingWidget::forest_contour_mode,
        &DrawingWidget::grass_contour_mode, &DrawingWidget::lawn_contour_mode,   &DrawingWidget::stone_contour_mode,
        &DrawingWidget::cliff_mode,         &DrawingWidget::rock_mode,           &DrawingWidget::slope_delete_mode};
    // The split does not follow the names: bush_contour_mode stays on while the forest, grass,
    // lawn and stone contours end, and slope_delete_mode ends while rock_delete_mode stays. Code
    // that needs one of these off has to clear it separately.
    bool DrawingWidget::*kept[] = {&DrawingWidget::bush_contour_mode,         &DrawingWidget::slope_mode,
                                   &DrawingWidget::slope_fort_mode,           &DrawingWidget::struct_line_active,
                                   &DrawingWidget::struct_line_delete_active, &DrawingWidget::edit_edge_mode,
                                   &DrawingWidget::forest_delete_mode,        &DrawingWidget::grass_delete_mode,
                                   &DrawingWidget::bush_delete_mode,          &DrawingWidget::stone_delete_mode,
                                   &DrawingWidget::lawn_delete_mode,          &DrawingWidget::cliff_delete_mode,
                                   &DrawingWidget::rock_delete_mode};
    // The flags are written directly, all 28 at once, so a kept flag that is still true afterwards
    // really survived the call.
    for (auto f : ended) (*canvas).*f = true;
    for (auto f : kept) (*canvas).*f = true;
    canvas->_deactivate_all_modes();
    for (auto f : ended) EXPECT_FALSE((*canvas).*f);
    for (auto f : kept) EXPECT_TRUE((*canvas).*f);
}

TEST_F(CanvasTest, RightPressWithoutAModeOpensTheGeneralMenu) {
    struct Seen {
        bool fired = false;
        QStringList texts;
    };
    auto seen = std::make_shared<Seen>();
    // Armed before the press, because the open menu holds up the test and only this callback
    // closes it. The callback shares ownership of the record, which therefore stays valid even if
    // the test has ended by then. With no popup open it still sets fired but leaves texts empty,
    // and the list comparison fails.
    QTimer::singleShot(100, [seen] {
        seen->fired = true;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) seen->texts << a->text();
            menu->close();
        }
    });
    press(QPoint(200, 200), Qt::RightButton);  // returns when the menu closes
    // Does nothing if the timer already fired inside the menu's event loop. If the press came back
    // early, it runs at most 200 rounds, so the test cannot hang.
    for (int i = 0; i < 200 && !seen->fired; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(seen->fired);
    EXPECT_EQ(seen->texts, (QStringList{QStringLiteral("Повторить: -"), QStringLiteral("Отменить: -")}));
}

TEST_F(CanvasTest, LeftPressWithoutAModeChangesNothing) {
    add_plan();
    const auto view = canvas->view_state();
    // (200, 200) is clear of the plan's points, which lie at (50, 550), (750, 200) and (330, 410).
    press(QPoint(200, 200), Qt::LeftButton);
    release(QPoint(200, 200), Qt::LeftButton);
    EXPECT_EQ(canvas->view_state(), view);
    // add_plan writes to the scene without a command, so an entry here could only come from the
    // click.
    EXPECT_TRUE(window->history.undo_stack.empty());
}
