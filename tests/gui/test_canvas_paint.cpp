// The paint pass into an image: where a point, its label and a grid cross
// must show, the theme, the toggles, and the cached pass against the direct one.
#include <QAction>

#include "test_canvas_fixture.h"

namespace {

// Screen positions of the fixture plan at zoom 1.
const QPoint kA(50, 550), kC(330, 410);
// A grid node at east 1070, north 2030.
const QPoint kNode(540, 340);

bool is_greenish(const QColor& c) { return c.green() > c.red() + 25 && c.green() > c.blue() + 25; }

int dark_label_pixels(const QImage& image, QPoint point) {
    // The label's base line starts 7 px right of and 5 px above the point.
    int n = 0;
    for (int j = point.y() - 15; j <= point.y() - 3; ++j)
        for (int i = point.x() + 7; i <= point.x() + 40; ++i)
            if (is_dark_pixel(QColor(image.pixel(i, j)))) ++n;
    return n;
}

}  // namespace

TEST_F(CanvasTest, PointLabelAndGridCross) {
    add_plan();
    window->scene.grid_nodes.push_back({1070, 2030});
    const QImage image = paint(false);
    // The ring of radius 2 with a 2-pixel pen around each point.
    EXPECT_GT(count_pixels(image, kA.x(), kA.y(), 3, is_dark_pixel), 4);
    EXPECT_GT(count_pixels(image, kC.x(), kC.y(), 3, is_dark_pixel), 4);
    EXPECT_TRUE(is_dark_pixel(QColor(image.pixel(kC.x() + 2, kC.y()))));
    // Its name "C3" to the upper right.
    EXPECT_GT(dark_label_pixels(image, kC), 5);
    // Nothing to the left of the point.
    EXPECT_EQ(count_pixels(image, kC.x() - 20, kC.y() - 8, 5, is_dark_pixel), 0);
    // Grid cross: 3 m half size at 1:1000 is 21 px at 7 px/m.
    EXPECT_TRUE(is_greenish(QColor(image.pixel(kNode.x() - 15, kNode.y()))) ||
                is_greenish(QColor(image.pixel(kNode.x() - 15, kNode.y() - 1))));
    EXPECT_TRUE(is_greenish(QColor(image.pixel(kNode.x(), kNode.y() + 15))) ||
                is_greenish(QColor(image.pixel(kNode.x() - 1, kNode.y() + 15))));
    EXPECT_EQ(count_pixels(image, kNode.x() - 28, kNode.y(), 2, is_greenish), 0);
    EXPECT_EQ(count_pixels(image, kNode.x() - 10, kNode.y() - 10, 3, is_greenish), 0);
    // Background elsewhere.
    EXPECT_TRUE(is_white(QColor(image.pixel(600, 500))));
}

TEST_F(CanvasTest, GridCrossFollowsTheSurveyScale) {
    add_plan();
    window->scene.grid_nodes.push_back({1070, 2030});
    struct Case {
        const char* scale;
        int arm_at;  // a pixel on the arm that only the larger cross reaches
        bool reached;
    };
    const Case cases[] = {{"1000", 35, false}, {"2000", 35, true}, {"not a number", 35, false}, {"nan", 35, false}};
    for (const auto& c : cases) {
        window->project.survey_scale = c.scale;
        canvas->refresh_view();
        const QImage image = paint(false);
        const bool reached = is_greenish(QColor(image.pixel(kNode.x() - c.arm_at, kNode.y()))) ||
                             is_greenish(QColor(image.pixel(kNode.x() - c.arm_at, kNode.y() - 1)));
        EXPECT_EQ(reached, c.reached) << c.scale;
    }
}

TEST_F(CanvasTest, ACrossSmallerThanAPixelKeepsOnePixelArms) {
    add_plan();
    window->scene.grid_nodes.push_back({1070, 2030});
    window->project.survey_scale = "10";  // 0.03 m half size: 0.21 px at 7 px/m
    canvas->refresh_view();
    const QImage image = paint(false);
    // Arms of one pixel each way: a small plus sign of inked pixels around
    // the node; arms of a fifth of a pixel would leave a faint dot.
    auto inked = [](const QColor& c) { return !is_white(c); };
    EXPECT_GE(count_pixels(image, kNode.x(), kNode.y(), 3, inked), 10);
    EXPECT_GE(count_pixels(image, kNode.x(), kNode.y(), 2, is_greenish), 1);
    EXPECT_EQ(count_pixels(image, kNode.x() - 4, kNode.y(), 0, is_greenish), 0);
}

TEST_F(CanvasTest, TogglesGateThePointsAndLabels) {
    add_plan();
    ASSERT_NE(window->action_point_name, nullptr);
    window->action_point_name->setChecked(false);
    QImage image = paint(false);
    EXPECT_EQ(dark_label_pixels(image, kC), 0);
    EXPECT_GT(count_pixels(image, kC.x(), kC.y(), 3, is_dark_pixel), 4);
    window->action_point_height->setChecked(true);  // "12.35"
    image = paint(false);
    EXPECT_GT(dark_label_pixels(image, kC), 5);
    window->action_points->setChecked(false);
    image = paint(false);
    EXPECT_EQ(count_pixels(image, kC.x(), kC.y(), 3, is_dark_pixel), 0);
    EXPECT_EQ(dark_label_pixels(image, kC), 0);
}

