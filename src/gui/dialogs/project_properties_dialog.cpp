/*
 * Shows the project values in line edits and copies them into the result members once all of them
 * pass their checks. The constructor builds the grid, then fills in the name from the parent's
 * project and applies the parent's theme. OK runs accept_dialog(), where the first failed check
 * ends the attempt and leaves the dialog open with the typed text intact. Language and theme are
 * looked up through parentWidget(), so they follow the window that owns the dialog.
 */
#include "gui/dialogs/project_properties_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_support.h"
#include "model/point.h"

using namespace korvel::dialogs;

namespace {

// Compares with the default name in all three languages, since a project may have got its name
// under another interface language. With an English window, a project called "Новый проект" is
// therefore offered as "New project". The texts must match those in default_project_name().
bool is_default_name(const QString& name) {
    return name == QStringLiteral("新項目") || name == QStringLiteral("Новый проект") ||
           name == QStringLiteral("New project");
}

// Checks just that the whole text parses to a finite number; sign and size are not examined here.
bool is_number(const QString& text) { return korvel::parse_real(text.toStdString(), true).has_value(); }

}  // namespace

ProjectPropertiesDialog::ProjectPropertiesDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(_tr("Свойства проекта", "Project Properties", "項目屬性"));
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
    auto make_input = [&](const QString& text) {
        auto* input = new QLineEdit(text, this);
        input->setFont(font);
        return input;
    };

    name_label = make_label(_tr("Имя проекта:", "Project name:", "項目名稱:"));
    // Left empty here; the end of the constructor fills it from the parent's project.
    name_input = make_input(QString());
    grid->addWidget(name_label, 0, 0);
    grid->addWidget(name_input, 0, 1, 1, 2);

    folder_label = make_label(_tr("Папка проекта:", "Project folder:", "項目資料夾:"));
    folder_input = make_input(QDir(QDir::homePath()).filePath(QStringLiteral("Documents")));
    folder_button = new QPushButton(_tr("Обзор...", "Browse...", "瀏覽..."), this);
    folder_button->setFont(font);
    grid->addWidget(folder_label, 1, 0);
    grid->addWidget(folder_input, 1, 1);
    grid->addWidget(folder_button, 1, 2);

    scale_label = make_label(_tr("Масштаб съемки:", "Survey scale:", "測量比例:"));
    scale_input = make_input(QStringLiteral("1000"));
    grid->addWidget(scale_label, 2, 0);
    grid->addWidget(scale_input, 2, 1, 1, 2);

    height_label = make_label(_tr("Высота сечения рельефа, м:", "Contour interval, m:", "等高距, 米:"));
    height_input = make_input(QStringLiteral("0.5"));
    grid->addWidget(height_label, 3, 0);
    grid->addWidget(height_input, 3, 1, 1, 2);

    step_label = make_label(_tr("Шаг утолщенных горизонталей, м:", "Index contour step, m:", "加粗等高線步距, 米:"));
    step_input = make_input(QStringLiteral("5"));
    grid->addWidget(step_label, 4, 0);
    grid->addWidget(step_input, 4, 1, 1, 2);
    layout->addLayout(grid);

    // OK comes back unconnected and is wired to accept_dialog() below, so a click cannot close the
    // dialog before the checks have run. Cancel already rejects.
    add_dialog_buttons(this, layout, font, dialog_language_of(parent_language(parentWidget())), ok_button,
                       cancel_button);

    connect(folder_button, &QPushButton::clicked, this, &ProjectPropertiesDialog::browse_folder);
    connect(ok_button, &QPushButton::clicked, this, &ProjectPropertiesDialog::accept_dialog);

    // The name of the parent's project, or the default name when it has none.
    const QString current = parent_project_name(parent).trimmed();
    name_input->setText(current.isEmpty() || is_default_name(current) ? default_project_name() : current);

    apply_theme();
}

// The language is looked up again at each call rather than kept, which makes this usable from the
// first line of the constructor: QDialog(parent) has set the parent by then.
QString ProjectPropertiesDialog::_tr(const QString& ru, const QString& en, const QString& zh) const {
    return pick(dialog_language_of(parent_language(parentWidget())), ru, en, zh);
}

QString ProjectPropertiesDialog::default_project_name() const { return _tr("Новый проект", "New project", "新項目"); }

void ProjectPropertiesDialog::browse_folder() {
    const QString folder = choose_folder(this, _tr("Выберите папку проекта", "Select project folder", "選擇項目資料夾"),
                                         folder_input->text());
    // An empty answer means the chooser was cancelled, and the typed folder stays.
    if (!folder.isEmpty()) folder_input->setText(folder);
}

void ProjectPropertiesDialog::warn(const QString& ru, const QString& en, const QString& zh) {
    show_message(this, QMessageBox::Warning, _tr("Предупреждение", "Warning", "警告"), _tr(ru, en, zh));
}

void ProjectPropertiesDialog::accept_dialog() {
    const QString name = name_input->text().trimmed();
    const QString folder = folder_input->text().trimmed();
    if (name.isEmpty()) {
        warn("Введите имя проекта", "Enter project name", "請輸入項目名稱");
        return;
    }
    if (folder.isEmpty()) {
        warn("Выберите папку проекта", "Select project folder", "選擇項目資料夾");
        return;
    }
    // May ask the user and create the folder. It runs before the number checks, so a folder
    // created here remains even when a number below is refused. On false the user has already
    // answered or seen an error, so no further warning is shown.
    if (!ensure_folder_exists(this, dialog_language_of(parent_language(parentWidget())), folder)) return;
    if (!is_number(scale_input->text())) {
        warn("Масштаб съемки должен быть числом", "Survey scale must be a number", "測量比例必須是數字");
        return;
    }
    if (!is_number(height_input->text())) {
        warn("Высота сечения должна быть числом", "Contour interval must be a number", "等高距必須是數字");
        return;
    }
    if (!is_number(step_input->text())) {
        warn("Шаг утолщенных горизонталей должен быть числом", "Index contour step must be a number",
             "加粗等高線步距必須是數字");
        return;
    }
    // From here on nothing can fail, so the five results change together; a refused attempt leaves
    // the earlier ones as they were.
    project_name = name;
    project_folder = folder;
    survey_scale = scale_input->text().trimmed();
    contour_height = height_input->text().trimmed();
    thick_contour_step = step_input->text().trimmed();
    accept();
}

ProjectProperties ProjectPropertiesDialog::get_project_properties() const {
    // The values follow the field order of ProjectProperties. All five are strings, so a swapped
    // pair would still compile. Before acceptance this gives an empty name and folder with "1000",
    // "0.5" and "5", whatever the fields show.
    return {project_name, project_folder, survey_scale, contour_height, thick_contour_step};
}

void ProjectPropertiesDialog::apply_theme() {
    if (parent_is_dark(parentWidget()))
        set_dark_theme();
    else
        set_light_theme();
}

void ProjectPropertiesDialog::set_light_theme() { setStyleSheet(dialog_style_sheet(false, false)); }
void ProjectPropertiesDialog::set_dark_theme() { setStyleSheet(dialog_style_sheet(true, false)); }
