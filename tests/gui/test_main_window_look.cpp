// The main window as the user sees it: every tool button paints a visible
// image at the toolbar's icon size in both themes, and the menu bar, toolbar
// and status bar take their theme colours. With KORVEL_SCREENSHOT_DIR set,
// the window is also saved there as main_window_light.png and
// main_window_dark.png for a look by eye.
#include <QStatusBar>
#include <QToolButton>
#include <QWidgetAction>
#include <cmath>

#include "canvas/editor/drawing_widget.h"
#include "shell_fixture.h"

using shell_test::ShellWindow;

namespace {

// Pixels of an image that differ clearly from its corner (background).
int drawn_pixels(const QImage& image) {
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

void check_look(MainWindow& w, bool dark, const char* file) {
    w.resize(1600, 900);
    w.show();
    QApplication::processEvents();
    w.drawing_widget->fit_to_content();
    QApplication::processEvents();
    const QImage shot = w.grab().toImage();
    if (const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR"); !out.isEmpty())
        shot.save(QString::fromLocal8Bit(out) + "/" + file);

    const QSize icon = w.toolbar->iconSize();
    for (QAction* a : w.toolbar->actions()) {
        if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
        auto* button = qobject_cast<QToolButton*>(w.toolbar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        const QImage image = button->grab().toImage();
        const int drawn = drawn_pixels(image);
        EXPECT_GT(drawn, icon.width() * icon.height() / 12) << a->text().toStdString() << (dark ? " dark" : " light");
    }
    const QColor toolbar_bg = w.toolbar->grab().toImage().pixelColor(1, 1);
    EXPECT_EQ(toolbar_bg, dark ? QColor(0x2D, 0x2D, 0x30) : QColor(0xE1, 0xE1, 0xE1));
    const QImage status = w.statusBar()->grab().toImage();
    EXPECT_EQ(status.pixelColor(status.width() / 2, 1), dark ? QColor(0x2D, 0x2D, 0x30) : QColor(0xE1, 0xE1, 0xE1));
    EXPECT_GT(drawn_pixels(status), 50);  // the labels' texts
}

}  // namespace

TEST_F(ShellWindow, LooksFinishedInBothThemes) {
    make_window();
    open_project("Участок 12");
    w->update_window_title();
    w->project_label->setText("Участок 12");
    w->update_statusbar_coords(7456123.457, 512345.125);
    // A small plan on the canvas.
    for (int i = 0; i < 60; ++i) {
        const double n = 6000000.0 + 7.0 * (i / 10) + 1.3 * std::sin(i), e = 400000.0 + 9.0 * (i % 10);
        w->scene.points.push_back(korvel::make_point(std::to_string(i + 1), n, e, 120.0 + 0.1 * i));
    }
    check_look(*w, false, "main_window_light.png");
    w->toggle_theme();
    QApplication::processEvents();
    check_look(*w, true, "main_window_dark.png");
    w.reset();
    QApplication::setPalette(QPalette());
}

TEST_F(ShellWindow, AboutBoxesRender) {
    make_window();
    const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR");
    int shown = 0;
    w->message_box_hook = [&](QMessageBox& box) {
        box.show();
        QApplication::processEvents();
        const QImage image = box.grab().toImage();
        EXPECT_GT(image.width(), 200);
        EXPECT_GT(drawn_pixels(image), 200);  // text, not an empty box
        if (!out.isEmpty()) image.save(QString::fromLocal8Bit(out) + QStringLiteral("/about_%1.png").arg(shown));
        ++shown;
        box.hide();
        return int(QMessageBox::Ok);
    };
    w->show_about_description();
    w->show_about_help();
    w->toggle_theme();
    w->show_about_help();
    EXPECT_EQ(shown, 3);
    w.reset();
    QApplication::setPalette(QPalette());
}

TEST_F(ShellWindow, MenusStayLightInTheDarkTheme) {
    write_settings(true, "English");
    make_window();
    w->resize(1200, 800);
    w->show();
    QApplication::processEvents();
    w->_reopen_view_menu();
    QApplication::processEvents();
    ASSERT_TRUE(w->view_menu->isVisible());
    const QImage menu = w->view_menu->grab().toImage();
    if (const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR"); !out.isEmpty())
        menu.save(QString::fromLocal8Bit(out) + "/view_menu_dark.png");
    EXPECT_EQ(menu.pixelColor(menu.width() - 3, menu.height() / 2), QColor(255, 255, 255));
    EXPECT_GT(drawn_pixels(menu), 200);  // dark text on it
    // It opens under the View entry of the menu bar.
    const QRect entry = w->menu_bar->actionGeometry(w->view_menu->menuAction());
    EXPECT_EQ(w->view_menu->pos(), w->menu_bar->mapToGlobal(entry.bottomLeft()));
    w->view_menu->hide();
    w.reset();
    QApplication::setPalette(QPalette());
}
