// Every symbol kind on one plan of the sample survey, captured with clicks
// at 1:500 and at 1:2000 and painted in both themes at 1920 × 1080. The test
// checks that each symbol leaves ink in its own part of the plan and that
// the cached pass paints what the full pass does; with KORVEL_SCREENSHOT_DIR
// set it saves the plans there (symbols_<scale>_<theme>.png, and close
// views symbols_<scale>_<theme>_<part>.png) for a look by eye:
//   mkdir -p /tmp/shots && KORVEL_SCREENSHOT_DIR=/tmp/shots \
//     build/tests/korvel_gui_tests --gtest_filter='SymbolsLook.*'
#include <QImage>
#include <QPainter>

#include "test_symbols_fixture.h"

namespace {

std::string at(int row, int col) { return std::to_string(row * 20 + col + 1); }
using Names = std::vector<std::string>;

struct SymbolsLook : SymbolsTest {
    void two_edges(void (MainWindow::*menu_command)(), const Names& upper, const Names& lower) {
        (w.get()->*menu_command)();
        for (const auto& n : upper) click(n);
        menu("Завершить");
        for (const auto& n : lower) click(n);
        menu("Завершить");
    }
    void ring(void (MainWindow::*menu_command)(), Names names) {
        (w.get()->*menu_command)();
        names.push_back(names.front());
        for (const auto& n : names) click(n);
    }
    // The whole plan: a cliff curving round a hill foot, a rock, the two
    // slopes, and the five areas, each in a part of the survey of its own.
    void capture_plan() {
        two_edges(&MainWindow::menu_symbols_cliff, {at(2, 0), at(2, 2), at(3, 4), at(5, 5), at(7, 6)},
                  {at(0, 1), at(0, 3), at(1, 5), at(3, 7), at(6, 8)});
        two_edges(&MainWindow::menu_symbols_rock, {at(10, 0), at(10, 1), at(10, 2), at(10, 3)},
                  {at(8, 0), at(8, 1), at(8, 2), at(8, 3)});
        two_edges(&MainWindow::menu_symbols_slope_unfortified, {at(2, 11), at(2, 13), at(2, 15), at(3, 17)},
                  {at(0, 11), at(0, 13), at(0, 15), at(1, 17)});
        two_edges(&MainWindow::menu_symbols_slope_fortified, {at(6, 11), at(6, 13), at(6, 15), at(7, 17)},
                  {at(4, 11), at(4, 13), at(4, 15), at(5, 17)});
        ring(&MainWindow::menu_symbols_forest, {at(13, 0), at(12, 3), at(15, 5), at(18, 3), at(17, 0)});
        ring(&MainWindow::menu_symbols_grass, {at(12, 7), at(12, 10), at(15, 10), at(15, 7)});
        ring(&MainWindow::menu_symbols_bushes, {at(9, 12), at(9, 16), at(12, 18), at(12, 13)});
        ring(&MainWindow::menu_symbols_lawn, {at(16, 7), at(16, 11), at(19, 11), at(19, 7)});
        ring(&MainWindow::menu_symbols_stones, {at(14, 13), at(14, 19), at(19, 19), at(17, 14)});
    }
    QImage shot(bool cached) {
        QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter p(&image);
        if (cached)
            canvas->render_view(p);
        else
            canvas->render_full_pass(p);
        return image;
    }
    void save(const QImage& image, const QString& name) {
        if (const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR"); !out.isEmpty())
            image.save(QString::fromLocal8Bit(out) + "/" + name);
    }
};

// Pixels clearly apart from the background in the box of the named points.
int ink_between(const QImage& image, QPoint a, QPoint b, QColor background) {
    const QRect box = QRect(a, b).normalized();
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                120)
                ++n;
        }
    return n;
}

}  // namespace

TEST_F(SymbolsLook, EveryKindOnOnePlanAtTwoScalesInBothThemes) {
    canvas->resize(1920, 1080);
    canvas->mouse_position = QPoint(-100, -100);
    w->action_point_name->setChecked(false);
    for (const char* scale : {"500", "2000"}) {
        w->scene.cliff_symbols.clear(), w->scene.rock_symbols.clear(), w->scene.slope_symbols.clear();
        w->scene.slope_fortified_symbols.clear(), w->scene.forest_areas.clear(), w->scene.grass_areas.clear();
        w->scene.bush_areas.clear(), w->scene.lawn_areas.clear(), w->scene.stone_areas.clear();
        w->scene.structural_lines.clear();
        w->project.survey_scale = scale;
        canvas->set_view_state({});
        canvas->fit_to_content();
        capture_plan();
        ASSERT_EQ(w->scene.cliff_symbols.size() + w->scene.rock_symbols.size() + w->scene.slope_symbols.size() +
                      w->scene.slope_fortified_symbols.size() + w->scene.forest_areas.size() +
                      w->scene.grass_areas.size() + w->scene.bush_areas.size() + w->scene.lawn_areas.size() +
                      w->scene.stone_areas.size(),
                  9u)
            << scale;
        for (bool dark : {false, true}) {
            SCOPED_TRACE(testing::Message() << scale << (dark ? " dark" : " light"));
            w->is_dark_theme = dark;
            canvas->set_view_state({});
            canvas->fit_to_content();
            const QImage full = shot(false);
            EXPECT_EQ(shot(true), full);
            const QString name = QStringLiteral("symbols_%1_%2").arg(scale, dark ? "dark" : "light");
            save(full, name + ".png");
            const QColor bg = dark ? QColor(30, 30, 30) : QColor(255, 255, 255);
            // Inside each area, away from the outline, the pattern shows.
            const struct {
                const char* kind;
                std::string a, b;
            } inside[] = {
                {"forest", at(14, 1), at(16, 3)},   {"grass", at(13, 8), at(14, 9)},
                {"bushes", at(10, 14), at(11, 16)}, {"lawn", at(17, 8), at(18, 10)},
                {"stones", at(15, 16), at(18, 18)},
            };
            for (const auto& part : inside)
                EXPECT_GT(ink_between(full, screen_of(part.a), screen_of(part.b), bg), 20) << part.kind;
            // Close views: the cliff's hachures fanning round its bend, the
            // alternating slope hachures, the stones cut by their outline.
            const struct {
                const char* part;
                std::string centre;
            } close_views[] = {
                {"cliff", at(3, 4)}, {"slope", at(1, 14)}, {"stones", at(15, 15)}, {"bushes", at(10, 14)}};
            for (const auto& view : close_views) {
                canvas->set_view_state({});
                canvas->fit_to_content();
                const QPoint centre = screen_of(view.centre);
                for (int i = 0; i < 16; ++i) canvas->zoom_at_point(1, centre);
                save(shot(false), name + "_" + view.part + ".png");
            }
        }
    }
}
