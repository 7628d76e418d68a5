// The project properties dialog: pre-fill, the accept checks in their order,
// folder creation, its language rule and its theme.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/editor/main_window.h"
#include "gui/dialogs/project_properties_dialog.h"
#include "test_dialogs_support.h"

using dialogs_test::FolderChooser;
using dialogs_test::MessageRecorder;
using dialogs_test::WorkingDir;

namespace {

// Fills in a project properties dialog as a user would, clicks OK or Cancel, and compares the
// boxes shown, the dialog result and the returned properties. The accept checks run from a table:
// each row is typed in by the fill helper, and its expected warning, or the lack of one, picks the
// branch of assertions. Folder creation has tests of its own, since there the answer queued in the
// recorder decides what happens next. The recorder has to exist before OK is clicked, and its list
// of boxes grows over a whole test, so later boxes are found by index. Further tests build the
// dialog on a main window to see how language, project name and theme carry over.
struct Fields {
    QString name, folder, scale, height, step;
};

// Puts the texts in exactly as given, outer blanks included, so any trimming seen afterwards was
// done by the dialog when it accepted.
void fill(ProjectPropertiesDialog& d, const Fields& f) {
    d.name_input->setText(f.name);
    d.folder_input->setText(f.folder);
    d.scale_input->setText(f.scale);
    d.height_input->setText(f.height);
    d.step_input->setText(f.step);
}

// One row of the accept table. The braces fill the fields in the order name, folder, scale,
// height, step, so swapping two of them changes which check the row reaches.
struct CheckCase {
    const char* label;
    Fields fields;         // "{dir}" in the folder stands for an existing folder
    const char* expected;  // the one warning shown, or nullptr when accepted
};
// Test names show the case's label, not the bytes of the record.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class PropertiesChecks : public ::testing::TestWithParam<CheckCase> {};

}  // namespace

// A rejected row must show exactly one box, which proves that checking stops at the first failure
// instead of collecting all of them. An accepted row must show none, so its folder has to exist
// already or the creation question would appear.
TEST_P(PropertiesChecks, StopsAtTheFirstFailedCheckWithTheDialogOpen) {
    const CheckCase& c = GetParam();
    WorkingDir wd;
    MessageRecorder boxes;
    ProjectPropertiesDialog d;
    Fields f = c.fields;
    // The real path is known only at run time, so it is put in here. Blanks around the mark
    // survive: " {dir} " becomes the path with a blank on each side, which the accepted branch
    // then expects trimmed.
    f.folder.replace("{dir}", wd.path());
    fill(d, f);
    d.ok_button->click();
    if (c.expected) {
        ASSERT_EQ(boxes.shown.size(), 1u) << c.label;
        EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.shown[0].title, "Предупреждение");
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.expected)) << c.label;
        // The result starts as Rejected, so a dialog still open is told apart only by not being
        // Accepted.
        EXPECT_NE(d.result(), QDialog::Accepted);
        // The name field holds text in most rows, yet the returned name stays empty: the fields
        // are copied to the result on acceptance, not while typing.
        EXPECT_TRUE(d.get_project_properties().name.isEmpty());  // no result yet
        EXPECT_EQ(d.name_input->text(), f.name);                 // fields as typed
        EXPECT_EQ(d.scale_input->text(), f.scale);
    } else {
        EXPECT_TRUE(boxes.shown.empty()) << c.label << ": " << boxes.texts().join("|").toStdString();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.label;
        const ProjectProperties p = d.get_project_properties();
        EXPECT_EQ(p.name, f.name.trimmed());
        EXPECT_EQ(p.folder, f.folder.trimmed());
        // The numbers come back as trimmed text, not as parsed values: " 500 " gives "500", and
        // "1e3" stays "1e3" instead of turning into 1000.
        EXPECT_EQ(p.scale, f.scale.trimmed());
        EXPECT_EQ(p.contour_height, f.height.trimmed());
        EXPECT_EQ(p.thick_contour_step, f.step.trimmed());
    }
}

