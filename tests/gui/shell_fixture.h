/*
 * Gives each test an own temporary working directory and runs a MainWindow in it. SetUp prepares
 * the folder and starts the watchdog but builds no window, so a test can first write settings or
 * queue answers and then call make_window, which also installs the message box hook.
 * write_settings and settings_text work on the same JSON file in that folder. TearDown destroys
 * the window before the working directory changes back.
 */
#pragma once
// A main window built in a fresh working directory that holds a copy of the
// program's icons. Message boxes of the shell are recorded and answered from
// a queue instead of being run; any other modal window that opens during a
// test is closed by a watchdog so that a test can never hang.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <memory>

#include "app/editor/main_window.h"

namespace shell_test {

// Resolved from this header's own path, two folders up. SetUp calls it after changing the working
// directory, so __FILE__ has to be an absolute path.
inline QString source_root() { return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath("../.."); }

// Copies only the files directly in the folder, not its subfolders. QFile::copy does not
// overwrite, and its result is ignored here.
inline void copy_folder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) QFile::copy(from + "/" + name, to + "/" + name);
}

struct Box {
    QString title, text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button;
    Qt::TextFormat format;
};

// A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened gives a null string, which isEmpty() does not tell from an empty
// file.
inline QString read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct ShellWindow : ::testing::Test {
    QTemporaryDir dir;
    QString old_cwd = QDir::currentPath();
    std::unique_ptr<MainWindow> w;
    std::vector<Box> boxes;
    std::deque<int> answers;
    QTimer watchdog;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        copy_folder(source_root() + "/icons", dir.filePath("icons"));
        copy_folder(source_root() + "/icons_dark", dir.filePath("icons_dark"));
        // Timers also fire inside the nested event loop of a modal dialog, so a blocked exec()
        // ends within about 200 ms. Each tick closes at most one popup and one modal window;
        // stacked ones go on later ticks.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        watchdog.start(200);
    }
    void TearDown() override {
        w.reset();
        QDir::setCurrent(old_cwd);
    }
    void make_window() {
        w = std::make_unique<MainWindow>();
        w->message_box_hook = [this](QMessageBox& box) {
            boxes.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                             box.standardButton(box.defaultButton()), box.textFormat()});
            // With no answer queued every box gets Ok, questions included. With one Yes queued,
            // the first box gets Yes and the second Ok.
            int answer = QMessageBox::Ok;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        };
    }
    void write_settings(bool dark, const char* lang) {
        write_file(dir.filePath("korvel_settings.json"),
                   QStringLiteral("{\n    \"application\": {\n        \"dark_theme\": %1\n    },\n"
                                  "    \"global_settings\": {\n        \"autosave_path\": \"AutoSave\",\n"
                                  "        \"autosave_interval\": 10,\n        \"cursor_size\": 15,\n"
                                  "        \"language\": \"%2\"\n    }\n}\n")
                       .arg(dark ? "true" : "false", QString::fromUtf8(lang))
                       .toUtf8());
    }
    // Needs make_window first, because w is null until then.
    void open_project(const std::string& name = "Site") {
        w->project.project_name = name;
        w->project.project_folder = dir.path().toStdString();
    }
    QString settings_text() { return read_file(dir.filePath("korvel_settings.json")); }
};

}  // namespace shell_test
