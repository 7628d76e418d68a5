// The main window's settings: loading and writing the settings file, the
// settings dialog's effect, the autosave timer and the autosave file, and the
// project properties handler.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "app/editor/main_window.h"
#include "app/settings_file.h"
#include "canvas/editor/drawing_widget.h"
#include "gui/dialogs/project_properties_dialog.h"
#include "gui/dialogs/settings_dialog_qt5.h"
#include "test_dialogs_support.h"

using dialogs_test::MessageRecorder;
using dialogs_test::WorkingDir;

namespace {

// ASSERT_TRUE returns only from this helper, so a failed open marks the test as failed but the
// calling test still runs on. The file is closed when `f` goes out of scope, so the bytes are on
// disk before the caller loads them. Truncate drops whatever the file held before.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file. Callers therefore
// compare with a full expected text or check for emptiness first.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The working folder is a member, so it exists before SetUp builds the window. TearDown destroys
// the window explicitly, while the folder is still there. Relative paths such as "AutoSave" are
// looked up by the tests under `wd`, so the order matters for anything the window reads or writes.
struct SettingsWindow : ::testing::Test {
    WorkingDir wd;
    std::unique_ptr<MainWindow> w;
    void SetUp() override { w = std::make_unique<MainWindow>(); }
    void TearDown() override { w.reset(); }
    QString settings_path() const { return wd.path("korvel_settings.json"); }
    // Runs load_settings again on the window already built and returns only what that call
    // printed; an empty string means a silent load. GoogleTest allows one stdout capture at a
    // time, so a caller must not have its own capture open here.
    std::string load() {
        ::testing::internal::CaptureStdout();
        w->load_settings();
        return ::testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(SettingsWindow, NoFileGivesTheDefaultsSilently) {
    QFile::remove(settings_path());
    // The fields are moved off their defaults first. Otherwise the checks below would also pass if
    // the load left the window's values untouched.
    w->is_dark_theme = true;
    w->language = "English";
    // Loading settings resets the project name and folder too, not only the application's own
    // settings.
    w->project.project_name = "X";
    w->project.project_folder = "/x";
    EXPECT_EQ(load(), "");
    EXPECT_FALSE(w->is_dark_theme);
    EXPECT_EQ(w->autosave_path, "AutoSave");
    EXPECT_EQ(w->autosave_interval, 10);
    EXPECT_EQ(w->cross_cursor_size, 15);
    EXPECT_EQ(w->language, "Русский");
    EXPECT_EQ(w->project.project_name, "Новый проект");
    EXPECT_EQ(w->project.project_folder, "");
}

TEST_F(SettingsWindow, FileWithOnlyApplicationGivesTheThemeAndDefaults) {
    write_file(settings_path(), R"({"application": {"dark_theme": true}})");
    // With no global_settings section in the file, 33 and "English" must fall back to 10 and
    // "Русский": a missing section gives the defaults and does not keep what the window held.
    w->autosave_interval = 33;
    w->language = "English";
    EXPECT_EQ(load(), "");
    EXPECT_TRUE(w->is_dark_theme);
    EXPECT_EQ(w->autosave_path, "AutoSave");
    EXPECT_EQ(w->autosave_interval, 10);
    EXPECT_EQ(w->cross_cursor_size, 15);
    EXPECT_EQ(w->language, "Русский");
}

TEST_F(SettingsWindow, WrongKindKeepsThatDefaultAndReadsTheOthers) {
    // Two values have the wrong type: a string for the boolean and a word for the number. Each is
    // reported on its own with its dotted key, and the neighbours in the same section, such as 42
    // for the cursor size, are still taken.
    write_file(settings_path(), R"({"application": {"dark_theme": "yes"},
        "global_settings": {"autosave_path": "Сохранения", "autosave_interval": "ten",
                            "cursor_size": 42, "language": "English"}})");
    const std::string out = load();
    EXPECT_NE(out.find("Error loading settings: application.dark_theme"), std::string::npos) << out;
    EXPECT_NE(out.find("Error loading settings: global_settings.autosave_interval"), std::string::npos) << out;
    EXPECT_FALSE(w->is_dark_theme);
    EXPECT_EQ(w->autosave_path, "Сохранения");
    EXPECT_EQ(w->autosave_interval, 10);
    EXPECT_EQ(w->cross_cursor_size, 42);
    EXPECT_EQ(w->language, "English");
}

TEST_F(SettingsWindow, MalformedFileReportsAndKeepsTheDefaults) {
    // The text stops where the value should begin, so the parse fails as a whole and no setting
    // can be taken from it.
    write_file(settings_path(), "{\"application\": ");
    const std::string out = load();
    // rfind with position 0 can match only at the very start, so this is a "starts with" check:
    // the result is 0 on a match and npos otherwise. The same idiom is used for the other error
    // lines in these tests.
    EXPECT_EQ(out.rfind("Error loading settings: ", 0), 0u) << out;
    // One newline in the whole output means the parse error is reported as a single line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_FALSE(w->is_dark_theme);
    EXPECT_EQ(w->autosave_interval, 10);
}

TEST_F(SettingsWindow, SaveWritesTheCurrentValuesAndLoadReadsThemBack) {
    w->is_dark_theme = true;
    w->autosave_path = "D:/Автосохранение";
    w->autosave_interval = 25;
    w->cross_cursor_size = 99;
    w->language = "中國人";
    w->save_settings();
    // The members are given in order: dark theme, autosave path, interval, cursor size, language.
    // Comparing with settings_to_json checks that the window passes on its current values; the
    // layout of the JSON itself is not pinned here.
    korvel::AppSettings expected{true, "D:/Автосохранение", 25, 99, "中國人"};
    EXPECT_EQ(read_file(settings_path()).toStdString(), korvel::settings_to_json(expected));
    // Changed after the save, so that the values checked below must have come back from the file.
    w->is_dark_theme = false;
    w->language = "Русский";
    w->autosave_interval = 1;
    EXPECT_EQ(load(), "");
    EXPECT_TRUE(w->is_dark_theme);
    EXPECT_EQ(w->autosave_interval, 25);
    EXPECT_EQ(w->language, "中國人");
    EXPECT_EQ(w->autosave_path, "D:/Автосохранение");
}

TEST_F(SettingsWindow, SaveFailureIsALineOnStandardOutput) {
    // A directory with the file's name makes the write fail whatever the user's permissions are.
    // The last check makes sure the failed save did not remove or replace it.
    QDir().mkdir(settings_path());  // a folder in the file's place
    ::testing::internal::CaptureStdout();
    w->save_settings();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Error saving settings: ", 0), 0u) << out;
    EXPECT_TRUE(QFileInfo(settings_path()).isDir());
}

TEST_F(SettingsWindow, AutosaveTimerRepeatsAtTheIntervalInMinutes) {
    // Minutes become milliseconds: 60 * 60 * 1000 = 3600000.
    w->setup_autosave_timer(60);
    ASSERT_NE(w->autosave_timer, nullptr);
    EXPECT_EQ(w->autosave_timer->interval(), 3600000);
    EXPECT_FALSE(w->autosave_timer->isSingleShot());
    EXPECT_TRUE(w->autosave_timer->isActive());
    // A second call must retune the existing QTimer and not create another one, or two timers
    // would autosave side by side.
    QTimer* same = w->autosave_timer;
    w->setup_autosave_timer(1);
    EXPECT_EQ(w->autosave_timer, same);
    EXPECT_EQ(w->autosave_timer->interval(), 60000);
    // A QTimer with interval 0 fires on every pass of the event loop, so 0 is raised to one
    // minute, 60000 ms.
    w->setup_autosave_timer(0);  // never a timer without pause
    EXPECT_EQ(w->autosave_timer->interval(), 60000);
}

TEST_F(SettingsWindow, OpenSettingsAppliesTheDialogsValues) {
    MessageRecorder boxes;
    // Answers are used in the order the boxes appear: Yes for the first one, Ok for the message
    // that the settings were saved. The count of two below fails if a box is added or dropped.
    boxes.answers = {QMessageBox::Yes, QMessageBox::Ok};
    // Cleared so that the last check can show that changing settings does not mark the project as
    // modified.
    w->project.project_dirty = false;
    // open_settings blocks inside the modal dialog, so the second callback fills the fields and
    // must end by clicking a button to let the call return. `found` tells whether the dialog
    // appeared at all; without that check the expectations inside the callback could be skipped
    // unnoticed.
    const bool found = dialogs_test::drive_modal<SettingsDialog>([&] { w->open_settings(); },
                                                                 [](SettingsDialog* d) {
                                                                     EXPECT_EQ(d->path_input->text(), "AutoSave");
                                                                     d->path_input->setText("MySaves");
                                                                     d->interval_input->setValue(60);
                                                                     d->cursor_input->setValue(40);
                                                                     d->language_combo->setCurrentText("English");
                                                                     d->ok_button->click();
                                                                 });
    ASSERT_TRUE(found);
    EXPECT_EQ(w->autosave_path, "MySaves");
    EXPECT_EQ(w->autosave_interval, 60);
    EXPECT_EQ(w->cross_cursor_size, 40);
    EXPECT_EQ(w->language, "English");
    if (w->drawing_widget) {
        EXPECT_EQ(w->drawing_widget->cross_cursor_size, 40);
    }
    ASSERT_NE(w->autosave_timer, nullptr);
    // Accepting the dialog must also reset the timer: the new 60 minutes apply at once, not after
    // a restart.
    EXPECT_EQ(w->autosave_timer->interval(), 3600000);
    EXPECT_TRUE(QFileInfo(wd.path("MySaves")).isDir());
    // The file is written and the box speaks the new language.
    korvel::AppSettings expected{w->is_dark_theme, "MySaves", 60, 40, "English"};
    EXPECT_EQ(read_file(settings_path()).toStdString(), korvel::settings_to_json(expected));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.shown[1].title, "Settings");
    EXPECT_EQ(boxes.shown[1].text, "Settings saved");
    EXPECT_FALSE(w->project.project_dirty);
}

TEST_F(SettingsWindow, OpenSettingsCancelledChangesNothing) {
    MessageRecorder boxes;
    // Removed beforehand, so its absence at the end proves that Cancel wrote nothing.
    QFile::remove(settings_path());
    const bool found = dialogs_test::drive_modal<SettingsDialog>([&] { w->open_settings(); },
                                                                 [](SettingsDialog* d) {
                                                                     d->cursor_input->setValue(99);
                                                                     d->cancel_button->click();
                                                                 });
    ASSERT_TRUE(found);
    EXPECT_EQ(w->cross_cursor_size, 15);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(QFile::exists(settings_path()));
}

TEST_F(SettingsWindow, AutosaveSkipsTheReservedNameAndWritesOtherwise) {
    w->autosave_path = "AutoSave";
    w->project.project_name = "Новый проект";
    // The scene has a point, so the skipped autosaves below are due to the name and not to an
    // empty scene. Its north value of 1.0 is looked for in the file later.
    w->scene.points.push_back(korvel::make_point("1", 1.0, 2.0, 3.0));
    w->perform_autosave();
    // Nothing at all is created for a skipped autosave, not even the target folder. An empty name
    // is skipped in the same way as the reserved one.
    EXPECT_FALSE(QFileInfo::exists(wd.path("AutoSave")));
    w->project.project_name = "";
    w->perform_autosave();
    EXPECT_FALSE(QFileInfo::exists(wd.path("AutoSave")));

    // "New project" is not the reserved name: it is written even without a folder.
    w->project.project_name = "New project";
    w->project.project_folder = "";
    ::testing::internal::CaptureStdout();
    w->perform_autosave();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The autosave file is named after the project with the suffix ".js$".
    const QByteArray text = read_file(wd.path("AutoSave/New project.js$"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.startsWith("{\n    \"name\": \"New project\",\n    \"folder\": \"\",\n"));
    EXPECT_TRUE(text.contains("\"north\": 1.0"));
    EXPECT_TRUE(text.contains("\"autosave_interval\": 10"));
    // The autosave marker is the last key, and there is no newline after the closing brace.
    EXPECT_TRUE(text.endsWith("    \"autosave\": true\n}"));
}

TEST_F(SettingsWindow, AutosaveRefusesNamesThatLeaveTheFolder) {
    // The target is nested one level down so that an escaping file would still land inside the
    // test's folder: "../escaped" would become inner/escaped.js$, which is checked below.
    w->autosave_path = "inner/AutoSave";
    QDir().mkpath(wd.path("inner/AutoSave"));
    // Covers a parent path, the bare parent name, a subfolder and a backslash path. The backslash
    // must be refused on every platform, even where it is a legal character in a file name.
    for (const char* name : {"../escaped", "..", "sub/name", "..\\up"}) {
        w->project.project_name = name;
        ::testing::internal::CaptureStdout();
        w->perform_autosave();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("Autosave failed: ", 0), 0u) << name << ": " << out;
    }
    // Hidden entries are included because a file made from ".." would be called "...js$", which
    // starts with a dot and would otherwise be overlooked.
    EXPECT_TRUE(QDir(wd.path("inner/AutoSave")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(QFileInfo::exists(wd.path("inner/escaped.js$")));
    EXPECT_FALSE(QFileInfo::exists(wd.path("inner/...js$")));
}

TEST_F(SettingsWindow, AutosaveFailureIsReportedAndTheTimerKeepsRunning) {
    // A plain file stands where the autosave folder should be, so the folder cannot be created and
    // nothing can be written under it.
    write_file(wd.path("blocked"), "x");
    w->autosave_path = "blocked";
    w->project.project_name = "P";
    // Ten minutes is far longer than the test, so the only autosave is the direct call below; the
    // timer is started just to see that a failure does not stop it.
    w->setup_autosave_timer(10);
    ::testing::internal::CaptureStdout();
    w->perform_autosave();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Autosave failed: ", 0), 0u) << out;
    EXPECT_TRUE(w->autosave_timer->isActive());
}

// ---- Project properties ---------------------------------------------------

TEST_F(SettingsWindow, PropertiesAcceptedOpenTheProjectAndWriteSettings) {
    MessageRecorder boxes;
    QFile::remove(settings_path());
    const QString folder = wd.path("proj");
    QDir().mkpath(folder);
    w->project.survey_scale = "2000";
    const bool found =
        dialogs_test::drive_modal<ProjectPropertiesDialog>([&] { w->project_properties(); },
                                                           [&](ProjectPropertiesDialog* d) {
                                                               EXPECT_EQ(d->name_input->text(), "Новый проект");
                                                               EXPECT_EQ(d->folder_input->text(), "");  // no folder yet
                                                               // The spaces around the name and the scale must be
                                                               // trimmed on acceptance, giving "Участок" and "500".
                                                               d->name_input->setText("  Участок  ");
                                                               d->folder_input->setText(folder);
                                                               d->scale_input->setText(" 500 ");
                                                               d->ok_button->click();
                                                           });
    ASSERT_TRUE(found);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(w->project.project_name, "Участок");
    EXPECT_EQ(w->project.project_folder, folder.toStdString());
    EXPECT_EQ(w->project.survey_scale, "500");
    EXPECT_TRUE(w->project.is_open());
    EXPECT_EQ(w->windowTitle(), "Korvel - Surface creator v.2.0 - Участок");
    // The label and the toolbar field may be null if the window did not build them, so they are
    // checked only when present.
    if (w->project_label) {
        EXPECT_EQ(w->project_label->text(), "Участок");
    }
    if (w->scale_input) {
        EXPECT_EQ(w->scale_input->text(), "500");
    }
    EXPECT_TRUE(QFile::exists(settings_path()));
}

TEST_F(SettingsWindow, PropertiesWithTheReservedNameLeaveNoProjectAndNoSettingsFile) {
    MessageRecorder boxes;
    QFile::remove(settings_path());
    const bool found = dialogs_test::drive_modal<ProjectPropertiesDialog>([&] { w->project_properties(); },
                                                                          [&](ProjectPropertiesDialog* d) {
                                                                              // Only the folder is filled in; the name stays as
                                                                              // prefilled, which is the reserved one. The folder
                                                                              // is still stored, but the project does not count as
                                                                              // open and the settings file is not written.
                                                                              d->folder_input->setText(wd.path());
                                                                              d->ok_button->click();
                                                                          });
    ASSERT_TRUE(found);
    EXPECT_FALSE(w->project.is_open());
    EXPECT_EQ(w->project.project_folder, wd.path().toStdString());
    EXPECT_EQ(w->windowTitle(), "Korvel - Surface creator v.2.0 - Новый проект");
    EXPECT_FALSE(QFile::exists(settings_path()));
}

TEST_F(SettingsWindow, PropertiesPrefillFromTheProjectInTheWindowsLanguage) {
    w->language = "English";
    w->project.project_name = "Новый проект";
    w->project.project_folder = "/some/where";
    w->project.contour_height = "0.25";
    if (w->height_input) w->height_input->setText("0.25");  // the toolbar field is taken over first
    const bool found =
        dialogs_test::drive_modal<ProjectPropertiesDialog>([&] { w->project_properties(); },
                                                           [&](ProjectPropertiesDialog* d) {
                                                               EXPECT_EQ(d->windowTitle(), "Project Properties");
                                                               // The stored reserved name is Russian, but the
                                                               // dialog shows it translated into the window's
                                                               // language. After Cancel the stored name must still
                                                               // be the Russian one, so the translation is for
                                                               // display only.
                                                               EXPECT_EQ(d->name_input->text(), "New project");
                                                               EXPECT_EQ(d->folder_input->text(), "/some/where");
                                                               EXPECT_EQ(d->height_input->text(), "0.25");
                                                               d->cancel_button->click();
                                                           });
    ASSERT_TRUE(found);
    EXPECT_EQ(w->project.project_name, "Новый проект");
}

TEST_F(SettingsWindow, PropertiesCancelledKeepWhatTheToolbarFieldsHeld) {
    if (!w->scale_input || !w->height_input || !w->step_input) GTEST_SKIP() << "toolbar fields not built";
    // The toolbar fields are copied into the project before the dialog opens, so Cancel does not
    // undo that: " 250 " is trimmed to "250" and kept.
    w->scale_input->setText(" 250 ");
    w->height_input->setText("   ");
    w->step_input->setText("2");
    w->project.contour_height = "0.5";
    const bool found = dialogs_test::drive_modal<ProjectPropertiesDialog>([&] { w->project_properties(); },
                                                                          [&](ProjectPropertiesDialog* d) {
                                                                              EXPECT_EQ(d->scale_input->text(), "250");
                                                                              d->cancel_button->click();
                                                                          });
    ASSERT_TRUE(found);
    EXPECT_EQ(w->project.survey_scale, "250");
    EXPECT_EQ(w->project.contour_height, "0.5");  // an empty field keeps the value
    EXPECT_EQ(w->project.thick_contour_step, "2");
}

TEST_F(SettingsWindow, TimerTimeoutRunsTheAutosave) {
    w->autosave_path = "AutoSave";
    w->project.project_name = "Участок";
    w->setup_autosave_timer(10);
    // Fires the timer's signal by name, so the connection to the autosave is tested without
    // waiting ten minutes.
    ASSERT_TRUE(QMetaObject::invokeMethod(w->autosave_timer, "timeout"));
    EXPECT_TRUE(QFileInfo::exists(wd.path("AutoSave/Участок.js$")));
}

// In English, after New and a cancelled properties dialog, "New project" is
// an ordinary name: the autosave writes it although no folder is set.
TEST_F(SettingsWindow, AutosaveAfterNewInEnglishWritesNewProject) {
    MessageRecorder boxes;
    w->language = "English";
    w->autosave_path = "AutoSave";
    const bool found =
        dialogs_test::drive_modal<ProjectPropertiesDialog>([&] { w->new_project(); },
                                                           [](ProjectPropertiesDialog* d) {
                                                               EXPECT_EQ(d->name_input->text(), "New project");
                                                               EXPECT_EQ(d->folder_input->text(), "");
                                                               d->cancel_button->click();
                                                           });
    ASSERT_TRUE(found);
    // New sets the name in the window's language before showing the dialog, so it remains after
    // Cancel. The project is not open, yet the autosave below still writes it, since it goes by
    // the name and not by is_open.
    EXPECT_EQ(w->project.project_name, "New project");
    EXPECT_FALSE(w->project.is_open());
    w->scene.points.push_back(korvel::make_point("7", 10.0, 20.0, 30.0));
    w->perform_autosave();
    EXPECT_TRUE(QFileInfo::exists(wd.path("AutoSave/New project.js$")));
}
