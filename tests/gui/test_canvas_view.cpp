// Navigation on the canvas: pan recording, wheel, zoom buttons, zoom window,
// fit, coordinates in the status bar, cursor on entering and leaving.
#include <QKeyEvent>
#include <QWheelEvent>
#include <cmath>

#include "canvas/editor/view_commands.h"
#include "test_canvas_fixture.h"

namespace {

// The pointer is borrowed from the history, so read it before the next command, undo or clear
// changes the stack. It is null when the stack is empty, and the tests that dereference it count
// the recorded commands first.
const korvel::Command* top(MainWindow& w) {
    return w.history.undo_stack.empty() ? nullptr : w.history.undo_stack.back().get();
}

}  // namespace

TEST_F(CanvasTest, ConversionsThroughTheWidget) {
    // Without points there is nothing to derive a transform from, so both directions give an empty
    // optional instead of a position.
    EXPECT_FALSE(canvas->screen_to_world_coordinates(QPoint(10, 10)).has_value());
    EXPECT_FALSE(canvas->world_to_screen_coordinates(std::make_pair(2000.0, 1000.0)).has_value());
    add_plan();
    const auto world = canvas->screen_to_world_coordinates(QPoint(50, 550));
    ASSERT_TRUE(world.has_value());
    // World pairs hold north first and east second, the reverse of the x, y order of QPoint.
    EXPECT_DOUBLE_EQ(world->first, 2000.0);
    EXPECT_DOUBLE_EQ(world->second, 1000.0);
    // Truncated toward zero: 1000.1 m east is 50.7 px.
    EXPECT_EQ(canvas->world_to_screen_coordinates(std::make_pair(2000.0, 1000.1)), QPoint(50, 550));
    // An empty position passes through as empty even when the plan has a valid transform.
    EXPECT_FALSE(canvas->world_to_screen_coordinates(std::nullopt).has_value());
}

TEST_F(CanvasTest, PanRecordsOneCommandPerDrag) {
    add_plan();
    press(QPoint(100, 100), Qt::MiddleButton);
    // Twenty moves of (5, 2) end at (200, 140), which is 100 px right and 40 px down in total. The
    // offsets below must equal that sum, with y negated because offset_y grows upwards.
    for (int i = 1; i <= 20; ++i) move(QPoint(100 + i * 5, 100 + i * 2), Qt::MiddleButton);
    EXPECT_TRUE(window->history.undo_stack.empty());  // nothing until the release
    release(QPoint(200, 140), Qt::MiddleButton);
    ASSERT_EQ(window->history.undo_stack.size(), 1u);
    EXPECT_EQ(top(*window)->name(), "Панорамирование");
    EXPECT_DOUBLE_EQ(canvas->offset_x, 100.0);
    EXPECT_DOUBLE_EQ(canvas->offset_y, -40.0);  // the plan follows the pointer down
    EXPECT_FALSE(canvas->dragging);
    EXPECT_TRUE(window->project.project_dirty);
    // One undo has to take back both offsets of the whole drag, not just its last move.
    window->undo_last_action();
    EXPECT_DOUBLE_EQ(canvas->offset_x, 0.0);
    EXPECT_DOUBLE_EQ(canvas->offset_y, 0.0);
    window->redo_last_action();
    EXPECT_DOUBLE_EQ(canvas->offset_x, 100.0);
}

TEST_F(CanvasTest, MiddleClickWithoutMovementRecordsNothing) {
    add_plan();
    press(QPoint(100, 100), Qt::MiddleButton);
    // This move carries the held button but no distance, so the view ends where it began and the
    // release has no change to record.
    move(QPoint(100, 100), Qt::MiddleButton);
    release(QPoint(100, 100), Qt::MiddleButton);
    EXPECT_TRUE(window->history.undo_stack.empty());
    EXPECT_FALSE(window->project.project_dirty);
    // A move without the middle button held does not pan.
    press(QPoint(100, 100), Qt::MiddleButton);
    // Panning depends on the buttons reported with the move itself, not on the earlier press. The
    // release 50 px away records nothing either, so the release position alone must not shift the
    // view.
    move(QPoint(150, 150), Qt::NoButton);
    release(QPoint(150, 150), Qt::MiddleButton);
    EXPECT_TRUE(window->history.undo_stack.empty());
}

// The zoom window takes precedence over the middle button: the press must not start a drag, or the
// plan would slide under the frame being drawn.
TEST_F(CanvasTest, ZoomWindowDoesNotPan) {
    add_plan();
    canvas->start_zoom_window();
    press(QPoint(100, 100), Qt::MiddleButton);
    move(QPoint(200, 200), Qt::MiddleButton);
    release(QPoint(200, 200), Qt::MiddleButton);
    EXPECT_FALSE(canvas->dragging);
    EXPECT_EQ(canvas->offset_x, 0.0);
    EXPECT_TRUE(window->history.undo_stack.empty());
}

