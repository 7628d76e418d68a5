// The settings dialog: its own copy of the values, clamping, the accept
// checks with folder creation, its language rule and its theme.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "app/editor/main_window.h"
#include "gui/dialogs/settings_dialog_qt5.h"
#include "test_dialogs_support.h"

using dialogs_test::FolderChooser;
using dialogs_test::MessageRecorder;
using dialogs_test::WorkingDir;

// Checks how a settings dialog moves values between its stored record and its widgets. Setting a
// record changes the widgets for the values given, and the getter reads the record, so edits
// become visible to callers only once OK has passed the path checks. Those checks reject a blank
// path, ask before creating a missing folder and report a failed creation, each time leaving the
// dialog open. Relative paths such as the default one resolve inside the temporary working folder,
// which must therefore be set up before OK is clicked. The remaining tests give the dialog a main
// window and follow its language, theme and message box hook.
TEST(SettingsDialog, NewDialogHoldsTheDefaults) {
    SettingsDialog d;
    EXPECT_EQ(d.windowTitle(), "Настройки");
    EXPECT_EQ(d.size(), QSize(500, 300));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_TRUE(d.isModal());
    // Read before anything is set or accepted, so these are the record's own starting values; the
    // widget checks below confirm that both sides start out equal.
    const SettingsRecord s = d.get_settings();
    EXPECT_EQ(s.autosave_path, QString("AutoSave"));
    EXPECT_EQ(s.autosave_interval, 10);
    EXPECT_EQ(s.cursor_size, 15);
    EXPECT_EQ(s.language, QString("Русский"));
    EXPECT_EQ(d.path_input->text(), "AutoSave");
    EXPECT_EQ(d.interval_input->minimum(), 1);
    EXPECT_EQ(d.interval_input->maximum(), 60);
    EXPECT_EQ(d.cursor_input->minimum(), 5);
    EXPECT_EQ(d.cursor_input->maximum(), 10000);
    ASSERT_EQ(d.language_combo->count(), 3);
    EXPECT_EQ(d.language_combo->itemText(0), "Русский");
    EXPECT_EQ(d.language_combo->itemText(1), "English");
    EXPECT_EQ(d.language_combo->itemText(2), "中國人");
    EXPECT_EQ(d.language_combo->currentText(), "Русский");
    for (QWidget* w : std::initializer_list<QWidget*>{d.path_label, d.path_input, d.path_button, d.interval_input,
                                                      d.cursor_input, d.language_combo, d.ok_button, d.cancel_button}) {
        EXPECT_EQ(w->font().family(), "Arial");
        EXPECT_EQ(w->font().pointSize(), 9);
    }
    EXPECT_EQ(d.path_label->text(), "Путь к папке автосохранения:");
    EXPECT_EQ(d.cursor_label->text(), "Размер перекрестия курсора, px:");
}

// The record lists path, interval, cursor size and language, each of them optional. Only the
// widgets are checked here, so the test says nothing about whether the stored numbers are clamped
// too.
TEST(SettingsDialog, SetSettingsStoresAndShowsClampedValues) {
    SettingsDialog d;
    // Both numbers lie below their ranges: 0 is raised to the minimum 1, and 3 to the minimum 5.
    d.set_settings({QString("/x"), 0, 3, QString("Deutsch")});
    EXPECT_EQ(d.path_input->text(), "/x");
    EXPECT_EQ(d.interval_input->value(), 1);
    EXPECT_EQ(d.cursor_input->value(), 5);
    EXPECT_EQ(d.language_combo->currentText(), "Русский");  // not an item: stays
    // Now both lie above: 100 drops to 60 and 20000 to 10000. The missing path means "leave as it
    // is", not "clear".
    d.set_settings({std::nullopt, 100, 20000, QString("中國人")});
    EXPECT_EQ(d.path_input->text(), "/x");  // not given: unchanged
    EXPECT_EQ(d.interval_input->value(), 60);
    EXPECT_EQ(d.cursor_input->value(), 10000);
    EXPECT_EQ(d.language_combo->currentText(), "中國人");
    // The list entry is "English", and matching respects letter case, so "english" selects nothing
    // and the previous language stays.
    d.set_settings({std::nullopt, std::nullopt, std::nullopt, QString("english")});
    EXPECT_EQ(d.language_combo->currentText(), "中國人");
}

