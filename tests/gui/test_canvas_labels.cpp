// Points and labels composited from pre-rendered stamps look like the
// painter's own circle and text at the same places.
#include <QFont>
#include <QPen>

#include "test_canvas_fixture.h"

namespace {

// Renders a single named point through the canvas and again with plain QPainter calls, then
// compares the two images. ink_of reduces an area to the bounding box and number of its non-white
// pixels, which allows the text small shifts, while the circle is compared pixel by pixel.
struct InkBox {
    QRect box;
    int ink = 0;
};

InkBox ink_of(const QImage& image, QRect area) {
    InkBox r;
    // QRect's bottom() and right() are inclusive, hence <=. The area must lie within the image, as
    // pixel() is called unchecked.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!is_white(QColor(image.pixel(x, y)))) {
                // Uniting with a null rectangle gives the other one, so the first inked pixel
                // starts the box.
                r.box |= QRect(x, y, 1, 1);
                ++r.ink;
            }
    return r;
}

}  // namespace

TEST_F(CanvasTest, StampedLabelsMatchThePaintersText) {
    const char* names[] = {"P12345", "Wq5 Ёж", "AVAV.7", "測點 12", "e\xcc\x81t\xc3\xa9"};
    for (const char* name : names) {
        window->scene.points.clear();
        // One point: it sits at the middle of the widget after a fit.
        window->scene.points.push_back(korvel::make_point(name, 0, 0, 0));
        canvas->fit_to_content();
        const QImage stamped = paint(false);

        QImage reference(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::white);
        {
            // The scope ends the painter before the reference is read.
            QPainter p(&reference);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::black, 2));
            p.drawEllipse(QPointF(400, 300), 2, 2);
            p.setFont(QFont(QStringLiteral("Arial"), 8));
            p.drawText(QPoint(407, 295), QString::fromUtf8(name));
        }
        const QRect area(380, 260, 200, 60);
        const InkBox a = ink_of(stamped, area), b = ink_of(reference, area);
        SCOPED_TRACE(name);
        // Without ink in the reference, two null boxes would agree and prove nothing.
        ASSERT_GT(b.ink, 20);
        EXPECT_LE(std::abs(a.box.left() - b.box.left()), 1);
        EXPECT_LE(std::abs(a.box.top() - b.box.top()), 1);
        EXPECT_LE(std::abs(a.box.bottom() - b.box.bottom()), 1);
        EXPECT_LE(std::abs(a.box.right() - b.box.right()), 1);
        EXPECT_NEAR(a.ink, b.ink, b.ink * 0.1);
        // The circle itself is the painter's, to the pixel.
        const QRect circle(394, 294, 13, 13);
        int differing = 0;
        // The ring reaches 3 pixels from (400, 300), so columns 394 to 403 hold it whole and stop
        // short of the label, which starts at 407.
        for (int y = circle.top(); y <= circle.bottom(); ++y)
            for (int x = circle.left(); x < 404; ++x) {
                const QColor ca(stamped.pixel(x, y)), cb(reference.pixel(x, y));
                if (std::abs(ca.red() - cb.red()) > 2) ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
}