// Rows with several bad fields fix the order of the checks. "empty name" also has an empty folder
// and bad numbers, yet only the name is reported; "scale text" has a bad height and step too, and
// "height empty" a bad step. Number syntax is covered as well: a decimal comma, an inner blank,
// nan and inf are refused, while zero, negative values, exponents, a leading plus and "5." pass.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertiesChecks,
    ::testing::Values(
        CheckCase{"empty name", {"   ", "", "x", "y", "z"}, "Введите имя проекта"},
        CheckCase{"empty folder", {"P", "  ", "1000", "0.5", "5"}, "Выберите папку проекта"},
        CheckCase{"scale with a blank", {"P", "{dir}", "1 000", "0.5", "5"}, "Масштаб съемки должен быть числом"},
        CheckCase{"scale text", {"P", "{dir}", "abc", "x", "y"}, "Масштаб съемки должен быть числом"},
        CheckCase{"scale nan", {"P", "{dir}", "nan", "0.5", "5"}, "Масштаб съемки должен быть числом"},
        CheckCase{"height empty", {"P", "{dir}", "500", "", "y"}, "Высота сечения должна быть числом"},
        CheckCase{"height comma", {"P", "{dir}", "500", "0,5", "5"}, "Высота сечения должна быть числом"},
        CheckCase{"step text", {"P", "{dir}", "500", "1", "five"}, "Шаг утолщенных горизонталей должен быть числом"},
        CheckCase{"step inf", {"P", "{dir}", "500", "1", "inf"}, "Шаг утолщенных горизонталей должен быть числом"},
        CheckCase{"blanks around", {"  My plan  ", " {dir} ", " 500 ", " 0.25 ", " 2.5 "}, nullptr},
        CheckCase{"zero and negative", {"P", "{dir}", "0", "-1", "-0.0"}, nullptr},
        CheckCase{"exponent and sign", {"P", "{dir}", "1e3", "+0.5", "5."}, nullptr},
        CheckCase{"reserved name", {"Новый проект", "{dir}", "1000", "0.5", "5"}, nullptr}),
    [](const auto& info) {
        // The test framework accepts only letters, digits and underscores in these names, and they
        // must be unique. "scale with a blank" becomes "scale_with_a_blank", so two labels that
        // differ only in punctuation would collide.
        std::string s = info.param.label;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

// The bad scale is deliberate: had the numbers been checked before the folder, a warning about the
// scale would be the box recorded.
TEST(ProjectPropertiesDialog, MissingFolderAnsweredNoKeepsTheDialogAsTyped) {
    WorkingDir wd;
    MessageRecorder boxes;
    boxes.answers = {QMessageBox::No};
    ProjectPropertiesDialog d;
    const QString folder = wd.path("new/sub");
    fill(d, {"P", folder, "bad scale", "0.5", "5"});
    d.ok_button->click();
    ASSERT_EQ(boxes.shown.size(), 1u);  // the scale is not even checked
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes.shown[0].title, "Создать папку?");
    EXPECT_EQ(boxes.shown[0].text, "Папка '" + folder + "' не существует.\nСоздать новую папку?");
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // Answering No must leave the disk untouched, not just the dialog open.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.folder_input->text(), folder);
    EXPECT_EQ(d.scale_input->text(), "bad scale");
}

// None of the three levels of a/b/c exists beforehand, so making only the last one would fail.
// After a Yes, the same click goes on through the number checks and accepts; no second OK is
// needed.
TEST(ProjectPropertiesDialog, MissingFolderAnsweredYesIsCreatedWithItsParents) {
    WorkingDir wd;
    MessageRecorder boxes;
    boxes.answers = {QMessageBox::Yes};
    ProjectPropertiesDialog d;
    const QString folder = wd.path("a/b/c");
    fill(d, {"P", folder, "500", "0.5", "5"});
    d.ok_button->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.get_project_properties().folder, folder);
}

