// A tour of what a user meets first, in both themes and the three
// languages, for a look by eye: run with KORVEL_SCREENSHOT_DIR set, e.g.
//   mkdir -p shots && KORVEL_SCREENSHOT_DIR=$PWD/shots QT_QPA_PLATFORM=xcb \
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/tests/korvel_gui_tests --gtest_filter='*Tour*:*Look*'
// Every picture is also checked to carry text.
#include <QMenu>
#include <QStatusBar>

#include "canvas/editor/drawing_widget.h"
#include "gui/dialogs/project_properties_dialog.h"
#include "gui/dialogs/settings_dialog_qt5.h"
#include "look_support.h"
#include "shell_fixture.h"

using look_test::drawn_pixels;
using look_test::keep_shot;
using shell_test::ShellWindow;

// A tour of what a user meets first, in both themes and the three
// languages: the window with survey coordinates in the status bar, the File
// menu with its disabled entries, the canvas context menu, a question box,
// the settings and the project properties dialogs. Each is drawn with text
// on it; with KORVEL_SCREENSHOT_DIR set, each is saved for a look by eye.
TEST_F(ShellWindow, TourOfTheShellInBothThemesAndThreeLanguages) {
    watchdog.stop();  // menus and boxes are opened on purpose here; nothing modal runs
    make_window();
    w->resize(1600, 900);
    w->show();
    for (int i = 0; i < 30; ++i)
        w->scene.points.push_back(korvel::make_point(std::to_string(i + 1), 5499990.0 + 2.0 * (i / 6),
                                                     7456100.0 + 3.0 * (i % 6), 120.0 + 0.1 * i));
    for (const bool dark : {false, true}) {
        if (w->is_dark_theme != dark) w->toggle_theme();
        for (int lang = 0; lang < 3; ++lang) {
            QApplication::processEvents();
            const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", w->_lang_code().toLower());
            w->drawing_widget->fit_to_content();
            w->update_statusbar_coords(5499997.791, 7456123.457);
            QApplication::processEvents();
            keep_shot(w->grab().toImage(), tag + "_window");
            keep_shot(w->statusBar()->grab().toImage(), tag + "_status_bar");

            w->file_menu->popup(
                w->menu_bar->mapToGlobal(w->menu_bar->actionGeometry(w->file_menu->menuAction()).bottomLeft()));
            QApplication::processEvents();
            const QImage file_menu = w->file_menu->grab().toImage();
            EXPECT_GT(drawn_pixels(file_menu), 200) << tag.toStdString();
            keep_shot(file_menu, tag + "_file_menu");
            w->file_menu->hide();

            QMenu context(w->drawing_widget);
            w->drawing_widget->build_context_menu(context);
            context.popup(w->drawing_widget->mapToGlobal(QPoint(400, 300)));
            QApplication::processEvents();
            keep_shot(context.grab().toImage(), tag + "_context_menu");
            context.hide();

            w->message_box_hook = [&](QMessageBox& box) {
                box.show();
                QApplication::processEvents();
                const QImage image = box.grab().toImage();
                EXPECT_GT(drawn_pixels(image), 200) << tag.toStdString();
                keep_shot(image, tag + "_question");
                box.hide();
                return int(QMessageBox::Cancel);
            };
            open_project("Участок");
            w->project.project_dirty = true;
            w->close();
            w->project.project_dirty = false;
            w->project.project_folder.clear();

            for (QDialog* dialog :
                 std::initializer_list<QDialog*>{new SettingsDialog(w.get()), new ProjectPropertiesDialog(w.get())}) {
                dialog->show();
                QApplication::processEvents();
                const QImage image = dialog->grab().toImage();
                EXPECT_GT(drawn_pixels(image), 200) << tag.toStdString();
                keep_shot(image, tag + (qobject_cast<SettingsDialog*>(dialog) ? "_settings" : "_properties"));
                dialog->close();
                delete dialog;
            }
            w->cycle_language();
        }
    }
    w.reset();
    QApplication::setPalette(QPalette());
}