TEST_F(CanvasTest, GeneratedPointsHideWithTheirLines) {
    add_plan();
    korvel::StructuralLine line;
    // An ordinary point sharing the name of a generated one hides as well.
    line.generated.push_back(korvel::make_point("C3", 0, 0, 0));
    window->scene.structural_lines.push_back(line);
    EXPECT_GT(count_pixels(paint(false), kC.x(), kC.y(), 3, is_dark_pixel), 4);
    window->action_structure_lines->setChecked(false);
    const QImage image = paint(false);
    EXPECT_EQ(count_pixels(image, kC.x(), kC.y(), 3, is_dark_pixel), 0);
    EXPECT_GT(count_pixels(image, kA.x(), kA.y(), 3, is_dark_pixel), 4);
}

TEST_F(CanvasTest, DarkThemeColours) {
    add_plan();
    window->is_dark_theme = true;
    const QImage image = paint(false);
    EXPECT_EQ(QColor(image.pixel(600, 500)), QColor(30, 30, 30));
    auto light = [](const QColor& c) { return c.red() > 180 && c.green() > 180 && c.blue() > 180; };
    EXPECT_GT(count_pixels(image, kC.x(), kC.y(), 3, light), 4);
}

TEST_F(CanvasTest, CrossCursorAndArrow) {
    canvas->mouse_position = QPoint(400, 300);
    QImage image = paint(false);
    // A 1-pixel line on a pixel edge shares its colour between two rows.
    auto cursor_green = [](const QColor& c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 60; };
    EXPECT_TRUE(cursor_green(QColor(image.pixel(400 + 12, 300))));  // arm, 15 px by default
    EXPECT_TRUE(cursor_green(QColor(image.pixel(400, 300 - 12))));
    EXPECT_TRUE(cursor_green(QColor(image.pixel(396, 302))));  // the square
    EXPECT_TRUE(is_white(QColor(image.pixel(400 + 20, 300))));
    // No arrow outside the rectangle modes.
    EXPECT_EQ(count_pixels(image, 414, 320, 3, is_dark_pixel), 0);
    canvas->start_zoom_window();
    image = paint(false);
    EXPECT_GT(count_pixels(image, 414, 320, 3, is_dark_pixel), 4);
    // Near the bottom-right corner the arrow stays inside.
    canvas->mouse_position = QPoint(799, 599);
    image = paint(false);
    EXPECT_GT(count_pixels(image, 800 - 14 + 2, 600 - 22 + 8, 2, is_dark_pixel), 2);
}

TEST_F(CanvasTest, NoPointsLeavesOnlyTheBackgroundAndCursor) {
    const QImage image = paint(false);
    for (QPoint p : {kA, kC, kNode, QPoint(10, 10)}) EXPECT_TRUE(is_white(QColor(image.pixel(p)))) << p.x();
}

TEST_F(CanvasTest, CachedPassEqualsTheFullPass) {
    add_plan();
    window->scene.grid_nodes.push_back({1070, 2030});
    window->scene.grid_nodes.push_back({1010, 2010});
    ASSERT_TRUE(canvas->use_scene_cache);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"first paint", [] {}},
        {"pointer move", [&] { move(QPoint(200, 200)); }},
        {"another move", [&] { move(QPoint(337, 405)); }},
        {"scene change",
         [&] {
             window->scene.points.push_back(korvel::make_point("D4", 2030, 1060, 1));
             canvas->refresh_view();
         }},
        {"height edited in place",
         [&] {
             window->action_point_height->setChecked(true);
             window->scene.points[0]->height = 99;
             canvas->refresh_view();
         }},
        {"wheel zoom", [&] { canvas->zoom_at_point(1, QPoint(300, 300)); }},
        {"theme", [&] { window->is_dark_theme = true; }},
        {"toggle", [&] { window->action_grid->setChecked(false); }},
        {"zoom window open",
         [&] {
             canvas->start_zoom_window();
             press(QPoint(100, 100), Qt::LeftButton);
             move(QPoint(300, 250));
         }},
        {"zoom window follows", [&] { move(QPoint(310, 260)); }},
        {"zoom window cancelled", [&] { canvas->cancel_zoom_window(); }},
    };
    for (const auto& step : steps) {
        step.change();
        const QImage cached = paint(true);
        const QImage full = paint(false);
        EXPECT_TRUE(cached == full) << step.what;
    }
}

TEST_F(CanvasTest, WidgetRepaintEqualsTheFullPass) {
    add_plan();
    window->scene.grid_nodes.push_back({1070, 2030});
    canvas->mouse_position = QPoint(420, 310);
    for (bool cache : {true, false}) {
        canvas->use_scene_cache = cache;
        // The widget paints itself through its paint event.
        const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(shown == paint(false)) << "cache " << cache;
    }
}

TEST_F(CanvasTest, PointerMovesReuseTheCachedLayers) {
    add_plan();
    paint(true);
    const int renders = canvas->scene_cache_renders();
    for (int i = 0; i < 5; ++i) {
        move(QPoint(100 + i * 10, 100));
        paint(true);
    }
    EXPECT_EQ(canvas->scene_cache_renders(), renders);
    canvas->refresh_view();
    paint(true);
    EXPECT_EQ(canvas->scene_cache_renders(), renders + 1);
    canvas->offset_x += 5;  // a view change without refresh_view still counts
    paint(true);
    EXPECT_EQ(canvas->scene_cache_renders(), renders + 2);
}
