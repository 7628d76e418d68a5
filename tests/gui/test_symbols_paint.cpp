// The painters of the area patterns and of the outline captures: where the
// glyphs land, the stone tiles cut by the outline, both themes, and the
// previews. With KORVEL_SCREENSHOT_DIR set, the plans are saved there too.
#include <cmath>

#include "canvas/editor/paint_context.h"
#include "symbols/area_patterns.h"
#include "symbols/editor/glyph_stamps.h"
#include "test_canvas_fixture.h"

namespace {

// A 20 m square at (1000, 2000)…(1020, 2020), alone on the 800 × 600 canvas:
// the base scale is (600 − 100) / 20 = 25 pixels per metre.
struct AreaPaint : CanvasTest {
    korvel::PointList square;
    void SetUp() override {
        CanvasTest::SetUp();
        const double corners[4][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        for (int i = 0; i < 4; ++i) {
            square.push_back(
                korvel::make_point("S" + std::to_string(i + 1), 2000 + corners[i][1], 1000 + corners[i][0], 100.0));
            window->scene.points.push_back(square.back());
        }
        window->action_points->setChecked(false);  // no point labels in the way
        canvas->refresh_view();
    }
    QPointF at(double east_off, double north_off) const {
        const auto t = canvas->current_transform();
        return {t->screen_x(1000 + east_off), t->screen_y(2000 + north_off)};
    }
    void save(const QImage& image, const QString& name) {
        if (const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR"); !out.isEmpty())
            image.save(QString::fromLocal8Bit(out) + "/" + name);
    }
};

int dark_near(const QImage& image, QPointF p, int radius) {
    return count_pixels(image, static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())), radius,
                        is_dark_pixel);
}

}  // namespace

TEST_F(AreaPaint, ForestTreesSitOnTheStaggeredGrid) {
    window->scene.forest_areas.push_back({square});
    const QImage image = paint(false);
    save(image, "forest_square.png");
    // At 1:1000 a tree is a circle of 1 m (25 pixels) around its node.
    const double r = 25.0;
    const double trees[6][2] = {{0, 0}, {0, 12}, {8, 6}, {8, 18}, {16, 0}, {16, 12}};
    for (const auto& tree : trees) {
        const QPointF c = at(tree[0], tree[1]);
        SCOPED_TRACE(testing::Message() << tree[0] << "," << tree[1]);
        EXPECT_GT(dark_near(image, c + QPointF(0, -r), 1), 0);  // the top of the ring
        EXPECT_GT(dark_near(image, c + QPointF(r * 0.7071, -r * 0.7071), 1), 0);
        EXPECT_EQ(dark_near(image, c + QPointF(0, -r / 2), 3), 0);  // the inside is empty
    }
    // Nodes on the north and east sides are outside: no tree at (8, 6 + 12 + 2)…
    // and none centred at (0, 24) or (24, 0) beyond the square.
    EXPECT_EQ(dark_near(image, at(16, 24) + QPointF(0, -r), 2), 0);
    EXPECT_EQ(dark_near(image, at(8, 18 + 12) + QPointF(0, -r), 2), 0);
}