TEST_F(CanvasTest, WheelStepGoesThroughExecuteCommand) {
    add_plan();
    // The pixel delta stays empty and the step goes in as the angle delta, where 120 is one notch
    // of an ordinary wheel. sendEvent returns after delivery, so the result can be checked at
    // once.
    auto wheel = [&](QPoint delta) {
        QWheelEvent event(QPointF(300, 200), QPointF(canvas->mapToGlobal(QPoint(300, 200))), QPoint(), delta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.get(), &event);
    };
    // The world position under the pointer is the fixed point of a wheel zoom; it is read before
    // and after the step to show that it stays put.
    const auto before = canvas->screen_to_world_coordinates(QPoint(300, 200));
    wheel(QPoint(0, 120));
    EXPECT_DOUBLE_EQ(canvas->zoom_factor, 1.1);
    const auto after = canvas->screen_to_world_coordinates(QPoint(300, 200));
    EXPECT_NEAR(after->first, before->first, 1e-9);
    EXPECT_NEAR(after->second, before->second, 1e-9);
    ASSERT_EQ(window->history.undo_stack.size(), 1u);
    EXPECT_EQ(top(*window)->name(), "Масштабирование");
    EXPECT_TRUE(window->project.project_dirty);
    wheel(QPoint(120, 0));  // a purely horizontal scroll zooms out
    // A step in and a step out do not cancel: 1.1 * 0.9 leaves 0.99.
    EXPECT_DOUBLE_EQ(canvas->zoom_factor, 1.1 * 0.9);
    // At the limit a step still records a command with equal zooms.
    canvas->zoom_factor = 10000.0;
    // Setting zoom_factor directly records nothing, so this is the third command after the two
    // wheel steps above.
    wheel(QPoint(0, 120));
    auto* zoom = dynamic_cast<const ZoomCommand*>(top(*window));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->old_zoom, 10000.0);
    EXPECT_EQ(zoom->new_zoom, 10000.0);
    EXPECT_EQ(window->history.undo_stack.size(), 3u);
}

TEST_F(CanvasTest, WheelWithoutPointsDoesNothing) {
    // The wheel path needs a world position to hold under the pointer, and an empty scene has
    // none, so neither the zoom nor the history changes.
    canvas->zoom_at_point(1, QPoint(10, 10));
    EXPECT_EQ(canvas->zoom_factor, 1.0);
    EXPECT_TRUE(window->history.undo_stack.empty());
}

TEST_F(CanvasTest, ZoomButtonsUseAddCommandWithItsLimit) {
    // One step more than the history holds: the oldest command is dropped, while the zoom keeps
    // all 51 steps. 1.2 to the power 51 is about 10920, so the buttons also pass the 10000 at
    // which the wheel stops.
    for (int i = 0; i < 51; ++i) canvas->zoom_in_view();  // no points needed
    EXPECT_EQ(window->history.undo_stack.size(), 50u);
    // Unlike a wheel step, a button zoom leaves the project unmodified.
    EXPECT_FALSE(window->project.project_dirty);
    EXPECT_NEAR(canvas->zoom_factor, std::pow(1.2, 51), 1e-6 * std::pow(1.2, 51));
    canvas->zoom_out_view();
    EXPECT_EQ(top(*window)->name(), "Масштабирование");
    window->undo_last_action();
    EXPECT_NEAR(canvas->zoom_factor, std::pow(1.2, 51), 1e-6 * std::pow(1.2, 51));
}

TEST_F(CanvasTest, ZoomWindowTenPixelRule) {
    add_plan();
    // Sizes count both corner pixels: 100 to 108 is 9 px and 100 to 109 is 10. Both sides must
    // reach 10, so a long but thin frame is refused.
    struct Case {
        QPoint first, second;
        bool zooms;
    };
    const Case cases[] = {
        {{100, 100}, {108, 300}, false},  // 9 px wide
        {{100, 100}, {300, 108}, false},  // 9 px high
        {{100, 100}, {109, 109}, true},   // 10 × 10
        {{300, 300}, {100, 200}, true},   // corners in any order
    };
    for (const auto& c : cases) {
        // History, command name and view are reset for each case, otherwise the command and zoom
        // of an accepted frame would show up in the checks of the next.
        window->history.clear();
        window->last_command_name.reset();
        canvas->set_view_state({});
        canvas->start_zoom_window();
        EXPECT_TRUE(canvas->zoom_window_mode);
        EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
        // The first press sets one corner, moves without a button drag the other, and the second
        // press ends the mode whether or not the frame is large enough to zoom.
        press(c.first, Qt::LeftButton);
        EXPECT_TRUE(canvas->zoom_window_active);
        move(c.second);
        EXPECT_EQ(canvas->zoom_window_end, c.second);
        press(c.second, Qt::LeftButton);
        EXPECT_FALSE(canvas->zoom_window_mode);
        EXPECT_FALSE(canvas->zoom_window_active);
        EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);
        EXPECT_EQ(window->history.undo_stack.size(), c.zooms ? 1u : 0u) << c.second.x() << "," << c.second.y();
        EXPECT_EQ(canvas->zoom_factor != 1.0, c.zooms);
        EXPECT_EQ(window->last_command_name.has_value(), c.zooms);
        if (c.zooms) EXPECT_EQ(*window->last_command_name, QStringLiteral("Показать в рамке"));
        EXPECT_FALSE(window->project.project_dirty);
    }
}

