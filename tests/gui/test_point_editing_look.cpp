// What the point and structural-line modes show while they collect: the
// picked points ringed, the live rectangle and the points found in it, the
// line being captured and the line picked for deletion, each in the image
// the widget paints (its cached layers included). With KORVEL_SCREENSHOT_DIR
// set, the pictures are saved there as point_modes_*.png.
#include <QPainter>
#include <cmath>

#include "plan_editing_fixture.h"

namespace {

QImage shown(DrawingWidget& canvas, const char* name) {
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    canvas.render_view(painter);
    painter.end();
    if (const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + "/point_modes_" + name + ".png");
    return image;
}

// Pixels of a colour on the circle of `radius` around `centre` (± 1 pixel).
int on_ring(const QImage& image, QPoint centre, int radius, QColor colour) {
    int n = 0;
    for (int y = centre.y() - radius - 2; y <= centre.y() + radius + 2; ++y)
        for (int x = centre.x() - radius - 2; x <= centre.x() + radius + 2; ++x) {
            const double d = std::hypot(x - centre.x(), y - centre.y());
            if (std::abs(d - radius) <= 1.0 && image.rect().contains(x, y) && image.pixelColor(x, y) == colour) ++n;
        }
    return n;
}

int of_colour(const QImage& image, QRect area, QColor colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && image.pixelColor(x, y) == colour) ++n;
    return n;
}

const QColor kRed(255, 0, 0), kYellow(255, 255, 0), kOrange(255, 140, 0);

struct Look : PlanEditing {
    korvel::PointRef a, b, c;
    void SetUp() override {
        PlanEditing::SetUp();
        add_extent();
        a = add("1", 2010, 1020, 1);
        b = add("2", 2030, 1060, 2);
        c = add("3", 2040, 1030, 3);
        canvas->refresh_view();
    }
};

TEST_F(Look, PickedPointsAreRinged) {
    w->menu_points_delete();
    shown(*canvas, "none_picked");
    click(at(a));
    click(at(b));
    const QImage image = shown(*canvas, "picked");
    EXPECT_GT(on_ring(image, at(a), 6, kRed), 20);
    EXPECT_GT(on_ring(image, at(b), 6, kRed), 20);
    EXPECT_EQ(on_ring(image, at(c), 6, kRed), 0);
    // The menu's undo of the last pick shows at once.
    menu_choices = {"Отменить последний выбор"};
    click(at(a), Qt::RightButton);
    EXPECT_EQ(on_ring(shown(*canvas, "one_unpicked"), at(b), 6, kRed), 0);
}

TEST_F(Look, TheRectangleFollowsThePointerAndRingsWhatItHolds) {
    w->menu_points_delete_in_contour();
    click(at(2045, 1010));
    move(at(2015, 1070));
    QImage image = shown(*canvas, "rectangle");
    const QRect rect = QRect(at(2045, 1010), at(2015, 1070)).normalized();
    EXPECT_GT(of_colour(image, QRect(rect.left() - 1, rect.top() - 1, rect.width() + 2, 3), QColor(0, 200, 0)), 50);
    // While the question is open the found points are ringed.
    QImage asked;
    w->message_box_hook = [&](QMessageBox& box) {
        boxes.push_back({box.windowTitle(), box.text(), box.icon()});
        asked = shown(*canvas, "question");
        return int(QMessageBox::No);
    };
    click(at(2015, 1070));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Удалить 2 выбранных точек?");
    for (const auto& p : {c, b}) EXPECT_GT(on_ring(asked, at(p), 8, kRed), 20) << p->name;
    EXPECT_EQ(on_ring(asked, at(a), 8, kRed), 0);
    image = shown(*canvas, "after_question");
    EXPECT_EQ(on_ring(image, at(b), 8, kRed), 0);
    EXPECT_EQ(of_colour(image, image.rect(), kYellow), 0);
}

TEST_F(Look, TheLineBeingCapturedAndTheLinePicked) {
    w->menu_surface_create_structural_line();
    click(at(a));
    click(at(b));
    QImage image = shown(*canvas, "line_capture");
    EXPECT_GT(on_ring(image, at(a), 6, kRed), 20);
    EXPECT_GT(on_ring(image, at(b), 6, kRed), 20);
    menu_choices = {"Отменить"};
    click(at(b), Qt::RightButton);
    EXPECT_EQ(on_ring(shown(*canvas, "line_capture_undo"), at(b), 6, kRed), 0);
    click(at(c));
    menu_choices = {"Завершить"};
    click(at(c), Qt::RightButton);
    ASSERT_EQ(scene().structural_lines.size(), 1u);

    w->menu_surface_delete_structural_line();
    const QPoint middle = (at(a) + at(c)) / 2;
    EXPECT_EQ(of_colour(shown(*canvas, "line_not_picked"), QRect(middle - QPoint(4, 4), QSize(9, 9)), kOrange), 0);
    click(middle + QPoint(0, 5));
    EXPECT_GT(of_colour(shown(*canvas, "line_picked"), QRect(middle - QPoint(4, 4), QSize(9, 9)), kOrange), 5);
    click(middle, Qt::RightButton);
    EXPECT_TRUE(scene().structural_lines.empty());
    EXPECT_EQ(of_colour(shown(*canvas, "line_deleted"), QRect(middle - QPoint(4, 4), QSize(9, 9)), kOrange), 0);
}

}  // namespace
