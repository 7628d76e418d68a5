// A middle-button pan shows the image of the static layers shifted while the
// button is held, without painting them again, and the release repaints the
// exact pass.
#include <QPainter>

#include "canvas/editor/paint_context.h"
#include "test_canvas_fixture.h"

namespace {

struct CanvasPan : CanvasTest {
    void SetUp() override {
        CanvasTest::SetUp();
        add_plan();
        window->scene.grid_nodes = {{1070, 2030}, {1010, 2010}, {1095, 2045}};
    }
    // Whether `after` shows `before` moved by (dx, dy) outside the box
    // around the cursor (drawn over the image at the pointer).
    static bool shows_shifted(const QImage& before, const QImage& after, int dx, int dy, QPoint cursor) {
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const int sx = x + dx, sy = y + dy;
                if (!after.rect().contains(sx, sy)) continue;
                if (std::abs(sx - cursor.x()) <= 16 && std::abs(sy - cursor.y()) <= 16) continue;
                if (before.pixel(x, y) != after.pixel(sx, sy)) return false;
            }
        return true;
    }
};

TEST_F(CanvasPan, StepsShiftTheImageAndTheReleaseRepaintsExactly) {
    canvas->mouse_position = QPoint(400, 300);
    const QImage before = paint(true);
    const int renders = canvas->scene_cache_renders();

    press(QPoint(400, 300), Qt::MiddleButton);
    QPoint pos(400, 300);
    for (int i = 0; i < 6; ++i) {
        pos += QPoint(7, 3);
        move(pos, Qt::MiddleButton);
        const QImage step = paint(true);
        EXPECT_EQ(canvas->scene_cache_renders(), renders) << "step " << i;
        const int dx = pos.x() - 400, dy = pos.y() - 300;
        EXPECT_TRUE(shows_shifted(before, step, dx, dy, pos)) << "step " << i;
        // The uncovered edges show the background.
        EXPECT_TRUE(is_white(QColor(step.pixel(dx - 1, 200)))) << "step " << i;
        EXPECT_TRUE(is_white(QColor(step.pixel(600, dy - 1)))) << "step " << i;
    }
    release(pos, Qt::MiddleButton);
    EXPECT_FALSE(canvas->dragging);
    const QImage after = paint(true);
    EXPECT_EQ(canvas->scene_cache_renders(), renders + 1);
    EXPECT_TRUE(after == paint(false));
    // The widget's own paint event shows the same.
    EXPECT_TRUE(canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == paint(false));
}

TEST_F(CanvasPan, DarkThemeUncoversTheDarkBackground) {
    window->is_dark_theme = true;
    paint(true);
    press(QPoint(400, 300), Qt::MiddleButton);
    move(QPoint(380, 330), Qt::MiddleButton);
    const QImage step = paint(true);
    EXPECT_EQ(QColor(step.pixel(790, 100)), QColor(30, 30, 30));  // right edge uncovered
    EXPECT_EQ(QColor(step.pixel(100, 10)), QColor(30, 30, 30));   // top edge uncovered
    release(QPoint(380, 330), Qt::MiddleButton);
    EXPECT_TRUE(paint(true) == paint(false));
}

// Anything but the two offsets changing during the drag is painted afresh.
TEST_F(CanvasPan, OtherChangesDuringTheDragArePaintedExactly) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"scene change",
         [&] {
             window->scene.points.push_back(korvel::make_point("D4", 2030, 1060, 1));
             canvas->refresh_view();
         }},
        {"wheel zoom", [&] { canvas->zoom_at_point(1, QPoint(300, 300)); }},
        {"theme", [&] { window->is_dark_theme = !window->is_dark_theme; }},
        {"toggle", [&] { window->action_grid->setChecked(!window->action_grid->isChecked()); }},
        {"half a pixel", [&] { canvas->offset_x += 0.5; }},
    };
    for (const Case& c : cases) {
        paint(true);
        press(QPoint(400, 300), Qt::MiddleButton);
        move(QPoint(420, 310), Qt::MiddleButton);
        paint(true);
        c.change();
        const int renders = canvas->scene_cache_renders();
        const QImage during = paint(true);
        EXPECT_EQ(canvas->scene_cache_renders(), renders + 1) << c.what;
        EXPECT_TRUE(during == paint(false)) << c.what;
        // Later steps shift the new image.
        move(QPoint(430, 320), Qt::MiddleButton);
        paint(true);
        EXPECT_EQ(canvas->scene_cache_renders(), renders + 1) << c.what;
        release(QPoint(430, 320), Qt::MiddleButton);
        EXPECT_TRUE(paint(true) == paint(false)) << c.what;
    }
}

// A pan in a mode keeps that mode's image too: the middle press changes no
// mode state.
TEST_F(CanvasPan, APanInAModeDoesNotRepaintTheStaticLayers) {
    canvas->enter_contour_selection_mode();
    paint(true);
    const int renders = canvas->scene_cache_renders();
    press(QPoint(400, 300), Qt::MiddleButton);
    for (int i = 1; i <= 4; ++i) {
        move(QPoint(400 + 5 * i, 300), Qt::MiddleButton);
        paint(true);
    }
    EXPECT_EQ(canvas->scene_cache_renders(), renders);
    EXPECT_TRUE(canvas->contour_selection_mode);
    release(QPoint(420, 300), Qt::MiddleButton);
    EXPECT_TRUE(paint(true) == paint(false));
}

// Moving back to the start records no command, yet the release repaints.
TEST_F(CanvasPan, ADragBackToTheStartRecordsNothingAndRepaints) {
    paint(true);
    const int renders = canvas->scene_cache_renders();
    press(QPoint(400, 300), Qt::MiddleButton);
    move(QPoint(450, 330), Qt::MiddleButton);
    paint(true);
    move(QPoint(400, 300), Qt::MiddleButton);
    paint(true);
    release(QPoint(400, 300), Qt::MiddleButton);
    EXPECT_TRUE(window->history.undo_stack.empty());
    EXPECT_TRUE(paint(true) == paint(false));
    EXPECT_EQ(canvas->scene_cache_renders(), renders + 1);
}

}  // namespace
