// A wheel step or a fit answers at once: the first frame is the image
// painted for the view before, moved and scaled to the new view (no pass
// over the scene), and the exact pass that the event loop runs next equals
// a fresh full pass.
#include <QWheelEvent>
#include <functional>
#include <string>

#include "test_canvas_fixture.h"

namespace {

struct ViewPreview : CanvasTest {
    void SetUp() override {
        CanvasTest::SetUp();
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 20; ++i)
                window->scene.points.push_back(
                    korvel::make_point("Q" + std::to_string(j * 20 + i), 2000 + j * 4.0, 1000 + i * 5.0, 10 + i));
        canvas->fit_to_content();
        canvas->end_view_preview();
    }
    void wheel(QPoint at, int delta) {
        QWheelEvent event(QPointF(at), QPointF(canvas->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.get(), &event);
    }
    QPointF screen(double north, double east) const {
        const auto t = *canvas->current_transform();
        return {t.screen_x(east), t.screen_y(north)};
    }
    // The image `before` as it must look in the current view: two world
    // positions give the scale and the shift.
    QImage moved(const QImage& before, QPointF a0, QPointF b0) const {
        const QPointF a1 = screen(2000, 1000), b1 = screen(2044, 1095);
        const double r = (b1.x() - a1.x()) / (b0.x() - a0.x());
        QImage out(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::magenta);
        QPainter p(&out);
        p.fillRect(out.rect(), Qt::white);
        p.setTransform(QTransform(r, 0, 0, r, a1.x() - r * a0.x(), a1.y() - r * a0.y()));
        p.drawImage(QPointF(0, 0), before);
        p.end();
        return out;
    }
    void run_event_loop() {
        for (int i = 0; i < 100 && canvas->view_preview_shown(); ++i) QApplication::processEvents();
    }
};

TEST_F(ViewPreview, WheelStepsAndFitShowTheOldImageMovedThenTheExactPass) {
    struct Case {
        const char* what;
        std::function<void()> before;  // brings the view the case starts from
        std::function<void()> change;
    };
    const Case cases[] = {
        {"wheel in", [] {}, [&] { wheel(QPoint(300, 200), 120); }},
        {"wheel out", [] {}, [&] { wheel(QPoint(610, 90), -120); }},
        {"two steps before the exact pass",
         [] {},
         [&] {
             wheel(QPoint(400, 300), 120);
             paint(true);
             wheel(QPoint(420, 310), 120);
         }},
        {"fit", [&] { canvas->set_view_state({2.5, -300, 120}); }, [&] { canvas->fit_to_content(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas->fit_to_content();
        c.before();
        canvas->refresh_view();
        const QImage before = paint(true);
        const QPointF a0 = screen(2000, 1000), b0 = screen(2044, 1095);
        const int renders = canvas->scene_cache_renders();
        c.change();
        ASSERT_TRUE(canvas->view_preview_shown());
        const QImage first = paint(true);
        EXPECT_EQ(canvas->scene_cache_renders(), renders) << "the first frame repainted the scene";
        EXPECT_TRUE(first == moved(before, a0, b0));
        run_event_loop();
        EXPECT_FALSE(canvas->view_preview_shown());
        const QImage exact = paint(true);
        EXPECT_EQ(canvas->scene_cache_renders(), renders + 1);
        EXPECT_TRUE(exact == paint(false));
        EXPECT_FALSE(exact == first);
    }
}

TEST_F(ViewPreview, AChangeOfTheSceneEndsThePreviewAndNothingStaleIsShown) {
    paint(true);
    wheel(QPoint(300, 200), 120);
    ASSERT_TRUE(canvas->view_preview_shown());
    // A point added before the exact pass: the next frame is exact.
    window->scene.points.push_back(korvel::make_point("NEW", 2030, 1150, 5));
    canvas->refresh_view();
    EXPECT_FALSE(canvas->view_preview_shown());
    EXPECT_TRUE(paint(true) == paint(false));
    // An image of another size is not moved: the step is exact at once.
    paint(true);
    canvas->resize(820, 600);
    wheel(QPoint(300, 200), 120);
    EXPECT_TRUE(paint(true) == paint(false));
    // Nor one of other toggles.
    canvas->resize(800, 600);
    paint(true);
    window->action_point_name->setChecked(false);
    wheel(QPoint(300, 200), -120);
    EXPECT_TRUE(paint(true) == paint(false));
}

}  // namespace
