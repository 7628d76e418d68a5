// The dialogs' details as the user sees them, in both themes.
#include <QAbstractButton>
#include <QFrame>
#include <QPushButton>
#include <QSpinBox>

#include "gui/dialogs/project_properties_dialog.h"
#include "gui/dialogs/settings_dialog_qt5.h"
#include "shell_fixture.h"

using shell_test::ShellWindow;

// The dialogs' details in both themes: the spin boxes of the settings
// dialog show their up and down arrows; the separator above the buttons of
// both dialogs is a quiet groove, not a bright line on the dark window; the
// dark theme's (light) message boxes mark their default button.
TEST_F(ShellWindow, DialogDetailsInBothThemes) {
    watchdog.stop();  // menus and boxes are opened on purpose here; nothing modal runs
    make_window();
    w->show();
    for (const bool dark : {false, true}) {
        if (w->is_dark_theme != dark) w->toggle_theme();
        const std::string theme = dark ? "dark" : "light";

        SettingsDialog settings(w.get());
        settings.show();
        QApplication::processEvents();
        for (QSpinBox* spin : {settings.interval_input, settings.cursor_input}) {
            const QImage image = spin->grab().toImage();
            // Arrow pixels: the arrow colour in the button column at the right.
            auto arrow_pixels = [&](int top, int bottom) {
                int count = 0;
                for (int y = top; y < bottom; ++y)
                    for (int x = image.width() - 16; x < image.width() - 1; ++x) {
                        const int l = image.pixelColor(x, y).lightness();
                        if (dark ? l > 200 : l < 60) ++count;
                    }
                return count;
            };
            EXPECT_GE(arrow_pixels(1, image.height() / 2), 8) << theme << " up arrow";
            EXPECT_GE(arrow_pixels(image.height() / 2, image.height() - 1), 8) << theme << " down arrow";
        }

        ProjectPropertiesDialog properties(w.get());
        properties.show();
        QApplication::processEvents();
        for (QDialog* dialog : std::initializer_list<QDialog*>{&settings, &properties}) {
            QFrame* line = nullptr;
            for (QFrame* f : dialog->findChildren<QFrame*>())
                if (f->frameShape() == QFrame::HLine) line = f;
            ASSERT_NE(line, nullptr);
            const QImage image = dialog->grab(line->geometry()).toImage();
            const int background = dialog->palette().color(QPalette::Window).lightness();
            int brightest = 0, furthest = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const int l = image.pixelColor(x, y).lightness();
                    brightest = std::max(brightest, l);
                    furthest = std::max(furthest, std::abs(l - background));
                }
            EXPECT_GE(furthest, 15) << theme << ": the separator shows";
            if (dark) EXPECT_LT(brightest, background + 45) << theme << ": no bright line";
        }

        int boxes_seen = 0;
        w->message_box_hook = [&](QMessageBox& box) {
            box.show();
            QApplication::processEvents();
            // The default button (Yes, unless the focus has moved on to
            // another push button, which then takes the part) is the one
            // marked; the others keep the plain edge.
            std::vector<QColor> marked, plain;
            for (QAbstractButton* b : box.buttons()) {
                auto* button = qobject_cast<QPushButton*>(b);
                if (!button) continue;
                const QImage image = button->grab().toImage();
                (button->isDefault() ? marked : plain).push_back(image.pixelColor(image.width() / 2, 0));
            }
            EXPECT_EQ(marked.size(), 1u) << theme;
            EXPECT_EQ(plain.size(), 2u) << theme;
            if (marked.size() == 1)
                for (const QColor& edge : plain)
                    EXPECT_NE(edge, marked[0]) << theme << ": the default button is marked";
            if (dark && marked.size() == 1) {
                EXPECT_EQ(marked[0], QColor(0x2A, 0x82, 0xDA));
                for (const QColor& edge : plain) EXPECT_EQ(edge, QColor(0xCC, 0xCC, 0xCC));
            }
            ++boxes_seen;
            box.hide();
            return int(QMessageBox::Cancel);
        };
        open_project("Участок");
        w->scene.points.push_back(korvel::make_point("1", 1, 2, 3));
        w->project.project_dirty = true;
        EXPECT_FALSE(w->close());  // the exit question, Yes by default
        EXPECT_EQ(boxes_seen, 1);
        w->project.project_dirty = false;
    }
    w.reset();
    QApplication::setPalette(QPalette());
}
