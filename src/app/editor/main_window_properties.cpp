// The project properties dialog run from the main window.
#include <QLabel>
#include <QLineEdit>

#include "app/editor/main_window.h"
#include "gui/dialogs/project_properties_dialog.h"

namespace {

// Each toolbar field's trimmed text replaces the project value unless empty.
void take_field(const QLineEdit* input, std::string& value) {
    // A null field, or one that holds just spaces, leaves the project value as it was: with "1000"
    // stored, a cleared field still gives "1000".
    if (!input) return;
    const QString text = input->text().trimmed();
    if (!text.isEmpty()) value = text.toStdString();
}

// setText() emits textChanged when the text differs, so the slot that init_toolbar() connected
// writes the trimmed text back to the same project field.
void put_field(QLineEdit* input, const std::string& value) {
    if (input) input->setText(QString::fromStdString(value));
}

}  // namespace

// The toolbar values are taken first so that the dialog opens with what the toolbar shows; they
// stay in the project even if the dialog is cancelled.
void MainWindow::project_properties() {
    take_field(scale_input, project.survey_scale);
    take_field(height_input, project.contour_height);
    take_field(step_input, project.thick_contour_step);

    ProjectPropertiesDialog dialog(this);
    const QString name = QString::fromStdString(project.project_name);
    // A default name in one of the three languages is shown in the current one: "New project"
    // opens as "Новый проект" in a Russian interface. A name typed by the user is shown unchanged.
    const bool default_name = name == QStringLiteral("新項目") || name == QStringLiteral("Новый проект") ||
                              name == QStringLiteral("New project");
    dialog.name_input->setText(default_name ? _tr("Новый проект", "New project", "新項目") : name);
    dialog.folder_input->setText(QString::fromStdString(project.project_folder));
    dialog.scale_input->setText(QString::fromStdString(project.survey_scale));
    dialog.height_input->setText(QString::fromStdString(project.contour_height));
    dialog.step_input->setText(QString::fromStdString(project.thick_contour_step));

    if (dialog.exec() != QDialog::Accepted) return;

    const ProjectProperties chosen = dialog.get_project_properties();
    project.project_name = chosen.name.toStdString();
    project.project_folder = chosen.folder.toStdString();
    project.survey_scale = chosen.scale.toStdString();
    project.contour_height = chosen.contour_height.toStdString();
    project.thick_contour_step = chosen.thick_contour_step.toStdString();

    // The project must already hold the chosen values here, because the fields are filled from it.
    put_field(scale_input, project.survey_scale);
    put_field(height_input, project.contour_height);
    put_field(step_input, project.thick_contour_step);
    if (project_label) project_label->setText(chosen.name);
    setWindowTitle(QStringLiteral("Korvel - Surface creator v.2.0 - ") + chosen.name);

    if (project.is_open()) save_settings();
    update_menu_state();
}