// The default path is relative and nothing creates it beforehand, so even an untouched dialog
// raises the question on OK. The working folder keeps the outcome independent of where the tests
// are started.
TEST(SettingsDialog, FreshInstallationAsksToCreateAutoSaveAndNoKeepsItOpen) {
    WorkingDir wd;
    MessageRecorder boxes;
    boxes.answers = {QMessageBox::No};
    SettingsDialog d;
    d.ok_button->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes.shown[0].title, "Создать папку?");
    EXPECT_EQ(boxes.shown[0].text, "Папка 'AutoSave' не существует.\nСоздать новую папку?");
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(wd.path("AutoSave")));
}

TEST(SettingsDialog, YesCreatesTheFolderAndTakesTheFields) {
    WorkingDir wd;
    MessageRecorder boxes;
    boxes.answers = {QMessageBox::Yes};
    SettingsDialog d;
    // The outer blanks must be gone both from the question and from the created folder, and the
    // two missing levels test that parents are made as well.
    d.path_input->setText("  saves/deep  ");
    d.interval_input->setValue(60);
    d.cursor_input->setValue(40);
    d.language_combo->setCurrentIndex(1);
    d.ok_button->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Папка 'saves/deep' не существует.\nСоздать новую папку?");
    // The path was typed as relative, but the folder appears under the working folder, which is
    // where the dialog resolved it.
    EXPECT_TRUE(QFileInfo(wd.path("saves/deep")).isDir());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The record now holds what the widgets held at acceptance, with the path trimmed.
    const SettingsRecord s = d.get_settings();
    EXPECT_EQ(s.autosave_path, QString("saves/deep"));
    EXPECT_EQ(s.autosave_interval, 60);
    EXPECT_EQ(s.cursor_size, 40);
    EXPECT_EQ(s.language, QString("English"));
}

// No answer is queued, because no box may appear: an existing folder leads straight to acceptance.
TEST(SettingsDialog, ExistingFolderIsAcceptedWithoutAQuestion) {
    WorkingDir wd;
    MessageRecorder boxes;
    SettingsDialog d;
    d.path_input->setText(wd.path());
    d.ok_button->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// A path of blanks counts as empty and stops before any folder is looked up, so this test needs no
// working folder.
TEST(SettingsDialog, EmptyPathWarnsAndStays) {
    MessageRecorder boxes;
    SettingsDialog d;
    d.path_input->setText("   ");
    d.ok_button->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].title, "Предупреждение");
    EXPECT_EQ(boxes.shown[0].text, "Выберите папку для автосохранения");
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The blank field was not copied: the record still has its default path after the refused OK.
    EXPECT_EQ(d.get_settings().autosave_path, QString("AutoSave"));
}

TEST(SettingsDialog, FolderThatCannotBeMadeShowsTheErrorAndStays) {
    WorkingDir wd;
    QFile file(wd.path("blocker"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The path asked for below runs through this ordinary file, so creating the folder must fail
    // even after a Yes.
    file.close();
    MessageRecorder boxes;
    boxes.answers = {QMessageBox::Yes};
    SettingsDialog d;
    d.path_input->setText(wd.path("blocker/inner"));
    d.ok_button->click();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.shown[1].title, "Ошибка");
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Не удалось создать папку:\n"));
    EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST(SettingsDialog, CancelKeepsTheDialogsValues) {
    SettingsDialog d;
    d.set_settings({QString("P"), 7, 30, QString("English")});
    // The field now shows 50 while the record still holds 7. Cancel must not copy the field, so 7
    // is what the getter returns at the end.
    d.interval_input->setValue(50);
    d.show();
    d.cancel_button->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.get_settings().autosave_interval, 7);
}

// The window and its button are in English here, yet the chooser's title stays Russian. The text
// in the path field is handed over as the starting folder, and an empty answer leaves that field
// alone.
TEST(SettingsDialog, BrowseTitleIsRussianInEveryLanguage) {
    WorkingDir wd;
    MainWindow w;
    w.language = "English";
    FolderChooser chooser;
    SettingsDialog d(&w);
    EXPECT_EQ(d.windowTitle(), "Settings");
    EXPECT_EQ(d.path_button->text(), "Browse...");
    d.path_input->setText("/from");
    chooser.answer = "/to";
    d.path_button->click();
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].first, "Выберите папку для автосохранения");
    EXPECT_EQ(chooser.asked[0].second, "/from");
    EXPECT_EQ(d.path_input->text(), "/to");
    chooser.answer = "";
    d.browse_folder();
    EXPECT_EQ(d.path_input->text(), "/to");
}