TEST(ProjectPropertiesDialog, YesButTheFolderCannotBeMadeShowsTheErrorAndStays) {
    WorkingDir wd;
    QFile file(wd.path("plain_file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An ordinary file now stands where a parent folder would be needed. A folder can't be made
    // beneath it whatever rights the test runs with, so the failure is dependable.
    file.close();
    MessageRecorder boxes;
    boxes.answers = {QMessageBox::Yes};
    ProjectPropertiesDialog d;
    fill(d, {"P", wd.path("plain_file/sub"), "500", "0.5", "5"});
    d.ok_button->click();
    // The question comes first and the error second, so the error is at index 1.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.shown[1].title, "Ошибка");
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Не удалось создать папку:\n")) << boxes.shown[1].text.toStdString();
    // A longer text means that a reason follows the fixed heading. Its wording is left open.
    EXPECT_GT(boxes.shown[1].text.size(), QString("Не удалось создать папку:\n").size());
    EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST(ProjectPropertiesDialog, CancelClosesAsRejectedWithoutAResult) {
    ProjectPropertiesDialog d;
    // A dialog that was never shown is invisible and has the result Rejected anyway, so without
    // this call the checks after Cancel would prove nothing.
    d.show();
    d.cancel_button->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    const ProjectProperties p = d.get_project_properties();
    // The name and folder are empty here although the fields are pre-filled, while the three
    // numbers already have their defaults. Callers must therefore look at the dialog result before
    // using these values.
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.folder, "");
    EXPECT_EQ(p.scale, "1000");
    EXPECT_EQ(p.contour_height, "0.5");
    EXPECT_EQ(p.thick_contour_step, "5");
}

TEST(ProjectPropertiesDialog, LayoutTitleFontAndInitialTexts) {
    ProjectPropertiesDialog d;
    EXPECT_EQ(d.windowTitle(), "Свойства проекта");
    EXPECT_EQ(d.size(), QSize(500, 300));
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.name_input->text(), "Новый проект");
    EXPECT_EQ(d.folder_input->text(), QDir(QDir::homePath()).filePath("Documents"));
    EXPECT_EQ(d.scale_input->text(), "1000");
    EXPECT_EQ(d.height_input->text(), "0.5");
    EXPECT_EQ(d.step_input->text(), "5");
    for (QWidget* w : std::initializer_list<QWidget*>{d.name_label, d.name_input, d.folder_input, d.folder_button,
                                                      d.step_label, d.ok_button, d.cancel_button}) {
        EXPECT_EQ(w->font().family(), "Arial");
        EXPECT_EQ(w->font().pointSize(), 9);
    }
    EXPECT_EQ(d.name_label->text(), "Имя проекта:");
    EXPECT_EQ(d.height_label->text(), "Высота сечения рельефа, м:");
    EXPECT_EQ(d.folder_button->text(), "Обзор...");
    EXPECT_EQ(d.ok_button->text(), "OK");
    EXPECT_EQ(d.cancel_button->text(), "Отмена");
    auto* grid = d.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    // Returns row, column and column span of a widget in the grid; the row span is read only
    // because the call needs a place for it.
    auto span_of = [grid](QWidget* w) {
        int row, col, rs, cs;
        grid->getItemPosition(grid->indexOf(w), &row, &col, &rs, &cs);
        return std::array<int, 3>{row, col, cs};
    };
    // The name field covers columns 1 and 2, the same width that the folder field and its button
    // share one row below.
    EXPECT_EQ(span_of(d.name_input), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(span_of(d.folder_input), (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(span_of(d.folder_button), (std::array<int, 3>{1, 2, 1}));
    EXPECT_EQ(span_of(d.step_input), (std::array<int, 3>{4, 1, 2}));
}

TEST(ProjectPropertiesDialog, BrowseReplacesTheFolderOnlyWhenOneIsChosen) {
    FolderChooser chooser;
    ProjectPropertiesDialog d;
    d.folder_input->setText("/start/here");
    // An empty answer stands for a chooser closed without a choice, and the typed folder must
    // survive it.
    chooser.answer = "";
    d.folder_button->click();
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].first, "Выберите папку проекта");
    EXPECT_EQ(chooser.asked[0].second, "/start/here");
    EXPECT_EQ(d.folder_input->text(), "/start/here");
    chooser.answer = "/chosen";
    // Called directly this time, to show that the method behind the button does the same work.
    d.browse_folder();
    EXPECT_EQ(d.folder_input->text(), "/chosen");
}

// The dialogs' own rule: "English"/"Англ" and "中國"/"Китай", letter case as written.
TEST(ProjectPropertiesDialog, LanguageRuleOfTheDialogs) {
    WorkingDir wd;
    MainWindow w;
    struct Row {
        const char* language;
        const char* title;
    } rows[] = {{"Русский", "Свойства проекта"}, {"English", "Project Properties"},
                {"中國人", "項目屬性"},          {"english", "Свойства проекта"},
                {"Deutsch", "Свойства проекта"}, {"Английский", "Project Properties"},
                {"Китайский", "項目屬性"},       {"ENGLISH", "Свойства проекта"},
                {"", "Свойства проекта"},        {"British English", "Project Properties"}};
    // "British English" matches because it contains "English", and "Английский" because it
    // contains "Англ". "english" and "ENGLISH" contain neither form and fall back to Russian, as
    // do "Deutsch" and the empty string.
    for (const Row& r : rows) {
        w.language = QString::fromUtf8(r.language);
        ProjectPropertiesDialog d(&w);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(r.title)) << r.language;
    }
    // The main window itself reads "english" as English.
    w.language = "english";
    EXPECT_EQ(w._tr("ru", "en", "zh"), "en");
}

TEST(ProjectPropertiesDialog, PrefillFollowsTheParentProjectAndLanguage) {
    WorkingDir wd;
    MainWindow w;
    w.language = "English";
    w.project.project_name = "New project";
    {
        ProjectPropertiesDialog d(&w);
        EXPECT_EQ(d.name_input->text(), "New project");
        EXPECT_EQ(d.name_label->text(), "Project name:");
        EXPECT_EQ(d.folder_button->text(), "Browse...");
    }
    // A stock name for a new project in another language is not taken as the user's own: under
    // English, "新項目" is shown as "New project".
    w.project.project_name = "新項目";
    {
        ProjectPropertiesDialog d(&w);
        EXPECT_EQ(d.name_input->text(), "New project");
    }
    w.language = "中國人";
    // A name of the user's own is kept in any language and only loses its outer blanks.
    w.project.project_name = "  Участок 7  ";
    {
        ProjectPropertiesDialog d(&w);
        EXPECT_EQ(d.name_input->text(), "Участок 7");
        EXPECT_EQ(d.ok_button->text(), "確定");
    }
    // With no name to take over, the field gets the stock name of the current language.
    w.project.project_name = "";
    {
        ProjectPropertiesDialog d(&w);
        EXPECT_EQ(d.name_input->text(), "新項目");
    }
}

TEST(ProjectPropertiesDialog, WarningsSpeakTheParentsLanguage) {
    WorkingDir wd;
    MainWindow w;
    w.language = "English";
    MessageRecorder boxes;
    ProjectPropertiesDialog d(&w);
    fill(d, {"P", "", "1", "1", "1"});
    d.ok_button->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Warning");
    EXPECT_EQ(boxes.shown[0].text, "Select project folder");
    w.language = "中國人";
    // A second dialog is built after the language change. The recorder still holds the first
    // warning, so the new one is looked up at index 1.
    ProjectPropertiesDialog z(&w);
    // The folder exists, so no creation question comes first, and the inner blank in "1 0" makes
    // the scale the failing check.
    fill(z, {"P", wd.path(), "1 0", "1", "1"});
    z.ok_button->click();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].title, "警告");
    EXPECT_EQ(boxes.shown[1].text, "測量比例必須是數字");
}

