// The painters of the heavy layers (points and labels, TIN, contours) write
// their pixels themselves; here each layer is compared with the same layer
// drawn the plain way, with QPainter calls as the drawing rules state them,
// on a hilly survey with its TIN and contours, in both themes, fitted and
// zoomed in (lines cut at the widget's edges).
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <functional>
#include <string>

#include "canvas/line_raster.h"
#include "surface/surface_actions.h"
#include "test_canvas_fixture.h"

namespace {

struct Difference {
    int largest = 0;  // of the channels, 0…255
    int over = 0;     // pixels with a channel off by more than the threshold
    int ink = 0;      // pixels that are not the background in either image
};

Difference compare(const QImage& a, const QImage& b, QRgb background, int threshold) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] != background || rb[x] != background) ++d.ink;
            const int off = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                      std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
            d.largest = std::max(d.largest, off);
            if (off > threshold) ++d.over;
        }
    }
    return d;
}

struct FastPainters : CanvasTest {
    void SetUp() override {
        CanvasTest::SetUp();
        // A jittered grid of 3,000 points over hills, 2 to 3 metres apart.
        auto& pts = window->scene.points;
        std::uint32_t seed = 12345;
        auto next = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
        for (int j = 0; j < 50; ++j)
            for (int i = 0; i < 60; ++i) {
                const double e = 1000 + i * 2.5 + 2.0 * next(), n = 2000 + j * 2.5 + 2.0 * next();
                const double h = 10 + 4 * std::sin(e / 17.0) * std::cos(n / 13.0) + 0.05 * (e - 1000);
                pts.push_back(korvel::make_point(std::to_string(j * 60 + i + 1), n, e, std::round(h * 1000) / 1000));
            }
        window->project.project_name = "fast";
        window->project.project_folder = dir.path().toStdString();
        auto hull = korvel::plan_auto_boundary(window->scene, window->project);
        ASSERT_TRUE(hull.command);
        hull.command->execute();
        auto tin = korvel::plan_build_tin(window->scene, window->project);
        ASSERT_TRUE(tin.command);
        tin.command->execute();
        ASSERT_GT(window->scene.tin_triangles.size(), 5000u);
        ASSERT_GT(window->scene.elevation_contours.size(), 10u);
        canvas->fit_to_content();
    }
    // Only the layer of `toggle` on.
    void only(QAction* toggle) {
        for (QAction* a : {window->action_points, window->action_surface_contours, window->action_tin_surface,
                           window->action_contours, window->action_grid, window->action_structure_lines})
            a->setChecked(a == toggle);
        canvas->refresh_view();
    }
    QRgb background() const { return window->is_dark_theme ? qRgb(30, 30, 30) : qRgb(255, 255, 255); }
    QPointF at(double east, double north) const {
        const auto t = *canvas->current_transform();
        return {t.screen_x(east), t.screen_y(north)};
    }
    // The layer drawn the plain way over the background.
    QImage plain(const std::function<void(QPainter&)>& draw) const {
        QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(background());
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw(p);
        return image;
    }
    void plain_tin(QPainter& p) const {
        p.setPen(QPen(window->is_dark_theme ? QColor(173, 216, 230) : QColor(100, 149, 237), 1));
        for (const auto& t : window->scene.tin_triangles) {
            const QPointF a = at(t.a->east, t.a->north), b = at(t.b->east, t.b->north), c = at(t.c->east, t.c->north);
            p.drawLine(a, b);
            p.drawLine(b, c);
            p.drawLine(c, a);
        }
    }
    void plain_contours(QPainter& p) const {
        for (const auto& contour : window->scene.elevation_contours) {
            p.setPen(contour.thick ? QPen(QColor(80, 80, 80), window->is_dark_theme ? 3 : 2, Qt::SolidLine,
                                          Qt::RoundCap, Qt::RoundJoin)
                                   : QPen(QColor(150, 150, 150), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (const auto& line : contour.polylines) {
                std::vector<QPointF> s;
                for (const auto& v : line) s.push_back(at(v.east, v.north));
                if (s.size() < 2) continue;
                if (s.size() == 2) {
                    p.drawLine(s[0], s[1]);
                    continue;
                }
                // Tension 0.5 control points through every vertex.
                QPainterPath path(s[0]);
                for (std::size_t i = 0; i + 1 < s.size(); ++i) {
                    const QPointF prev = i == 0 ? s[i] : s[i - 1], next2 = i + 2 < s.size() ? s[i + 2] : s[i + 1];
                    path.cubicTo(s[i] + (s[i + 1] - prev) * 0.5 / 6.0, s[i + 1] - (next2 - s[i]) * 0.5 / 6.0, s[i + 1]);
                }
                p.drawPath(path);
            }
        }
    }
    void plain_points(QPainter& p) const {
        p.setPen(QPen(window->is_dark_theme ? Qt::white : Qt::black, 2));
        p.setFont(QFont(QStringLiteral("Arial"), 8));
        for (const auto& pt : window->scene.points) {
            const QPointF c = at(pt->east, pt->north);
            p.drawEllipse(c, 2, 2);
            p.drawText(QPoint(static_cast<int>(c.x() + 7), static_cast<int>(c.y() - 5)),
                       QString::fromStdString(pt->name));
        }
    }
    // Every view of the test: both themes, fitted and zoomed in 3 times
    // about the middle.
    template <class F>
    void for_each_view(F&& check) {
        for (bool dark : {false, true})
            for (bool zoomed : {false, true}) {
                window->is_dark_theme = dark;
                canvas->fit_to_content();
                if (zoomed)
                    for (int i = 0; i < 6; ++i) canvas->zoom_at_point(1, QPoint(430, 290));
                canvas->refresh_view();
                SCOPED_TRACE(std::string(dark ? "dark" : "light") + (zoomed ? ", zoomed" : ", fitted"));
                check();
            }
    }
};

TEST_F(FastPainters, EachHeavyLayerLooksAsItsPlainDrawing) {
    struct Case {
        const char* layer;
        QAction* toggle;
        void (FastPainters::*plain)(QPainter&) const;
        int threshold;       // a channel off by more than this counts
        int over_per_mille;  // of the ink, at most, that may count
        int largest;         // of the channels' differences
    };
    const Case cases[] = {
        // The TIN is QPainter's to the pixel.
        {"TIN", window->action_tin_surface, &FastPainters::plain_tin, 0, 0, 0},
        // Round ends and joins are cut from true circles, where the plain
        // stroke flattens its arcs; elsewhere the two agree closely.
        {"contours", window->action_contours, &FastPainters::plain_contours, 24, 5, 96},
        // Characters are set as the painter sets them; circles are stamped
        // within 1/32 pixel of their centres.
        {"points and labels", window->action_points, &FastPainters::plain_points, 24, 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        only(c.toggle);
        for_each_view([&] {
            const QImage fast = paint(false);
            const QImage reference = plain([&](QPainter& p) { (this->*c.plain)(p); });
            const Difference d = compare(fast, reference, background(), c.threshold);
            EXPECT_GT(d.ink, 10000);
            EXPECT_LE(d.over, d.ink * c.over_per_mille / 1000) << "largest " << d.largest;
            EXPECT_LE(d.largest, c.largest);
        });
    }
}

}  // namespace

namespace {

// A capture across the whole survey repaints only where its lines changed,
// over the cached scene; every repaint must be the full pass to the pixel.
TEST_F(FastPainters, ACaptureAcrossTheSurveyRepaintsExactlyTheFullPass) {
    const auto& p = window->scene.points;
    auto screen = [&](std::size_t i) {
        return *canvas->world_to_screen_coordinates(std::make_pair(p[i]->north, p[i]->east));
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"capture started", [&] { canvas->enter_contour_selection_mode(); }},
        {"first point", [&] { press(screen(61), Qt::LeftButton); }},
        {"second point, far", [&] { press(screen(2950), Qt::LeftButton); }},
        {"third point, across", [&] { press(screen(2990), Qt::LeftButton); }},
        {"fourth point", [&] { press(screen(1500), Qt::LeftButton); }},
        {"last point removed", [&] { canvas->remove_last_point(); }},
        {"pointer on the first", [&] { move(screen(61) + QPoint(2, 1)); }},
        {"another point after the removal", [&] { press(screen(120), Qt::LeftButton); }},
        {"wheel zoom during the capture", [&] { canvas->zoom_at_point(1, QPoint(400, 300)); }},
        {"a point after the zoom", [&] { press(screen(1530), Qt::LeftButton); }},
        {"capture left", [&] { canvas->exit_contour_selection_mode(); }},
        {"capture again",
         [&] {
             canvas->enter_contour_selection_mode();
             press(screen(1540), Qt::LeftButton);
             press(screen(1600), Qt::LeftButton);
         }},
        {"names and heights",
         [&] {
             window->action_point_height->setChecked(true);
             canvas->refresh_view();
             press(screen(1700), Qt::LeftButton);
         }},
        {"dark theme",
         [&] {
             window->is_dark_theme = true;
             press(screen(1800), Qt::LeftButton);
         }},
    };
    int renders = canvas->scene_cache_renders();
    for (const auto& step : steps) {
        step.change();
        const QImage cached = paint(true);
        const QImage full = paint(false);
        EXPECT_TRUE(cached == full) << step.what;
    }
    // The clicks repainted the overlays over the cached scene, not the scene.
    EXPECT_LE(canvas->scene_cache_renders() - renders, 4);
}

}  // namespace

namespace {

// One-pixel lines and Bézier paths, some reaching beyond the image: the
// rasteriser gives QPainter's pixels exactly.
TEST(HairlineAgainstQPainter, RandomLinesAndPathsGiveItsPixels) {
    std::uint32_t seed = 99;
    auto next = [&](double lo, double hi) {
        return lo + (hi - lo) * ((seed = seed * 1664525u + 1013904223u) / 4294967296.0);
    };
    const QColor colour(100, 149, 237);
    for (int trial = 0; trial < 300; ++trial) {
        QImage reference(200, 150, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::white);
        QImage fast = reference.copy();
        QPainter p(&reference);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        korvel::raster::Hairline hairline(
            {reinterpret_cast<std::uint32_t*>(fast.bits()), fast.width(), fast.height(), fast.bytesPerLine() / 4},
            korvel::raster::premultiply(colour.rgba()));
        if (trial % 2) {
            for (int k = 0; k < 20; ++k) {
                const double x1 = next(-20, 220), y1 = next(-20, 170), x2 = next(-20, 220), y2 = next(-20, 170);
                p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
                hairline.line({x1, y1}, {x2, y2});
            }
        } else {
            QPainterPath path;
            korvel::raster::Path raster;
            double x = next(10, 190), y = next(10, 140);
            path.moveTo(x, y);
            raster.moveTo({x, y});
            for (int k = 0; k < 10; ++k) {
                const double x3 = x + next(-18, 18), y3 = y + next(-18, 18);
                const double c1x = x + next(-6, 6), c1y = y + next(-6, 6), c2x = x3 + next(-6, 6),
                             c2y = y3 + next(-6, 6);
                path.cubicTo(c1x, c1y, c2x, c2y, x3, y3);
                raster.cubicTo({c1x, c1y}, {c2x, c2y}, {x3, y3});
                x = x3, y = y3;
            }
            if (trial % 4 == 0) {  // back to the start: a ring, without caps
                path.lineTo(path.elementAt(0).x, path.elementAt(0).y);
                raster.lineTo(raster.elements().front().to);
            }
            p.drawPath(path);
            hairline.stroke(raster);
        }
        p.end();
        ASSERT_TRUE(fast == reference) << "trial " << trial;
    }
}

}  // namespace