TEST(SettingsDialog, LanguageRuleOfTheDialogs) {
    WorkingDir wd;
    MainWindow w;
    struct Row {
        const char* language;
        const char* title;
        const char* warning;
    } rows[] = {{"Русский", "Настройки", "Предупреждение"},
                {"English", "Settings", "Warning"},
                {"中國人", "設置", "警告"},
                {"english", "Настройки", "Предупреждение"},
                {"Deutsch", "Настройки", "Предупреждение"},
                {"Китайский", "設置", "警告"}};
    for (const Row& r : rows) {
        w.language = QString::fromUtf8(r.language);
        // A fresh recorder for each row keeps the expected count at one; a shared one would reach
        // six by the last row.
        MessageRecorder boxes;
        SettingsDialog d(&w);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(r.title)) << r.language;
        // An empty path is the shortest way to a warning, whose title shows that the boxes follow
        // the same language rule as the window title.
        d.path_input->clear();
        d.accept_dialog();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, QString::fromUtf8(r.warning)) << r.language;
    }
}

// A dialog takes its theme from the parent when it is built, and the two setter methods can change
// it later without the parent. Both ways must give identical sheets, so a rule added to only one
// of them fails here.
TEST(SettingsDialog, ThemeStylesSpinAndComboBoxesToo) {
    WorkingDir wd;
    MainWindow w;
    w.is_dark_theme = true;
    SettingsDialog dark(&w);
    EXPECT_TRUE(dark.styleSheet().contains(
        "QSpinBox, QComboBox { background-color: #3E3E42; color: #FFFFFF; border: 1px solid #555555; padding: 2px; }"));
    EXPECT_TRUE(dark.styleSheet().contains("QPushButton:hover { background-color: #505050; }"));
    w.is_dark_theme = false;
    SettingsDialog light(&w);
    EXPECT_TRUE(light.styleSheet().contains(
        "QSpinBox, QComboBox { background-color: #FFFFFF; color: #000000; border: 1px solid #CCCCCC; padding: 2px; }"));
    light.set_dark_theme();
    EXPECT_EQ(light.styleSheet(), dark.styleSheet());
    light.set_light_theme();
    // The second argument is true because this dialog contains spin and combo boxes; the
    // properties dialog passes false.
    EXPECT_EQ(light.styleSheet(), korvel::dialogs::dialog_style_sheet(false, true));
}

// No recorder is created in this test, so the box has to arrive at the hook of the parent window.
// The number the hook returns is taken as the user's answer: No leaves the dialog open.
TEST(SettingsDialog, BoxesGoThroughTheMainWindowsHookWhenNoOtherIsSet) {
    WorkingDir wd;
    MainWindow w;
    QStringList seen;
    w.message_box_hook = [&seen](QMessageBox& box) {
        seen << box.windowTitle() + "|" + box.text();
        return int(QMessageBox::No);
    };
    SettingsDialog d(&w);
    d.ok_button->click();  // "AutoSave" does not exist here: the question, answered No
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], "Создать папку?|Папка 'AutoSave' не существует.\nСоздать новую папку?");
    EXPECT_NE(d.result(), QDialog::Accepted);
}
