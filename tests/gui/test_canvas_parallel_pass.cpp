// The heavy layers are painted in bands of rows on several threads; on any
// view the picture must be the one painted on one thread, to the pixel.
// Random views of a hilly survey with its TIN and contours: zoomed out and
// in, panned so that lines and labels cross the edges, both themes, the
// label parts, names in several scripts.
#include <cmath>
#include <string>

#include "canvas/parallel_bands.h"
#include "canvas/scene_blocks.h"
#include "surface/surface_actions.h"
#include "test_canvas_fixture.h"

namespace {

struct ParallelPass : CanvasTest {
    void SetUp() override {
        CanvasTest::SetUp();
        auto& pts = window->scene.points;
        std::uint32_t seed = 4242;
        auto next = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
        // Names the glyph stamps cover and names drawn whole (Chinese).
        const char* names[] = {"P", "Пикет ", "点", "ω-"};
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 50; ++i) {
                const double e = 1000 + i * 2.5 + 2.0 * next(), n = 2000 + j * 2.5 + 2.0 * next();
                const double h = 10 + 4 * std::sin(e / 17.0) * std::cos(n / 13.0) + 0.05 * (e - 1000);
                const int k = j * 50 + i;
                pts.push_back(korvel::make_point(names[k % 4] + std::to_string(k + 1), n, e,
                                                 std::round(h * 1000) / 1000, k % 7 == 0 ? "угол" : ""));
            }
        window->project.project_name = "parallel";
        window->project.project_folder = dir.path().toStdString();
        auto hull = korvel::plan_auto_boundary(window->scene, window->project);
        ASSERT_TRUE(hull.command);
        hull.command->execute();
        auto tin = korvel::plan_build_tin(window->scene, window->project);
        ASSERT_TRUE(tin.command);
        tin.command->execute();
        ASSERT_GT(window->scene.tin_triangles.size(), 3000u);
        canvas->resize(1001, 613);  // bands of uneven heights
        canvas->fit_to_content();
    }
    void TearDown() override {
        korvel::raster::set_paint_threads(0);
        CanvasTest::TearDown();
    }
    // With `threads` paint threads; `blocks` off: every item looked at.
    QImage painted(int threads, bool cached, bool blocks = true) {
        korvel::raster::set_paint_threads(threads, true);
        canvas->use_scene_blocks = blocks;
        canvas->refresh_view();
        const QImage image = paint(cached);
        canvas->use_scene_blocks = true;
        return image;
    }
};

TEST_F(ParallelPass, RandomViewsArePaintedAsOnOneThread) {
    std::uint32_t seed = 77;
    auto next = [&](double lo, double hi) {
        return lo + (hi - lo) * ((seed = seed * 1664525u + 1013904223u) / 4294967296.0);
    };
    for (int view = 0; view < 24; ++view) {
        window->is_dark_theme = view % 3 == 0;
        window->action_point_height->setChecked(view % 4 == 1);
        window->action_point_desc->setChecked(view % 5 == 2);
        window->action_point_name->setChecked(view % 6 != 3);
        const double zoom = std::exp(next(std::log(0.3), std::log(40.0)));
        canvas->set_view_state({zoom, next(-300, 300) * zoom, next(-300, 300) * zoom});
        SCOPED_TRACE("view " + std::to_string(view) + ", zoom " + std::to_string(zoom));
        const QImage one = painted(1, false, false);
        for (int threads : {1, 2, 5, 16}) {
            EXPECT_TRUE(painted(threads, false) == one) << threads << " threads, full pass";
            EXPECT_TRUE(painted(threads, true) == one) << threads << " threads, cached pass";
        }
    }
}

// An edit that changes triangles in place and says which keeps the runs of
// the lists and grows theirs: a triangle moved across the plan is drawn
// where it went, in a view far from where it was.
TEST_F(ParallelPass, TrianglesChangedInPlaceAreDrawnWhereTheyWent) {
    auto& triangles = window->scene.tin_triangles;
    window->action_points->setChecked(false);
    window->action_contours->setChecked(false);
    korvel::raster::set_paint_threads(3, true);
    paint(true);  // the runs built for the fitted view
    // A triangle of a run that lies far from where it goes.
    const std::size_t far = triangles.size() - 9;
    const korvel::BlockBoxes& runs = canvas->scene_blocks()->triangles;
    const double e = triangles[far].a->east, n = triangles[far].a->north;
    std::size_t moved = triangles.size();
    for (std::size_t i = 0; i < far; i += korvel::BlockBoxes::kBlock) {
        const korvel::WorldBox& b = runs.of_item(i);
        if (e < b.min_e - 20 || e > b.max_e + 20 || n < b.min_n - 20 || n > b.max_n + 20) {
            moved = i + 3;
            break;
        }
    }
    ASSERT_LT(moved, far);
    korvel::TinTriangle copy = triangles[far];
    std::swap(copy.a, copy.b);  // the same place, its lines drawn once more
    triangles[moved] = copy;
    canvas->tin_triangles_changed({moved});
    // Zoomed onto where it went, far from where it was.
    canvas->set_view_state({30.0, 0, 0});
    const auto z = *canvas->current_transform();
    canvas->set_view_state({30.0, 320 - z.screen_x(copy.a->east), z.screen_y(copy.a->north) - 250});
    canvas->refresh_view();
    const QImage with = paint(false);
    EXPECT_TRUE(with == painted(1, false, false));
    // Without the notice the next refresh builds the runs again.
    triangles[moved + 1] = triangles[far - 1];
    EXPECT_TRUE(painted(3, false, true) == painted(1, false, false));
}

// The nearest-point search of the pointer passes over runs of points out of
// its reach and finds what the whole list gives, ties included.
TEST_F(ParallelPass, TheNearestPointIsTheOneTheWholeListGives) {
    std::uint32_t seed = 5;
    auto next = [&](int n) { return static_cast<int>((seed = seed * 1664525u + 1013904223u) % n); };
    for (int steps : {0, 19}) {  // fitted, and zoomed in about 6 times
        canvas->fit_to_content();
        for (int i = 0; i < steps; ++i) canvas->zoom_at_point(1, QPoint(430, 260));
        canvas->refresh_view();
        int found = 0;
        for (int k = 0; k < 400; ++k) {
            const QPoint at(next(canvas->width()), next(canvas->height()));
            canvas->use_scene_blocks = false;
            const auto whole = canvas->find_nearest_point(at);
            canvas->use_scene_blocks = true;
            const auto runs = canvas->find_nearest_point(at);
            ASSERT_TRUE(whole && runs);
            EXPECT_EQ(runs->point, whole->point) << at.x() << ", " << at.y();
            EXPECT_EQ(runs->screen, whole->screen);
            found += whole->point != nullptr;
        }
        EXPECT_GT(found, 20);
    }
}

}  // namespace
