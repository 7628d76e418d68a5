/*
 * Passes the modes' status texts to the main window's status bar and builds the style sheet of
 * their menus. Nothing is kept between calls: the canvas serves only to reach its parent_window,
 * and the sheet depends on the flag alone, so a string built before a theme change keeps the old
 * colours.
 */
#include "canvas/editor/mode_support.h"

#include <QStatusBar>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace korvel_modes {

void show_status(const DrawingWidget& canvas, const QString& text, int timeout_ms) {
    if (canvas.parent_window && canvas.parent_window->statusBar())
        canvas.parent_window->statusBar()->showMessage(text, timeout_ms);
}

void clear_status(const DrawingWidget& canvas) {
    if (canvas.parent_window && canvas.parent_window->statusBar()) canvas.parent_window->statusBar()->clearMessage();
}

QString themed_menu_style_sheet(bool dark) {
    const char* bg = dark ? "#2B2B2B" : "#FFFFFF";
    const char* fg = dark ? "#FFFFFF" : "#000000";
    const char* border = dark ? "#555555" : "#CCCCCC";
    const char* selected = dark ? "#404040" : "#E1E1E1";
    const char* disabled = dark ? "#888888" : "#999999";
    // The five-argument arg() fills every place in one pass, and a number used twice gets the same
    // colour: with dark set, both %1 become #2B2B2B.
    return QStringLiteral(
               "QMenu { background-color: %1; color: %2; border: 1px solid %3; }"
               " QMenu::item { background-color: %1; color: %2; padding: 6px 20px; }"
               " QMenu::item:selected { background-color: %4; color: %2; }"
               " QMenu::item:disabled { color: %5; }"
               " QMenu::separator { height: 1px; background: %3; margin: 4px 0; }")
        .arg(QLatin1String(bg), QLatin1String(fg), QLatin1String(border), QLatin1String(selected),
             QLatin1String(disabled));
}

}  // namespace korvel_modes
