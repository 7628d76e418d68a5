// Symbol captures and deletions fed with what goes wrong in the field:
// edges of no length, repeated and single points, a degenerate ring,
// symbols whose points were deleted, a plan without points, scales that are
// not numbers. Nothing crashes, nothing is half made, nothing is lost.
#include <QImage>
#include <QPainter>

#include "test_symbols_fixture.h"

namespace {

std::string at(int row, int col) { return std::to_string(row * 20 + col + 1); }

struct SymbolsBadInput : SymbolsTest {
    // Upper edge, Finish, lower edge, Finish.
    void two_edges(void (MainWindow::*menu_command)(), const std::vector<std::string>& upper,
                   const std::vector<std::string>& lower) {
        (w.get()->*menu_command)();
        for (const auto& n : upper) click(n);
        menu("Завершить");
        for (const auto& n : lower) click(n);
        menu("Завершить");
    }
    void ring(void (MainWindow::*menu_command)(), const std::vector<std::string>& names) {
        (w.get()->*menu_command)();
        for (const auto& n : names) click(n);
    }
    QImage paint() {
        QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        canvas->render_full_pass(p);
        return image;
    }
};

}  // namespace

TEST_F(SymbolsBadInput, ALowerEdgeOfNoLengthMakesNoCliffOrRockAndEndsTheCapture) {
    const struct {
        const char* name;
        void (MainWindow::*menu)();
        bool DrawingWidget::*flag;
        std::vector<korvel::LinearSymbol> korvel::Scene::*list;
    } cases[] = {
        {"cliff", &MainWindow::menu_symbols_cliff, &DrawingWidget::cliff_mode, &korvel::Scene::cliff_symbols},
        {"rock", &MainWindow::menu_symbols_rock, &DrawingWidget::rock_mode, &korvel::Scene::rock_symbols},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        two_edges(c.menu, {at(0, 0), at(0, 1), at(0, 2)}, {at(2, 1), at(2, 1)});
        EXPECT_FALSE((*canvas).*c.flag);
        EXPECT_TRUE((w->scene.*c.list).empty());
        EXPECT_TRUE(w->scene.structural_lines.empty());
        EXPECT_TRUE(w->history.undo_stack.empty());
        EXPECT_EQ(boxes.size(), 2u);  // the menu's and the upper edge's; none for the failure
    }
}

TEST_F(SymbolsBadInput, UpperEdgesShorterThanTheSpacing) {
    // One point clicked twice: a cliff without strokes, no rock, a slope of
    // two strokes from the first and last upper points.
    two_edges(&MainWindow::menu_symbols_cliff, {at(0, 0), at(0, 0)}, {at(2, 0), at(2, 1)});
    ASSERT_EQ(w->scene.cliff_symbols.size(), 1u);
    EXPECT_TRUE(w->scene.cliff_symbols[0].strokes.empty());
    two_edges(&MainWindow::menu_symbols_rock, {at(0, 0), at(0, 0)}, {at(2, 0), at(2, 1)});
    EXPECT_TRUE(w->scene.rock_symbols.empty());
    EXPECT_FALSE(canvas->rock_mode);
    // A slope ignores the repeated click: a second point is needed.
    w->menu_symbols_slope_unfortified();
    click(at(0, 0));
    click(at(0, 0));
    menu("Завершить");
    EXPECT_EQ(canvas->slope_capture.state, "upper");
    EXPECT_EQ(canvas->slope_capture.upper_points.size(), 1u);
    canvas->stop_slope_mode();
    // The cliff without strokes paints and is deleted like any other.
    paint();
    w->menu_symbols_delete_symbol();
    click_at((screen_of(at(2, 0)) + screen_of(at(2, 1))) / 2);
    EXPECT_TRUE(w->scene.cliff_symbols.empty());
}

TEST_F(SymbolsBadInput, ADegenerateThreePointRingIsStoredAndShowsItsOutline) {
    // 1, 2, 1: the third pick repeats the first (not closing: only two were
    // picked), the next click on it closes the ring.
    ring(&MainWindow::menu_symbols_stones, {at(0, 0), at(0, 1), at(0, 0), at(0, 0)});
    ASSERT_EQ(w->scene.stone_areas.size(), 1u);
    EXPECT_EQ(w->scene.stone_areas[0].contour.size(), 3u);
    EXPECT_FALSE(canvas->stone_contour_mode);
    const QImage image = paint();
    const QPoint mid = (screen_of(at(0, 0)) + screen_of(at(0, 1))) / 2;
    EXPECT_NE(QColor(image.pixel(mid)), QColor(Qt::white));  // the outline
    // Inside it nothing: the click picks it by its edge only.
    w->menu_symbols_delete_symbol();
    click_at(mid + QPoint(0, -20));
    EXPECT_EQ(w->scene.stone_areas.size(), 1u);
    click_at(mid);
    EXPECT_TRUE(w->scene.stone_areas.empty());
}