TEST_F(CanvasTest, EscapeAndRightPressInTheZoomWindow) {
    canvas->start_zoom_window();
    press(QPoint(100, 100), Qt::LeftButton);
    press(QPoint(150, 150), Qt::RightButton);  // does not cancel
    EXPECT_TRUE(canvas->zoom_window_active);
    // The key goes straight to the canvas, so the test does not depend on which widget has the
    // keyboard focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(canvas.get(), &escape);
    EXPECT_FALSE(canvas->zoom_window_mode);
    EXPECT_FALSE(canvas->zoom_window_active);
}

TEST_F(CanvasTest, DeactivatingModesEndsTheZoomWindow) {
    canvas->start_zoom_window();
    canvas->_deactivate_all_modes();
    EXPECT_FALSE(canvas->zoom_window_mode);
}

TEST_F(CanvasTest, FitAndMiddleDoubleClick) {
    add_plan();
    // Start from a view that is clearly not the fitted one, so that the double click has something
    // to change.
    canvas->set_view_state({3.0, 70, -20});
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPoint(10, 10), canvas->mapToGlobal(QPoint(10, 10)), Qt::MiddleButton,
                    Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.get(), &dbl);
    // A double click is followed by a release, which must not be taken for the end of a pan and
    // recorded.
    release(QPoint(10, 10), Qt::MiddleButton);
    EXPECT_EQ(canvas->zoom_factor, 1.0);
    const auto centre = canvas->world_to_screen_coordinates(std::make_pair(2025.0, 1050.0));
    EXPECT_EQ(centre, QPoint(400, 300));
    EXPECT_TRUE(window->history.undo_stack.empty());  // fit is not recorded
    window->scene.points.clear();
    canvas->set_view_state({3.0, 70, -20});
    // With no points there are no bounds to fit, so the view falls back to the default state.
    canvas->fit_to_content();
    EXPECT_EQ(canvas->view_state(), korvel::ViewState{});
}

TEST_F(CanvasTest, PointerCoordinatesInTheStatusBar) {
    ASSERT_NE(window->nord_label, nullptr);
    const QString before = window->nord_label->text();
    move(QPoint(50, 550));  // no points: labels stay
    EXPECT_EQ(window->nord_label->text(), before);
    add_plan();
    move(QPoint(50, 550));
    EXPECT_EQ(canvas->mouse_position, QPoint(50, 550));
    EXPECT_TRUE(window->nord_label->text().contains(QStringLiteral("2000.000")))
        << window->nord_label->text().toStdString();
    EXPECT_TRUE(window->east_label->text().contains(QStringLiteral("1000.000")));
}

TEST_F(CanvasTest, CursorOnEnterAndLeave) {
    EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);
    // Qt sends moves without a pressed button only when tracking is on; the status bar coordinates
    // and the second corner of the zoom window rely on them.
    EXPECT_TRUE(canvas->hasMouseTracking());
    EXPECT_EQ(canvas->minimumSize(), QSize(800, 600));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas.get(), &leave);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(canvas.get(), &enter);
    EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);
}

TEST_F(CanvasTest, CursorSizeRepaintsWithTheNewCross) {
    canvas->update_cursor_size(40);
    EXPECT_EQ(canvas->cross_cursor_size, 40);
    canvas->mouse_position = QPoint(400, 300);
    const QImage image = paint(true);
    // 35 px from the centre lies inside an arm of 40 but beyond one of 15, so a cross of the
    // smaller size would leave this pixel white.
    EXPECT_FALSE(is_white(QColor(image.pixel(400 + 35, 300))));
}

TEST(CanvasWithoutWindow, WorksAlone) {
    // With no window there is no history, project or toggle to consult, so each call below has to
    // cope with a null window.
    DrawingWidget alone(nullptr);
    EXPECT_EQ(alone.cross_cursor_size, 15);
    EXPECT_EQ(alone.mouse_position, QPoint(400, 300));
    alone.zoom_in_view();  // nothing to record it in
    EXPECT_DOUBLE_EQ(alone.zoom_factor, 1.2);
    alone.zoom_at_point(1, QPoint(10, 10));  // no points: no wheel step
    EXPECT_DOUBLE_EQ(alone.zoom_factor, 1.2);
    alone.fit_to_content();
    EXPECT_EQ(alone.view_state(), korvel::ViewState{});
    alone.show_context_menu(QPoint(10, 10));  // nothing happens
    // A new QImage has undefined contents, so the white pixel checked below must come from
    // render_view filling the background itself.
    QImage image(alone.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    alone.render_view(painter);
    painter.end();
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(255, 255, 255));
    EXPECT_NE(QColor(image.pixel(400 + 10, 300)), QColor(255, 255, 255));  // the cross
}
