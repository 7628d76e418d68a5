#pragma once
// What the editor code of every subsystem shares: an interface text in the
// window's language, the window's message box, and the repaint that
// commands call after each execute and undo.
//
//   QString title = in_language(window, kTitle);                       // korvel::Text3 or korvel::Tr3
//   show_box(*window, QMessageBox::Warning, title, in_language(window, message));
//   auto cmd = std::make_unique<SomeCommand>(scene, ..., canvas_repaint(*window));
#include <QMessageBox>
#include <QString>
#include <functional>

#include "model/language.h"

class DrawingWidget;
class MainWindow;

// The text in a language.
QString in_language(korvel::Language lang, const korvel::Text3& text);
QString in_language(korvel::Language lang, const korvel::Tr3& text);
// The text in the window's interface language; Russian without a window.
QString in_language(const MainWindow* window, const korvel::Text3& text);
QString in_language(const MainWindow* window, const korvel::Tr3& text);
inline QString in_language(const MainWindow& window, const korvel::Text3& text) { return in_language(&window, text); }
inline QString in_language(const MainWindow& window, const korvel::Tr3& text) { return in_language(&window, text); }
// The same for a canvas, by its main window.
QString in_language(const DrawingWidget& canvas, const korvel::Text3& text);

// A message box of the main window; returns the button that answered it.
int show_box(MainWindow& window, QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// A full repaint of the window's canvas, while it has one.
std::function<void()> canvas_repaint(MainWindow& window);
// A full repaint of this canvas, while it exists.
std::function<void()> canvas_repaint(DrawingWidget& canvas);
