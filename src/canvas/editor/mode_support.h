#pragma once
// Small helpers that the interaction modes of every subsystem share: status
// texts, texts in the interface language, the themed style sheet of the
// capture menus.
#include <QString>

class DrawingWidget;

namespace korvel_modes {

// Shows `text` in the main window's status bar (for `timeout_ms`, 0: until
// replaced); nothing without a main window.
void show_status(const DrawingWidget& canvas, const QString& text, int timeout_ms = 0);
void clear_status(const DrawingWidget& canvas);

// The text in the interface language (Russian without a main window).
QString tr3(const DrawingWidget& canvas, const char* ru, const char* en, const char* zh);

// The style sheet of the capture menus in the light or the dark theme.
QString themed_menu_style_sheet(bool dark);

}  // namespace korvel_modes