TEST_F(SymbolsBadInput, SymbolsWhosePointsWereDeletedStayUsable) {
    two_edges(&MainWindow::menu_symbols_cliff, {at(0, 0), at(0, 1), at(0, 2)}, {at(2, 0), at(2, 1), at(2, 2)});
    ring(&MainWindow::menu_symbols_forest, {at(6, 0), at(6, 3), at(8, 3), at(8, 0), at(6, 0)});
    ASSERT_EQ(w->scene.cliff_symbols.size(), 1u);
    ASSERT_EQ(w->scene.forest_areas.size(), 1u);
    const QPoint cliff_edge = (screen_of(at(0, 0)) + screen_of(at(0, 1))) / 2;
    const QPoint forest_inside = (screen_of(at(7, 1)) + screen_of(at(7, 2))) / 2;
    // The symbols' own points leave the survey; the view stays the same.
    const std::set<std::string> gone = {at(0, 0), at(0, 1), at(0, 2), at(2, 0), at(2, 1),
                                        at(2, 2), at(6, 0), at(6, 3), at(8, 3), at(8, 0)};
    std::erase_if(w->scene.points, [&](const korvel::PointRef& p) { return gone.count(p->name) > 0; });
    canvas->refresh_view();
    paint();
    EXPECT_TRUE(canvas->_pick_cliff_symbol_at(cliff_edge));
    EXPECT_TRUE(canvas->_pick_forest_area_at(forest_inside));

    // Saved and reopened, they are still there.
    ASSERT_TRUE(w->save_project());
    w->project.project_dirty = false;
    w->close_project();
    chosen.push_back(path("symbols.json"));
    w->open_project();
    ASSERT_EQ(w->scene.cliff_symbols.size(), 1u);
    ASSERT_EQ(w->scene.forest_areas.size(), 1u);
    EXPECT_EQ(w->scene.forest_areas[0].contour.size(), 4u);
    EXPECT_EQ(w->scene.cliff_symbols[0].upper.size(), 3u);
    paint();
}

TEST_F(SymbolsBadInput, WithoutPointsCliffsAndSlopesArePickedInTheirOwnExtent) {
    two_edges(&MainWindow::menu_symbols_cliff, {at(0, 0), at(0, 1), at(0, 2)}, {at(2, 0), at(2, 1), at(2, 2)});
    two_edges(&MainWindow::menu_symbols_slope_unfortified, {at(10, 0), at(10, 1)}, {at(12, 0), at(12, 1)});
    ring(&MainWindow::menu_symbols_forest, {at(6, 0), at(6, 3), at(8, 3), at(8, 0), at(6, 0)});
    w->scene.points.clear();
    canvas->refresh_view();
    paint();  // nothing of the symbols is drawn, nothing fails
    EXPECT_FALSE(canvas->_pick_forest_area_at(QPoint(400, 300)));
    // Each list spans the widget in its own edge points' box: the middle of
    // the widget lies inside the slope's band, and on the cliff's middle
    // hachure.
    w->menu_symbols_delete_symbol();
    EXPECT_TRUE(canvas->slope_delete_mode);
    click_at(QPoint(canvas->width() / 2, canvas->height() / 2));
    EXPECT_TRUE(w->scene.slope_symbols.empty());
    EXPECT_EQ(w->scene.cliff_symbols.size(), 1u);
    w->menu_symbols_delete_symbol();
    EXPECT_TRUE(canvas->cliff_delete_mode);
    click_at(QPoint(canvas->width() / 2, canvas->height() / 2));
    EXPECT_TRUE(w->scene.cliff_symbols.empty());
    EXPECT_EQ(w->scene.forest_areas.size(), 1u);  // areas cannot be picked without points
}

TEST_F(SymbolsBadInput, ScalesThatAreNotUsableNumbers) {
    const struct {
        const char* scale;
        std::size_t min_strokes, max_strokes;
    } cases[] = {
        {"0", 14000, 16000},                                               // 1:1, a hachure every 2 mm
        {"-5", 14000, 16000}, {"0.5", 14000, 16000}, {"масштаб", 14, 17},  // not a number: 1:1000
        {"", 14, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        w->project.survey_scale = c.scale;
        w->scene.cliff_symbols.clear();
        w->scene.structural_lines.clear();
        w->scene.forest_areas.clear();
        two_edges(&MainWindow::menu_symbols_cliff, {at(0, 0), at(0, 1), at(0, 2), at(0, 3)},
                  {at(2, 0), at(2, 1), at(2, 2), at(2, 3)});
        ASSERT_EQ(w->scene.cliff_symbols.size(), 1u);
        const std::size_t n = w->scene.cliff_symbols[0].strokes.size();
        EXPECT_GE(n, c.min_strokes);
        EXPECT_LE(n, c.max_strokes);
        ring(&MainWindow::menu_symbols_forest, {at(6, 0), at(6, 3), at(8, 3), at(8, 0), at(6, 0)});
        ASSERT_EQ(w->scene.forest_areas.size(), 1u);
        paint();  // a pattern too dense to draw leaves the outline alone
    }
}
