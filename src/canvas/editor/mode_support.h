#pragma once
// Small helpers that the interaction modes of every subsystem share: status
// texts and the themed style sheet of the capture menus (texts in the
// interface language: app/editor/editor_support.h).
#include <QString>

class DrawingWidget;

namespace korvel_modes {

// Shows `text` in the main window's status bar (for `timeout_ms`, 0: until
// replaced); nothing without a main window.
void show_status(const DrawingWidget& canvas, const QString& text, int timeout_ms = 0);
void clear_status(const DrawingWidget& canvas);

// The style sheet of the capture menus in the light or the dark theme.
QString themed_menu_style_sheet(bool dark);

}  // namespace korvel_modes
