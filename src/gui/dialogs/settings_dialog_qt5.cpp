/*
 * Keeps each setting twice, as a member and as the content of a widget, and moves values between
 * the two at fixed points. set_settings() writes both sides, editing touches the widgets alone,
 * and accept_dialog() copies the widgets back into the members. get_settings() reads the members,
 * so edits show up there after a successful OK and are dropped on Cancel. Texts and theme come
 * from the parent window, not from the language chosen in the dialog.
 */
#include "gui/dialogs/settings_dialog_qt5.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_support.h"

using namespace korvel::dialogs;

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(_tr("Настройки", "Settings", "設置"));
    setModal(true);
    setFixedSize(500, 300);
    const QFont font(QStringLiteral("Arial"), 9);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    auto make_label = [&](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setFont(font);
        return label;
    };

    path_label = make_label(_tr("Путь к папке автосохранения:", "Autosave folder:", "自動保存資料夾:"));
    // The widgets start from the member defaults, so the dialog is consistent even if
    // set_settings() is not called.
    path_input = new QLineEdit(autosave_path, this);
    path_input->setFont(font);
    path_button = new QPushButton(_tr("Обзор...", "Browse...", "瀏覽..."), this);
    path_button->setFont(font);
    grid->addWidget(path_label, 0, 0);
    grid->addWidget(path_input, 0, 1);
    grid->addWidget(path_button, 0, 2);

    interval_label = make_label(_tr("Частота автосохранения, мин:", "Autosave interval, min:", "自動保存間隔 (分鐘):"));
    interval_input = new QSpinBox(this);
    interval_input->setFont(font);
    // The range must be set before the value: a new spin box allows 0 to 99 and would clamp by
    // that. For the cursor size below, it would cut a larger value to 99.
    interval_input->setRange(1, 60);
    interval_input->setValue(autosave_interval);
    grid->addWidget(interval_label, 1, 0);
    grid->addWidget(interval_input, 1, 1, 1, 2);

    cursor_label =
        make_label(_tr("Размер перекрестия курсора, px:", "Crosshair cursor size, px:", "十字準星大小 (px):"));
    cursor_input = new QSpinBox(this);
    cursor_input->setFont(font);
    cursor_input->setRange(5, 10000);
    cursor_input->setValue(cursor_size);
    grid->addWidget(cursor_label, 2, 0);
    grid->addWidget(cursor_input, 2, 1, 1, 2);

    language_label = make_label(_tr("Язык:", "Language:", "語言:"));
    language_combo = new QComboBox(this);
    language_combo->setFont(font);
    // The chosen text itself becomes the setting, so each entry must suit dialog_language_of(): it
    // finds "English" and "中國" inside the text and takes "Русский" as the remaining case. The
    // first entry is selected on insertion, which matches the default of `language`.
    language_combo->addItems({QStringLiteral("Русский"), QStringLiteral("English"), QStringLiteral("中國人")});
    grid->addWidget(language_label, 3, 0);
    grid->addWidget(language_combo, 3, 1, 1, 2);
    layout->addLayout(grid);

    add_dialog_buttons(this, layout, font, dialog_language_of(parent_language(parentWidget())), ok_button,
                       cancel_button);

    connect(path_button, &QPushButton::clicked, this, &SettingsDialog::browse_folder);
    connect(ok_button, &QPushButton::clicked, this, &SettingsDialog::accept_dialog);

    apply_theme();
}

QString SettingsDialog::_tr(const QString& ru, const QString& en, const QString& zh) const {
    return pick(dialog_language_of(parent_language(parentWidget())), ru, en, zh);
}

// Fields without a value leave both the member and its widget untouched, so a partial record
// changes just what it names.
void SettingsDialog::set_settings(const SettingsRecord& s) {
    if (s.autosave_path) {
        autosave_path = *s.autosave_path;
        path_input->setText(autosave_path);
    }
    if (s.autosave_interval) {
        // The member takes the value as given while the spin box limits it. An interval of 90
        // gives 90 from get_settings() but shows as 60, and OK then stores 60. The cursor size
        // works the same way with its range of 5 to 10000.
        autosave_interval = *s.autosave_interval;
        interval_input->setValue(autosave_interval);  // clamps to the range
    }
    if (s.cursor_size) {
        cursor_size = *s.cursor_size;
        cursor_input->setValue(cursor_size);
    }
    if (s.language) {
        language = *s.language;
        const int index = language_combo->findText(language);
        // A text that is not in the list gives -1 and the selection stays. `language` still holds
        // the given text until OK replaces it with the selected entry.
        if (index >= 0) language_combo->setCurrentIndex(index);
    }
}

SettingsRecord SettingsDialog::get_settings() const {
    // The order must match SettingsRecord; the two int fields in the middle could be swapped
    // without a compile error.
    return {autosave_path, autosave_interval, cursor_size, language};
}

void SettingsDialog::browse_folder() {
    // This title is Russian in every interface language.
    const QString folder = choose_folder(this, QStringLiteral("Выберите папку для автосохранения"), path_input->text());
    if (!folder.isEmpty()) path_input->setText(folder);
}

void SettingsDialog::accept_dialog() {
    const QString path = path_input->text().trimmed();
    if (path.isEmpty()) {
        show_message(this, QMessageBox::Warning, _tr("Предупреждение", "Warning", "警告"),
                     _tr("Выберите папку для автосохранения", "Select autosave folder", "選擇自動保存資料夾"));
        return;
    }
    // False means the folder is neither there nor created, so the dialog stays open and no member
    // has changed yet.
    if (!ensure_folder_exists(this, dialog_language_of(parent_language(parentWidget())), path)) return;
    autosave_path = path;
    autosave_interval = interval_input->value();
    cursor_size = cursor_input->value();
    // Takes effect for the caller through get_settings(); the open dialog keeps its texts.
    language = language_combo->currentText();
    accept();
}

void SettingsDialog::apply_theme() {
    if (parent_is_dark(parentWidget()))
        set_dark_theme();
    else
        set_light_theme();
}

void SettingsDialog::set_light_theme() { setStyleSheet(dialog_style_sheet(false, true)); }
void SettingsDialog::set_dark_theme() { setStyleSheet(dialog_style_sheet(true, true)); }
