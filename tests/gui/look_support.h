#pragma once
// Helpers of the look tests: what was drawn on a grabbed widget, and the
// screenshots kept for a look by eye.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdlib>

namespace look_test {

// Pixels of an image that differ clearly from its corner (background).
inline int drawn_pixels(const QImage& image) {
    const QColor bg = image.pixelColor(0, 0);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 90)
                ++count;
        }
    return count;
}

// Saves `image` as `name`.png in KORVEL_SCREENSHOT_DIR when it is set.
inline void keep_shot(const QImage& image, const QString& name) {
    if (const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + "/" + name + ".png");
}

}  // namespace look_test
