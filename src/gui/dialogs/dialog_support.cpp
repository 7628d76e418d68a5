/*
 * Helpers shared by the dialogs: language and theme taken from the main window above a widget, the
 * style sheet, message boxes, and choosing or creating folders. Message boxes and the folder
 * chooser first try a hook held for the whole process, so that a caller can answer them without a
 * window on screen. ensure_folder_exists joins the parts: it asks through show_message, creates
 * through create_folder and reports a failure through show_message again.
 */
#include "gui/dialogs/dialog_support.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <system_error>

#include "app/editor/data_folders.h"
#include "app/editor/main_window.h"

namespace korvel::dialogs {

namespace {

// A static inside the function is constructed on first use, so the hook can be set even during
// static initialization elsewhere. The reference lets set_message_hook assign to it.
MessageHook& message_hook() {
    static MessageHook hook;
    return hook;
}

FolderHook& folder_hook() {
    static FolderHook hook;
    return hook;
}

// Climbs from the widget itself through its parents to the first MainWindow. The result is null
// for a null widget or a chain without one, and each caller has to provide its own default.
const MainWindow* main_window_of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* window = qobject_cast<const MainWindow*>(w)) return window;
    return nullptr;
}

// An arrow image of the theme's icon folder, falling back to the light one.
QString arrow_image(bool dark, const QString& name) {
    return korvel_shell::themed_icon_file(dark, name);
}

// A spin box styled like a line edit loses the style's step buttons; these
// rules draw them again at its right edge, with the arrows of the icon
// folders.
QString spin_buttons(bool dark) {
    const QString edge = dark ? QStringLiteral("#555555") : QStringLiteral("#CCCCCC");
    const QString face = dark ? QStringLiteral("#4A4A4E") : QStringLiteral("#F0F0F0");
    const QString hover = dark ? QStringLiteral("#5A5A5E") : QStringLiteral("#E1E1E1");
    // The five texts go in with one arg() call, which replaces all the markers in a single pass.
    // Chained calls would treat a "%1" inside an icon path as another marker.
    return QStringLiteral(
               "QSpinBox::up-button, QSpinBox::down-button { width: 16px; border-left: 1px solid %1; "
               "background-color: %2; }\n"
               "QSpinBox::up-button { subcontrol-position: top right; border-bottom: 1px solid %1; }\n"
               "QSpinBox::down-button { subcontrol-position: bottom right; }\n"
               "QSpinBox::up-button:hover, QSpinBox::down-button:hover { background-color: %3; }\n"
               "QSpinBox::up-arrow { image: url(%4); width: 8px; height: 5px; }\n"
               "QSpinBox::down-arrow { image: url(%5); width: 8px; height: 5px; }\n")
        .arg(edge, face, hover, arrow_image(dark, QStringLiteral("spin_up.svg")),
             arrow_image(dark, QStringLiteral("spin_down.svg")));
}

}  // namespace

// Looks for a part of the language's name, written either in that language or in Russian:
// "Английский" contains "Англ" and gives English. Text that matches nothing, the empty string
// included, gives Russian.
Language dialog_language_of(const QString& t) {
    if (t.contains(QStringLiteral("English")) || t.contains(QStringLiteral("Англ"))) return Language::English;
    if (t.contains(QStringLiteral("中國")) || t.contains(QStringLiteral("Китай"))) return Language::Chinese;
    return Language::Russian;
}

// Gives the language's name, in the form dialog_language_of takes. Without a main window it is the
// Russian one.
QString parent_language(const QWidget* parent) {
    const MainWindow* window = main_window_of(parent);
    return window ? window->language : QStringLiteral("Русский");
}

// A widget without a main window above it counts as light.
bool parent_is_dark(const QWidget* parent) {
    const MainWindow* window = main_window_of(parent);
    return window && window->is_dark_theme;
}

QString parent_project_name(const QWidget* parent) {
    const MainWindow* window = main_window_of(parent);
    return window ? QString::fromStdString(window->project.project_name) : QString();
}

// Russian is the default branch, so a language without a case of its own also gets the Russian
// text.
QString pick(Language lang, const QString& ru, const QString& en, const QString& zh) {
    switch (lang) {
        case Language::English:
            return en;
        case Language::Chinese:
            return zh;
        default:
            return ru;
    }
}