TEST(ProjectPropertiesDialog, ThemeFollowsTheParent) {
    WorkingDir wd;
    MainWindow w;
    w.is_dark_theme = true;
    ProjectPropertiesDialog dark(&w);
    EXPECT_TRUE(dark.styleSheet().contains("background-color: #404040"));
    EXPECT_TRUE(dark.styleSheet().contains("QLineEdit { background-color: #3E3E42; color: #FFFFFF"));
    // This dialog asks for a sheet without the spin and combo box rules, which the settings dialog
    // includes.
    EXPECT_FALSE(dark.styleSheet().contains("QSpinBox"));
    w.is_dark_theme = false;
    ProjectPropertiesDialog light(&w);
    EXPECT_TRUE(light.styleSheet().contains(
        "QPushButton { background-color: #E1E1E1; color: #000000; border: 1px solid #CCCCCC; padding: 6px 12px; "
        "border-radius: 3px; }"));
    EXPECT_TRUE(light.styleSheet().contains("QPushButton:pressed { background-color: #C1C1C1; }"));
    // The parent is light at this point, so the explicit call must win over the parent's flag and
    // give the same sheet as a dialog built dark.
    light.set_dark_theme();
    EXPECT_EQ(light.styleSheet(), dark.styleSheet());
    ProjectPropertiesDialog orphan;  // no parent: light
    EXPECT_EQ(orphan.styleSheet(), korvel::dialogs::dialog_style_sheet(false, false));
}
