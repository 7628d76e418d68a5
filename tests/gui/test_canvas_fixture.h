/*
 * Sets up the widgets for a test, feeds them mouse events through Qt and renders the canvas into
 * images whose pixels can be counted. Tests change window->scene or the canvas directly, call
 * refresh_view where the scene changed, then use paint or the mouse helpers and look at the
 * result.
 */
#pragma once
// A main window with a canvas of its own at a fixed 800 × 600, in a scratch
// working directory. The plan: east 1000…1100, north 2000…2050, so the base
// scale is 7 pixels per metre and (1000, 2000) sits at (50, 550).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

struct CanvasTest : ::testing::Test {
    QTemporaryDir dir;
    // Read when the fixture is constructed, before SetUp changes the directory.
    QString old_cwd = QDir::currentPath();
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DrawingWidget> canvas;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        // Created after the directory change, so relative paths used by the window resolve inside
        // the scratch directory.
        window = std::make_unique<MainWindow>();
        canvas = std::make_unique<DrawingWidget>(window.get());
        canvas->resize(800, 600);
        canvas->mouse_position = QPoint(-100, -100);  // keep the cursor out of the picture
    }
    void TearDown() override {
        // The canvas holds a plain pointer to the window, so it has to go first.
        canvas.reset();
        window.reset();
        QDir::setCurrent(old_cwd);
    }
    void add_plan() {
        auto& pts = window->scene.points;
        // make_point takes north before east. C3 at east 1040, north 2020 lands at x = 50 + 40 · 7
        // = 330, y = 550 - 20 · 7 = 410.
        pts.push_back(korvel::make_point("A1", 2000, 1000, 10));
        pts.push_back(korvel::make_point("B2", 2050, 1100, 11));
        pts.push_back(korvel::make_point("C3", 2020, 1040, 12.345, "well"));
        canvas->refresh_view();
    }
    QImage paint(bool cached) {
        QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        // Magenta is neither theme's background, so a pixel the pass fails to cover shows up.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        if (cached)
            canvas->render_view(painter);
        else
            canvas->render_full_pass(painter);
        painter.end();
        return image;
    }
    void send_mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, canvas->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &event);
    }
    void move(QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
        send_mouse(QEvent::MouseMove, pos, Qt::NoButton, buttons);
    }
    void press(QPoint pos, Qt::MouseButton button) { send_mouse(QEvent::MouseButtonPress, pos, button, button); }
    void release(QPoint pos, Qt::MouseButton button) {
        // Qt reports the buttons still held after the event, hence none here, while a press
        // includes its own button.
        send_mouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }
};

// Pixels within `radius` of (x, y) that `pred` accepts.
template <typename Pred>
int count_pixels(const QImage& image, int x, int y, int radius, Pred pred) {
    // The area is a square of side 2 · radius + 1: radius 3 covers 49 pixels, radius 0 just one.
    // Positions outside the image are skipped.
    int n = 0;
    for (int j = y - radius; j <= y + radius; ++j)
        for (int i = x - radius; i <= x + radius; ++i)
            if (image.rect().contains(i, j) && pred(QColor(image.pixel(i, j)))) ++n;
    return n;
}
inline bool is_dark_pixel(const QColor& c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }
inline bool is_white(const QColor& c) { return c.red() == 255 && c.green() == 255 && c.blue() == 255; }
