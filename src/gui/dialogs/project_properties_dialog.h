#pragma once
// Edits the five project properties: name, folder, survey scale, contour
// interval and index contour step. Its result is set only when it is
// accepted; the caller takes it over into the project state.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

struct ProjectProperties {
    QString name;
    QString folder;
    QString scale;
    QString contour_height;
    QString thick_contour_step;
};

class ProjectPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProjectPropertiesDialog(QWidget* parent = nullptr);

    // Result values, set by accept_dialog.
    QString project_name;
    QString project_folder;
    QString survey_scale = QStringLiteral("1000");
    QString contour_height = QStringLiteral("0.5");
    QString thick_contour_step = QStringLiteral("5");

    QLabel *name_label = nullptr, *folder_label = nullptr, *scale_label = nullptr, *height_label = nullptr,
           *step_label = nullptr;
    QLineEdit *name_input = nullptr, *folder_input = nullptr, *scale_input = nullptr, *height_input = nullptr,
              *step_input = nullptr;
    QPushButton *folder_button = nullptr, *ok_button = nullptr, *cancel_button = nullptr;

    // Text in the parent window's language by the dialogs' own rule.
    QString _tr(const QString& ru, const QString& en, const QString& zh) const;
    // The default project name of the dialog's language.
    QString default_project_name() const;

    void browse_folder();
    void accept_dialog();
    ProjectProperties get_project_properties() const;

    void apply_theme();
    void set_light_theme();
    void set_dark_theme();

private:
    void warn(const QString& ru, const QString& en, const QString& zh);
};
