#pragma once
// The settings dialog: autosave folder and interval, cross cursor size and
// interface language. It works on its own copy of the four values; the
// caller takes them over when the dialog is accepted.
#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Any of the four settings; get_settings fills all four.
struct SettingsRecord {
    std::optional<QString> autosave_path;
    std::optional<int> autosave_interval;
    std::optional<int> cursor_size;
    std::optional<QString> language;
};

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    QString autosave_path = QStringLiteral("AutoSave");
    int autosave_interval = 10;
    int cursor_size = 15;
    QString language = QStringLiteral("Русский");

    QLabel *path_label = nullptr, *interval_label = nullptr, *cursor_label = nullptr, *language_label = nullptr;
    QLineEdit* path_input = nullptr;
    QPushButton* path_button = nullptr;
    QSpinBox* interval_input = nullptr;
    QSpinBox* cursor_input = nullptr;
    QComboBox* language_combo = nullptr;
    QPushButton *ok_button = nullptr, *cancel_button = nullptr;

    QString _tr(const QString& ru, const QString& en, const QString& zh) const;

    void set_settings(const SettingsRecord& settings);
    SettingsRecord get_settings() const;
    void browse_folder();
    void accept_dialog();

    void apply_theme();
    void set_light_theme();
    void set_dark_theme();
};
