// The heights of the index contours on the canvas: drawn along the line in
// a contour grey of each theme, the line interrupted under them,
// none while the toggle is off, and placed once while only the view changes.
// With KORVEL_SCREENSHOT_DIR set, a hill with its labels is saved there in
// both themes.
#include <cmath>

#include "../core/contour_label_scene.h"
#include "test_canvas_fixture.h"

namespace {

void one_index_contour(MainWindow& w) {
    auto& pts = w.scene.points;
    pts = {korvel::make_point("A", 2000, 1000, 10), korvel::make_point("B", 2000, 1100, 10),
           korvel::make_point("C", 2050, 1100, 12), korvel::make_point("D", 2050, 1000, 12)};
    w.action_points->setChecked(false);
    w.action_surface_contours->setChecked(false);
    w.action_grid->setChecked(false);
    // Along north 2025 (y = 375) from x = 120 to 680; its label in the middle.
    w.scene.elevation_contours = {{11.0, {{{1010, 2025}, {1090, 2025}}}, true}};
}

// How dark row y is at x against the background, 0 to 1.
double ink(const QImage& image, int x, int y, bool dark) {
    const double bg = dark ? 30 : 255;
    return std::abs(QColor(image.pixel(x, y)).red() - bg) / std::abs(80 - bg);
}

}  // namespace

TEST_F(CanvasTest, IndexContourHeightsSitOnTheLineWhichStopsUnderThem) {
    one_index_contour(*window);
    for (bool dark : {false, true}) {
        window->is_dark_theme = dark;
        for (bool on : {true, false}) {
            window->action_contour_labels->setChecked(on);
            canvas->refresh_view();
            const QImage image = paint(false);
            // The text "11", 1.6 m = 11.2 pixels high at 1:1000, about x = 400.
            int text = 0;
            for (int y = 366; y <= 384; ++y)
                for (int x = 390; x <= 410; ++x)
                    if (y < 373 || y > 377) text += ink(image, x, y, dark) > 0.5;
            if (on)
                EXPECT_GT(text, 20) << dark;
            else
                EXPECT_EQ(text, 0) << dark;
            // Between the text (about 8 pixels either side of the middle) and
            // the ends of the gap (2.08 m = 14.6 pixels) the line is
            // interrupted; far off, it is drawn.
            for (int x : {389, 411}) {
                double across = 0;
                for (int y = 370; y <= 380; ++y) across += ink(image, x, y, dark);
                if (on)
                    EXPECT_LT(across, 0.2) << dark << " x " << x;
                else
                    EXPECT_NEAR(across, dark ? 3.0 : 2.0, 0.2) << dark << " x " << x;
            }
            double far = 0;
            for (int y = 370; y <= 380; ++y) far += ink(image, 300, y, dark);
            EXPECT_NEAR(far, dark ? 3.0 : 2.0, 0.2) << dark;
        }
    }
}

TEST_F(CanvasTest, LabelsArePlacedOncePerChangeOfThePlan) {
    one_index_contour(*window);
    canvas->refresh_view();
    paint(true);
    const int placed = window->contour_label_cache.placements();
    EXPECT_EQ(placed, 1);
    canvas->zoom_in_view();
    paint(true);
    canvas->zoom_out_view();
    paint(true);
    window->is_dark_theme = true;
    canvas->refresh_view();
    paint(true);
    EXPECT_EQ(window->contour_label_cache.placements(), placed);
    window->scene.elevation_contours[0].polylines[0][1].east = 1095;
    canvas->refresh_view();
    paint(true);
    EXPECT_EQ(window->contour_label_cache.placements(), placed + 1);
}

TEST_F(CanvasTest, AHillWithItsContourLabelsInBothThemes) {
    korvel::ProjectState p = label_test::hill_project();
    window->project.survey_scale = p.survey_scale;
    window->project.contour_height = p.contour_height;
    window->project.thick_contour_step = p.thick_contour_step;
    window->scene = label_test::hill_scene(p, 21, 10.0);
    window->action_tin_surface->setChecked(false);
    canvas->resize(1000, 800);
    canvas->refresh_view();
    // Closer, so that the labels (0.8 m at 1:500) are large enough to draw.
    for (int i = 0; i < 4; ++i) canvas->zoom_in_view();
    const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR");
    for (bool dark : {false, true}) {
        window->is_dark_theme = dark;
        canvas->refresh_view();
        const QImage cached = paint(true), full = paint(false);
        EXPECT_EQ(cached, full) << dark;
        if (!out.isEmpty())
            full.save(QString::fromUtf8(out) + (dark ? "/contour_labels_dark.png" : "/contour_labels_light.png"));
    }
    EXPECT_GT(window->contour_label_cache.get(window->scene, korvel::contour_label_settings(window->project))
                  .labels.labels.size(),
              3u);
}