// Builds the sheet from rule pieces. `field` is only the braced body, so one definition serves
// several selectors: "QLineEdit " and "QSpinBox, QComboBox " are each put in front of it.
QString dialog_style_sheet(bool dark, bool with_spin_and_combo) {
    const QString button = dark ? QStringLiteral(
                                      "QPushButton { background-color: #404040; color: #FFFFFF; "
                                      "border: 1px solid #555555; padding: 6px 12px; border-radius: 3px; }\n"
                                      "QPushButton:hover { background-color: #505050; }\n"
                                      "QPushButton:pressed { background-color: #606060; }\n")
                                : QStringLiteral(
                                      "QPushButton { background-color: #E1E1E1; color: #000000; "
                                      "border: 1px solid #CCCCCC; padding: 6px 12px; border-radius: 3px; }\n"
                                      "QPushButton:hover { background-color: #D1D1D1; }\n"
                                      "QPushButton:pressed { background-color: #C1C1C1; }\n");
    const QString field = dark ? QStringLiteral(
                                     "{ background-color: #3E3E42; color: #FFFFFF; "
                                     "border: 1px solid #555555; padding: 2px; }\n")
                               : QStringLiteral(
                                     "{ background-color: #FFFFFF; color: #000000; "
                                     "border: 1px solid #CCCCCC; padding: 2px; }\n");
    QString sheet = button + QStringLiteral("QLineEdit ") + field;
    // The spin button rules must come with the field rule, which is what takes the native step
    // buttons away.
    if (with_spin_and_combo) sheet += QStringLiteral("QSpinBox, QComboBox ") + field + spin_buttons(dark);
    return sheet;
}

// Setting an empty hook brings the real message boxes back.
void set_message_hook(MessageHook hook) { message_hook() = std::move(hook); }

// Tries three ways in order: the hook set here, which answers before any box is built; the main
// window's own hook, which receives the finished box; and last the box itself, which blocks until
// it is answered.
QMessageBox::StandardButton show_message(QWidget* parent, const MessageRequest& r) {
    if (message_hook()) return message_hook()(r);
    QMessageBox box(r.icon, r.title, r.text, r.buttons, parent);
    // With NoButton the choice of the default button is left to Qt.
    if (r.default_button != QMessageBox::NoButton) box.setDefaultButton(r.default_button);
    // The main window runs its boxes through its own hook when one is set.
    if (auto* window = const_cast<MainWindow*>(main_window_of(parent)); window && window->message_box_hook)
        return static_cast<QMessageBox::StandardButton>(window->run_message_box(box));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton show_message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) {
    return show_message(parent, MessageRequest{icon, title, text, buttons, default_button});
}

void set_folder_hook(FolderHook hook) { folder_hook() = std::move(hook); }

// Returns an empty string when the user cancels the chooser. A hook gets the title and the start
// folder but not the parent.
QString choose_folder(QWidget* parent, const QString& title, const QString& start) {
    if (folder_hook()) return folder_hook()(title, start);
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

// Returns an empty string on success, otherwise the system's error text. Missing parent folders
// are created too. The error code is tested and not the returned bool, because create_directories
// also returns false, without an error, when the folder is already there.
QString create_folder(const QString& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()), ec);
    if (ec) return QString::fromStdString(ec.message());
    return {};
}

// Appends a separator line and the button row at the layout's current end, so it belongs after the
// dialog's other content. Cancel is connected to reject here; OK is not connected to anything, and
// the caller has to do that through the pointer handed back.
void add_dialog_buttons(QDialog* dialog, QVBoxLayout* layout, const QFont& font, Language lang, QPushButton*& ok_button,
                        QPushButton*& cancel_button) {
    auto* line = new QFrame(dialog);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    ok_button = new QPushButton(pick(lang, "OK", "OK", "確定"), dialog);
    cancel_button = new QPushButton(pick(lang, "Отмена", "Cancel", "取消"), dialog);
    ok_button->setFont(font);
    cancel_button->setFont(font);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    QObject::connect(cancel_button, &QPushButton::clicked, dialog, &QDialog::reject);
}

// True when the path is there already or has just been created. A refusal gives false with no
// further message, while a failed creation is reported first, so the caller can simply stop on
// false.
bool ensure_folder_exists(QWidget* parent, Language lang, const QString& folder) {
    if (QFileInfo::exists(folder)) return true;
    const auto answer = show_message(
        parent, QMessageBox::Question, pick(lang, "Создать папку?", "Create folder?", "創建資料夾？"),
        pick(lang, "Папка '%1' не существует.\nСоздать новую папку?",
             "Folder '%1' does not exist.\nCreate a new folder?", "資料夾 '%1' 不存在。\n是否創建新資料夾？")
            .arg(folder),
        QMessageBox::Yes | QMessageBox::No);
    // Anything but an explicit Yes counts as a refusal, and nothing is created.
    if (answer != QMessageBox::Yes) return false;
    // A non-empty string from create_folder is the error text, and it goes straight into the
    // message.
    if (const QString error = create_folder(folder); !error.isEmpty()) {
        show_message(parent, QMessageBox::Critical, pick(lang, "Ошибка", "Error", "錯誤"),
                     pick(lang, "Не удалось создать папку:\n%1", "Failed to create folder:\n%1", "無法創建資料夾：\n%1")
                         .arg(error));
        return false;
    }
    return true;
}

}  // namespace korvel::dialogs
