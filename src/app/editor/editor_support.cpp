/*
 * Gives editor code short ways to pick a text in the window's current language as a QString, to
 * run a message box through the main window, and to obtain callbacks that repaint the canvas.
 */
#include "app/editor/editor_support.h"

#include <QPointer>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

QString in_language(korvel::Language lang, const korvel::Text3& text) { return QString::fromUtf8(text.in(lang)); }

QString in_language(korvel::Language lang, const korvel::Tr3& text) { return qs(text.in(lang)); }

// Without a window the text is Russian; the canvas overload passes its parent_window here and so
// shares that fallback.
QString in_language(const MainWindow* window, const korvel::Text3& text) {
    return in_language(window ? window->current_language() : korvel::Language::Russian, text);
}

QString in_language(const MainWindow* window, const korvel::Tr3& text) {
    return in_language(window ? window->current_language() : korvel::Language::Russian, text);
}

QString in_language(const DrawingWidget& canvas, const korvel::Text3& text) {
    return in_language(canvas.parent_window, text);
}

int show_box(MainWindow& window, QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, &window);
    return window.run_message_box(box);
}

// The canvas is looked up at each call, so it may be missing or replaced meanwhile. The window is
// held by reference and must outlive the callback.
std::function<void()> canvas_repaint(MainWindow& window) {
    return [&window] {
        if (window.drawing_widget) window.drawing_widget->refresh_view();
    };
}

std::function<void()> canvas_repaint(DrawingWidget& canvas) {
    // Here the canvas itself may go first: the guard then turns null and the callback does
    // nothing.
    QPointer<DrawingWidget> guard(&canvas);
    return [guard] {
        if (guard) guard->refresh_view();
    };
}
