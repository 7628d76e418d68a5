#pragma once
// What the project properties and settings dialogs share: their language
// rule, their style sheets, and the message boxes and folder choosers they
// open, each with a hook that lets tests answer without a window.
#include <QMessageBox>
#include <QString>
#include <functional>

#include "model/language.h"

class QDialog;
class QFont;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace korvel::dialogs {

// ---- Language -----------------------------------------------------------
// The dialogs' reading of the language setting (not language_of()):
// English when the text contains "English" or "Англ" (letter case as
// written), else Chinese when it contains "中國" or "Китай", else Russian.
Language dialog_language_of(const QString& language);

// The language of the main window that is `parent` or holds it; "Русский"
// without one.
QString parent_language(const QWidget* parent);
bool parent_is_dark(const QWidget* parent);
// The project name of that main window; empty without one.
QString parent_project_name(const QWidget* parent);

QString pick(Language lang, const QString& ru, const QString& en, const QString& zh);

// ---- Themes -------------------------------------------------------------
// The dialogs' style sheet; `with_spin_and_combo` styles spin boxes and
// combo boxes like line edits (settings dialog).
QString dialog_style_sheet(bool dark, bool with_spin_and_combo);

// ---- Layout -------------------------------------------------------------
// The foot of both dialogs: a sunken line, then OK and Cancel at the right
// in `font`; Cancel rejects the dialog. OK is left for the caller to connect.
void add_dialog_buttons(QDialog* dialog, QVBoxLayout* layout, const QFont& font, Language lang, QPushButton*& ok_button,
                        QPushButton*& cancel_button);

// ---- Message boxes ------------------------------------------------------
struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};
using MessageHook = std::function<QMessageBox::StandardButton(const MessageRequest&)>;

// While a hook is set, show_message hands every request to it and returns its
// answer instead of showing a box; an empty hook restores the real boxes.
// Without one, a box whose parent is (or lies in) the main window goes through
// the main window's run_message_box.
void set_message_hook(MessageHook hook);

QMessageBox::StandardButton show_message(QWidget* parent, const MessageRequest& request);
QMessageBox::StandardButton show_message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton default_button = QMessageBox::NoButton);

// ---- Folder chooser -----------------------------------------------------
// Hook: (title, start folder) -> chosen folder, empty when cancelled.
using FolderHook = std::function<QString(const QString& title, const QString& start)>;
void set_folder_hook(FolderHook hook);

// A folder dialog showing folders only, starting at `start`; empty when
// cancelled.
QString choose_folder(QWidget* parent, const QString& title, const QString& start);

// True when `folder` exists, or when the user agrees to create it (with its
// missing parents) and that succeeds; false after No or a failure, which is
// shown in an error box.
bool ensure_folder_exists(QWidget* parent, Language lang, const QString& folder);

// Creates `path` with all missing parents. Returns an empty string on
// success, else the error text.
QString create_folder(const QString& path);

}  // namespace korvel::dialogs
