#pragma once
// What the point-editing and structural-line modes and their menu handlers
// share besides the canvas's own mode helpers (canvas/editor/mode_support.h):
// the main window's message boxes and the repaint that commands call.
#include <QMessageBox>
#include <QPointer>
#include <functional>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"

namespace point_modes {

// The text in the main window's interface language.
inline QString in_language(const MainWindow& window, const char* ru, const char* en, const char* zh) {
    return window._tr(QString::fromUtf8(ru), QString::fromUtf8(en), QString::fromUtf8(zh));
}

// A message box of the main window; returns the button that answered it.
inline int show_box(MainWindow& window, QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    QMessageBox box(icon, title, text, buttons, &window);
    return window.run_message_box(box);
}

// What a command calls to show its effect: a full repaint of the canvas,
// while the canvas exists.
inline std::function<void()> repaint_of(DrawingWidget* canvas) {
    QPointer<DrawingWidget> guard(canvas);
    return [guard] {
        if (guard) guard->refresh_view();
    };
}

}  // namespace point_modes