TEST_F(AreaPaint, StonesAreCutByTheOutline) {
    // A triangle outline: half of the square's tiles fall outside it.
    window->scene.stone_areas.push_back({{square[0], square[1], square[2]}});
    const QImage image = paint(false);
    save(image, "stones_triangle.png");
    int inside = 0, outside = 0;
    const QPointF sw = at(0, 0), ne = at(20, 20);
    for (int y = static_cast<int>(ne.y()) + 1; y < static_cast<int>(sw.y()); ++y) {
        for (int x = static_cast<int>(sw.x()) + 1; x < static_cast<int>(ne.x()); ++x) {
            if (!is_dark_pixel(QColor(image.pixel(x, y)))) continue;
            // The diagonal runs from the south-west to the north-east corner;
            // the ring lies south-east of it. Keep clear of the dashed edge.
            const double side = (x - sw.x()) * (ne.y() - sw.y()) - (y - sw.y()) * (ne.x() - sw.x());
            const double dist = std::abs(side) / std::hypot(ne.x() - sw.x(), ne.y() - sw.y());
            if (dist < 2.0) continue;
            (side < 0 ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(outside, 0);
}

TEST_F(AreaPaint, EveryKindInBothThemesTheSameCachedOrNot) {
    korvel::Scene& s = window->scene;
    s.forest_areas.push_back({square});
    s.grass_areas.push_back({square});
    s.bush_areas.push_back({square});
    s.lawn_areas.push_back({square});
    s.stone_areas.push_back({square});
    for (bool dark : {false, true}) {
        window->is_dark_theme = dark;
        canvas->refresh_view();
        const QImage direct = paint(false);
        EXPECT_EQ(paint(true), direct);
        save(direct, dark ? "areas_dark.png" : "areas_light.png");
        // The dashed outline in the theme's ink, halfway along the south side.
        const QPointF mid = at(10, 0);
        const QColor ink = dark ? QColor(200, 200, 200) : QColor(0, 0, 0);
        const int x = static_cast<int>(mid.x()), y0 = static_cast<int>(mid.y());
        int inked = 0;
        for (int dx = -10; dx <= 10; ++dx) {
            const QColor c(direct.pixel(x + dx, y0));
            if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) <
                30)
                ++inked;
        }
        EXPECT_GT(inked, 5) << dark;
    }
    window->action_symbols->setChecked(false);
    canvas->refresh_view();
    const QImage off = paint(false);
    const QColor bg = off.pixelColor(static_cast<int>(at(10, 0).x()), static_cast<int>(at(10, 0).y()));
    EXPECT_EQ(bg, QColor(30, 30, 30));  // symbols off: the dark background shows
}

TEST_F(AreaPaint, BushesAndLawnGlyphs) {
    window->project.survey_scale = "1000";
    window->scene.bush_areas.push_back({square});
    QImage image = paint(false);
    // The bush at the south-west node: a ring of 0.4 m (10 px) and filled
    // dots 1.2 m along 108°.
    const QPointF node = at(0, 0);
    EXPECT_GT(dark_near(image, node + QPointF(0, -10), 1), 0);
    const double a = 108.0 * M_PI / 180.0;
    EXPECT_GT(dark_near(image, node + QPointF(1.2 * 25 * std::cos(a), -1.2 * 25 * std::sin(a)), 1), 4);
    window->scene.bush_areas.clear();
    window->scene.lawn_areas.push_back({square});
    canvas->refresh_view();
    image = paint(false);
    // The upward V: 1.2 m blades at 60°, and dots 0.7 m west and east, at
    // the first node of the odd column (half a row up).
    const QPointF lawn = at(10.0 / 1.5, 5);
    const double c60 = 0.5 * 1.2 * 25, s60 = 0.8660254 * 1.2 * 25;
    EXPECT_GT(dark_near(image, lawn + QPointF(c60 * 0.5, -s60 * 0.5), 1), 0);
    EXPECT_GT(dark_near(image, lawn + QPointF(-c60 * 0.5, -s60 * 0.5), 1), 0);
    EXPECT_GT(dark_near(image, lawn + QPointF(0.7 * 25, 0), 2), 0);
    EXPECT_EQ(dark_near(image, lawn + QPointF(0, -s60 * 0.5), 2), 0);  // the V is open
}

TEST_F(AreaPaint, DegenerateRingsShowTheirOutlineOnly) {
    // Three points on a line, and a ring that repeats a point.
    window->scene.forest_areas.push_back({{square[0], square[1], square[0]}});
    window->scene.stone_areas.push_back({{square[0], square[1], square[1], square[2]}});
    window->scene.grass_areas.push_back({{square[0], nullptr, square[2]}});
    window->scene.lawn_areas.push_back({{square[0], square[1]}});
    const QImage image = paint(false);
    EXPECT_EQ(paint(true), image);
    EXPECT_GT(dark_near(image, at(10, 0), 2), 0);
}

TEST_F(AreaPaint, PreviewsInTheKindsColours) {
    const struct {
        bool DrawingWidget::*flag;
        OutlineCaptureState DrawingWidget::*state;
        QColor pen;
    } cases[] = {
        {&DrawingWidget::forest_contour_mode, &DrawingWidget::forest_capture, QColor(0, 200, 0)},
        {&DrawingWidget::grass_contour_mode, &DrawingWidget::grass_capture, QColor(0, 200, 0)},
        {&DrawingWidget::lawn_contour_mode, &DrawingWidget::lawn_capture, QColor(0, 200, 0)},
        {&DrawingWidget::bush_contour_mode, &DrawingWidget::bush_capture, QColor(0, 150, 0)},
        {&DrawingWidget::stone_contour_mode, &DrawingWidget::stone_capture, QColor(128, 128, 128)},
    };
    for (const auto& c : cases) {
        (*canvas).*c.flag = true;
        ((*canvas).*c.state).selected_points = {square[0], square[1]};
        canvas->refresh_view();
        const QImage image = paint(false);
        const QPointF mid = at(10, 0);
        EXPECT_EQ(QColor(image.pixel(static_cast<int>(mid.x()), static_cast<int>(mid.y()))), c.pen);
        // A circle of 4 pixels around the second point, no closing edge.
        const QPointF p2 = at(20, 0);
        EXPECT_EQ(QColor(image.pixel(static_cast<int>(p2.x()), static_cast<int>(p2.y()) - 4)), c.pen);
        const QPointF diag = at(10, 10);
        EXPECT_TRUE(is_white(QColor(image.pixel(static_cast<int>(diag.x()), static_cast<int>(diag.y())))));
        (*canvas).*c.flag = false;
        ((*canvas).*c.state).selected_points.clear();
    }
}

TEST(GlyphStamps, StampedGlyphsMatchTheDirectlyDrawnOnes) {
    for (korvel::AreaKind kind : korvel::kAreaKinds) {
        for (double scale : {0.3, 2.0, 7.5, 30.0}) {
            const korvel::PatternStyle style = korvel::pattern_style(kind, korvel::PatternOutput::Canvas, 0.5, scale);
            GlyphStamps stamps;
            if (!stamps.prepare(style.glyph, scale, Qt::black)) continue;
            QImage stamped(240, 240, QImage::Format_ARGB32_Premultiplied), direct = stamped;
            stamped.fill(Qt::white);
            direct.fill(Qt::white);
            const QPointF node(120.3, 119.6);
            {
                QPainter p(&stamped);
                p.setRenderHint(QPainter::Antialiasing, true);
                StampBlitter blitter(p);
                stamps.draw(blitter, node.x(), node.y());
            }
            {
                QPainter p(&direct);
                p.setRenderHint(QPainter::Antialiasing, true);
                draw_glyph(p, style.glyph, node, scale, Qt::black);
            }
            // Up to 1/16 pixel apart: the same ink, give or take the fringe.
            long ink_stamped = 0, ink_direct = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 240; ++x) {
                    ink_stamped += 255 - qGray(stamped.pixel(x, y));
                    ink_direct += 255 - qGray(direct.pixel(x, y));
                }
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " at " << scale);
            EXPECT_GT(ink_direct, 0);
            EXPECT_NEAR(static_cast<double>(ink_stamped), static_cast<double>(ink_direct), 0.03 * ink_direct + 255);
        }
    }
}
