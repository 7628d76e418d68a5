#pragma once
// Small helpers shared by the point-editing and structural-line modes and
// their menu handlers: status texts, message boxes, the modes' context
// menus and the repaint that commands call.
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <functional>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace mode_support {

inline void show_status(MainWindow* window, const QString& text) {
    if (window && window->statusBar()) window->statusBar()->showMessage(text);
}

inline void clear_status(MainWindow* window) {
    if (window && window->statusBar()) window->statusBar()->clearMessage();
}

inline QString tr3(const MainWindow* window, const char* ru, const char* en, const char* zh) {
    return window ? window->_tr(QString::fromUtf8(ru), QString::fromUtf8(en), QString::fromUtf8(zh))
                  : QString::fromUtf8(ru);
}

// A message box of the main window; returns the button that answered it.
inline int show_box(MainWindow& window, QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    QMessageBox box(icon, title, text, buttons, &window);
    return window.run_message_box(box);
}

// Runs a mode's context menu at a widget position of the canvas; the chosen
// entry, or null when the menu was dismissed (or there is no main window).
inline QAction* run_menu(DrawingWidget& canvas, QMenu& menu, const QPoint& pos) {
    if (!canvas.parent_window) return nullptr;
    return canvas.parent_window->run_context_menu(menu, canvas.mapToGlobal(pos));
}

// What a command calls to show its effect: a full repaint of the canvas,
// while the canvas exists.
inline std::function<void()> repaint_of(DrawingWidget* canvas) {
    QPointer<DrawingWidget> guard(canvas);
    return [guard] {
        if (guard) guard->refresh_view();
    };
}

}  // namespace mode_support
