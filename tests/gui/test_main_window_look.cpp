// The main window as the user sees it: every tool button paints a visible
// image at the toolbar's icon size in both themes, and the menu bar, toolbar
// and status bar take their theme colours; menus have an edge and grey
// disabled entries. With KORVEL_SCREENSHOT_DIR set, the window is also saved
// there as main_window_light.png and main_window_dark.png for a look by eye
// (the commands are in test_main_window_tour.cpp).
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QWidgetAction>
#include <cmath>

#include "canvas/editor/drawing_widget.h"
#include "look_support.h"
#include "shell_fixture.h"

using look_test::drawn_pixels;
using shell_test::ShellWindow;

namespace {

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

namespace {

// The darkest pixel inside `rect` of `image` (the full-coverage colour of
// the text drawn there).
QColor darkest_in(const QImage& image, const QRect& rect) {
    QColor darkest(255, 255, 255);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y).lightness() < darkest.lightness()) darkest = image.pixelColor(x, y);
    return darkest;
}

void expect_grey(const QColor& c, int grey, const std::string& what) {
    for (int channel : {c.red(), c.green(), c.blue()}) EXPECT_NEAR(channel, grey, 6) << what;
}

}  // namespace

// Menus over the white canvas have an edge, and a disabled entry reads as
// disabled: grey text, where enabled entries are black. Both in the File
// menu without a project (Close, Save disabled) and in the canvas's context
// menu with an empty history ("Undo: -").
TEST_F(ShellWindow, MenusHaveAnEdgeAndGreyDisabledEntries) {
    watchdog.stop();  // menus and boxes are opened on purpose here; nothing modal runs
    make_window();
    w->resize(1200, 800);
    w->show();
    QApplication::processEvents();
    for (const bool dark : {false, true}) {
        if (w->is_dark_theme != dark) w->toggle_theme();
        const QColor edge = dark ? QColor(0x55, 0x55, 0x55) : QColor(0xCC, 0xCC, 0xCC);
        const int disabled_grey = dark ? 0x88 : 0x99;
        const std::string theme = dark ? "dark" : "light";

        w->file_menu->popup(w->menu_bar->mapToGlobal(QPoint(0, w->menu_bar->height())));
        QApplication::processEvents();
        ASSERT_TRUE(w->file_menu->isVisible());
        ASSERT_FALSE(w->close_action->isEnabled());
        const QImage menu = w->file_menu->grab().toImage();
        for (const QPoint& p : {QPoint(0, menu.height() / 2), QPoint(menu.width() - 1, menu.height() / 2),
                                QPoint(menu.width() / 2, 0), QPoint(menu.width() / 2, menu.height() - 1)})
            EXPECT_EQ(menu.pixelColor(p), edge) << theme << " edge at " << p.x() << "," << p.y();
        expect_grey(darkest_in(menu, w->file_menu->actionGeometry(w->close_action)), disabled_grey, theme + " Close");
        expect_grey(darkest_in(menu, w->file_menu->actionGeometry(w->save_action)), disabled_grey, theme + " Save");
        EXPECT_LT(darkest_in(menu, w->file_menu->actionGeometry(w->new_action)).lightness(), 40) << theme << " New";
        w->file_menu->hide();

        QMenu context(w->drawing_widget);
        w->drawing_widget->build_context_menu(context);
        context.popup(w->drawing_widget->mapToGlobal(QPoint(300, 300)));
        QApplication::processEvents();
        const QImage image = context.grab().toImage();
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), edge) << theme << " context menu edge";
        QAction* undo = context.actions().last();
        ASSERT_FALSE(undo->isEnabled());
        expect_grey(darkest_in(image, context.actionGeometry(undo)), disabled_grey, theme + " Undo: -");
        context.hide();
    }
    w.reset();
    QApplication::setPalette(QPalette());
}
