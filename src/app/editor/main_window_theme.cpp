// The light and the dark theme of the main window.
#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QStyle>

#include "app/editor/data_folders.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace {

// Besides the colours of the window, status bar and menu bar, menus get a
// one-pixel edge (a white menu over the white canvas) and grey disabled
// entries, the greys of the canvas's capture menus; the light message boxes
// of the dark theme mark their default button.
const char* const kLightWindowStyle = R"(
QMainWindow { background-color: #F0F0F0; }
QStatusBar { background-color: #E1E1E1; color: #000000; }
QStatusBar QLabel { color: #000000; }
QMenu { background-color: #FFFFFF; color: #000000; }
QMenu::item:selected { background-color: #D1D1D1; }
QMenuBar, QMenuBar::item { background-color: #E1E1E1; color: #000000; }
QMenuBar::item:selected { background-color: #D1D1D1; }
QToolBar::separator { background-color: #666666; width: 1px; margin: 0 4px; }
QMenu { border: 1px solid #CCCCCC; }
QMenu::item:disabled { color: #999999; }
)";

// Menus, message boxes and input dialogs stay light in the dark theme, so their text colours are
// set to black here against the white text of the dark palette. The default button has a thicker
// border but less padding, which keeps its size: 1 + 6 = 2 + 5 pixels vertically and 1 + 12 = 2 +
// 11 horizontally.
const char* const kDarkWindowStyle = R"(
QMainWindow { background-color: #1E1E1E; }
QStatusBar { background-color: #2D2D30; color: #FFFFFF; }
QStatusBar QLabel { color: #FFFFFF; }
QMenu { background-color: #FFFFFF; color: #000000; }
QMenu::item:selected { background-color: #D1D1D1; }
QMenuBar, QMenuBar::item { background-color: #2D2D30; color: #FFFFFF; }
QMenuBar::item:selected { background-color: #707070; }
QToolBar::separator { background-color: #CCCCCC; width: 1px; margin: 0 4px; }
QMessageBox { background-color: #F0F0F0; color: #000000; }
QMessageBox QLabel { color: #000000; }
QMessageBox QPushButton { background-color: #E1E1E1; color: #000000; border: 1px solid #CCCCCC; padding: 6px 12px; border-radius: 3px; }
QMessageBox QPushButton:hover { background-color: #D1D1D1; }
QInputDialog { background-color: #F0F0F0; color: #000000; }
QInputDialog QLabel { color: #000000; }
QInputDialog QLineEdit { background-color: #FFFFFF; color: #000000; border: 1px solid #CCCCCC; padding: 2px; }
QInputDialog QPushButton { background-color: #E1E1E1; color: #000000; border: 1px solid #CCCCCC; padding: 6px 12px; border-radius: 3px; }
QInputDialog QPushButton:hover { background-color: #D1D1D1; }
QMenu { border: 1px solid #555555; }
QMenu::item:disabled { color: #888888; }
QMessageBox QPushButton:default, QInputDialog QPushButton:default { border: 2px solid #2A82DA; padding: 5px 11px; }
)";

// Repeats the menu bar rules of the window sheet, because this one is set on the menu bar itself
// and a widget's own sheet wins over its parent's. A colour changed in one place must be changed
// in the other too.
const char* const kLightMenuBarStyle = R"(
QMenuBar, QMenuBar::item { background-color: #E1E1E1; color: #000000; }
QMenuBar::item:selected { background-color: #D1D1D1; }
)";

const char* const kDarkMenuBarStyle = R"(
QMenuBar, QMenuBar::item { background-color: #2D2D30; color: #FFFFFF; }
QMenuBar::item:selected { background-color: #707070; }
)";

// The QLabel and QLineEdit rules reach the widgets inside the toolbar, as far as these do not set
// the same property in a sheet of their own.
const char* const kLightToolBarStyle = R"(
QToolBar { background-color: #E1E1E1; border: none; }
QToolButton { background-color: #E1E1E1; border: none; padding: 2px; }
QToolButton:hover { background-color: #D1D1D1; }
QLabel { color: #000000; }
QLineEdit { background-color: #FFFFFF; color: #000000; border: 1px solid #CCCCCC; padding: 2px; }
)";

const char* const kDarkToolBarStyle = R"(
QToolBar { background-color: #2D2D30; border: none; }
QToolButton { background-color: #2D2D30; border: none; padding: 2px; color: #FFFFFF; }
QToolButton:hover { background-color: #3E3E42; }
QLabel { color: #FFFFFF; }
QLineEdit { background-color: #3E3E42; color: #FFFFFF; border: 1px solid #555555; padding: 2px; }
)";

// init_toolbar() spells out the same two label sheets for its captions, so both places must change
// together.
const char* const kLightLabelStyle = "font-size: 9pt; color: #000000;";
const char* const kDarkLabelStyle = "font-size: 9pt; color: #FFFFFF;";
const char* const kLightEditStyle =
    "font-size: 9pt; color: #000000; background-color: #FFFFFF; border: 1px solid #CCCCCC; padding: 2px;";
const char* const kDarkEditStyle =
    "font-size: 9pt; color: #FFFFFF; background-color: #3E3E42; border: 1px solid #555555; padding: 2px;";

// Builds the palette for what the style sheets do not cover. setColor() without a group sets a
// role for active, inactive and disabled widgets alike, so a disabled widget gets the same colours
// unless a sheet says otherwise.
QPalette theme_palette(bool dark) {
    QPalette p;
    auto set = [&p](QPalette::ColorRole role, int r, int g, int b) { p.setColor(role, QColor(r, g, b)); };
    if (dark) {
        set(QPalette::Window, 45, 45, 48);
        set(QPalette::WindowText, 255, 255, 255);
        set(QPalette::Base, 30, 30, 30);
        set(QPalette::AlternateBase, 45, 45, 48);
        set(QPalette::ToolTipBase, 62, 62, 66);  // light text on a dark grey tip
        set(QPalette::ToolTipText, 255, 255, 255);
        set(QPalette::Text, 255, 255, 255);
        set(QPalette::Button, 45, 45, 48);
        set(QPalette::ButtonText, 255, 255, 255);
        set(QPalette::BrightText, 255, 0, 0);
        set(QPalette::Link, 42, 130, 218);
        set(QPalette::Highlight, 42, 130, 218);
        set(QPalette::HighlightedText, 255, 255, 255);
        // Bevels and sunken lines (dialog separators) in the greys of the
        // dark window, not the white of the light palette.
        set(QPalette::Light, 72, 72, 76);
        set(QPalette::Midlight, 58, 58, 62);
        set(QPalette::Mid, 38, 38, 40);
        set(QPalette::Dark, 24, 24, 26);
        set(QPalette::Shadow, 12, 12, 12);
    } else {
        set(QPalette::Window, 240, 240, 240);
        set(QPalette::WindowText, 0, 0, 0);
        set(QPalette::Base, 255, 255, 255);
        set(QPalette::AlternateBase, 233, 233, 233);
        set(QPalette::ToolTipBase, 255, 255, 255);
        set(QPalette::ToolTipText, 0, 0, 0);
        set(QPalette::Text, 0, 0, 0);
        set(QPalette::Button, 240, 240, 240);
        set(QPalette::ButtonText, 0, 0, 0);
        set(QPalette::BrightText, 255, 0, 0);
        set(QPalette::Link, 0, 0, 255);
        set(QPalette::Highlight, 0, 120, 215);
        set(QPalette::HighlightedText, 255, 255, 255);
        // The style's own bevels, so that the light theme looks as before
        // the dark one was shown.
        const QPalette standard = QApplication::style()->standardPalette();
        // These five roles are set explicitly in both branches, so switching from dark to light
        // replaces each dark bevel colour.
        for (QPalette::ColorRole role :
             {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
            p.setColor(role, standard.color(QPalette::Active, role));
    }
    return p;
}

// Restyles the existing widgets and does not change is_dark_theme. The menu bar and the toolbar
// may still be null, so it can run before they are made.
void apply_styles(MainWindow& w, bool dark) {
    w.setStyleSheet(QString::fromUtf8(dark ? kDarkWindowStyle : kLightWindowStyle));
    // The palette belongs to the whole application, so it also reaches windows that are not
    // children of this one.
    QApplication::setPalette(theme_palette(dark));
    if (w.menu_bar) w.menu_bar->setStyleSheet(QString::fromUtf8(dark ? kDarkMenuBarStyle : kLightMenuBarStyle));
    if (w.toolbar) {
        // A tool bar takes the frame of its style sheet only when it is
        // polished as the sheet arrives; unpolished (at construction) it
        // would keep the plain style's frame, 4 px taller, until the first
        // theme toggle.
        w.toolbar->ensurePolished();
        w.toolbar->setStyleSheet(QString::fromUtf8(dark ? kDarkToolBarStyle : kLightToolBarStyle));
    }
    const QString label_style = QString::fromUtf8(dark ? kDarkLabelStyle : kLightLabelStyle);
    const QString edit_style = QString::fromUtf8(dark ? kDarkEditStyle : kLightEditStyle);
    // Toolbar widgets are left out because the toolbar's own sheet covers them. Without a toolbar
    // everything counts as outside. findChildren() searches all levels, so the status bar labels
    // are found too.
    auto outside_toolbar = [&w](QWidget* widget) { return !(w.toolbar && w.toolbar->isAncestorOf(widget)); };
    for (QLabel* label : w.findChildren<QLabel*>())
        if (outside_toolbar(label)) label->setStyleSheet(label_style);
    for (QLineEdit* edit : w.findChildren<QLineEdit*>())
        if (outside_toolbar(edit)) edit->setStyleSheet(edit_style);
    // The loop above skips these captions as part of the toolbar, yet init_toolbar() gave each its
    // own sheet. That sheet would keep the old theme's text colour if it were not replaced here.
    for (QLabel* label : {w.scale_label, w.height_label, w.step_label})
        if (label) label->setStyleSheet(label_style);
}

}  // namespace

// Both setters leave is_dark_theme alone; a caller that switches the theme has to update it as
// toggle_theme() does.
void MainWindow::set_light_theme() { apply_styles(*this, false); }
void MainWindow::set_dark_theme() { apply_styles(*this, true); }

// Brings the widgets in line with the flag, for example after load_settings() has read it.
void MainWindow::apply_theme() {
    if (is_dark_theme)
        set_dark_theme();
    else
        set_light_theme();
}

void MainWindow::update_theme_icon() {
    if (!theme_action) return;
    // The same choice of name as in init_toolbar(); the two must agree, or the button would change
    // its picture on a rebuild.
    const QString name = is_dark_theme ? QStringLiteral("theme.svg") : QStringLiteral("theme_dark.svg");
    const QString path = korvel_shell::themed_icon_file(is_dark_theme, name);
    // A missing file gives an empty icon, which clears the picture of the previous theme.
    theme_action->setIcon(QFileInfo::exists(path) ? QIcon(path) : QIcon());
}

// Applies the opposite theme while the flag still holds the old one, then flips it. Starting from
// light, set_dark_theme() runs, the flag becomes true, and the icon, the saved file and the
// rebuilt toolbar all see the dark theme.
void MainWindow::toggle_theme() {
    if (is_dark_theme)
        set_light_theme();
    else
        set_dark_theme();
    // Must come before the calls below, which read the flag; saved earlier, the file would keep
    // the old theme.
    is_dark_theme = !is_dark_theme;
    update_theme_icon();
    save_settings();
    if (drawing_widget) drawing_widget->refresh_view();
    _refresh_menu_translations();
    // The button icons are chosen by theme as they are created, so the toolbar is built anew. This
    // may delete the very button that was clicked, which is why init_toolbar() defers the
    // deletion.
    init_toolbar();
    const QString label_style = QString::fromUtf8(is_dark_theme ? kDarkLabelStyle : kLightLabelStyle);
    // The pointers are read after the rebuild, so they refer to the new captions and not to those
    // awaiting deletion.
    for (QLabel* label : {scale_label, height_label, step_label})
        if (label) label->setStyleSheet(label_style);
}
