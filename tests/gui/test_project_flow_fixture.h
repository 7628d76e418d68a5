/*
 * Runs a real MainWindow without waiting for a user. A test first queues button codes and file
 * paths, then calls a window method; the hooks set in SetUp take from the front of those queues
 * and record what would have been shown, which the test reads afterwards.
 */
#pragma once
// A main window in a temporary working directory whose message boxes and
// file dialogs are answered by the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "app/editor/main_window.h"

struct ShownBox {
    QString title, text;
};

struct ProjectFlow : ::testing::Test {
    QTemporaryDir dir;
    QString old_cwd = QDir::currentPath();
    std::unique_ptr<MainWindow> w;
    std::vector<ShownBox> boxes;
    std::deque<int> answers;     // buttons for question boxes, in order
    std::deque<QString> chosen;  // paths the file dialogs return
    std::vector<QString> dialog_titles;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        w = std::make_unique<MainWindow>();
        w->message_box_hook = [this](QMessageBox& box) {
            boxes.push_back({box.windowTitle(), box.text()});
            // Just question boxes use up an answer, so plain messages in between don't shift the
            // queue. With no answer left, a question gets No.
            if (box.icon() == QMessageBox::Question && !answers.empty()) {
                int a = answers.front();
                answers.pop_front();
                return a;
            }
            return static_cast<int>(box.icon() == QMessageBox::Question ? QMessageBox::No : QMessageBox::Ok);
        };
        w->file_dialog_hook = [this](bool, const QString& title, const QString&, const QString&) {
            dialog_titles.push_back(title);
            // An empty path stands for a cancelled file dialog.
            if (chosen.empty()) return QString();
            QString p = chosen.front();
            chosen.pop_front();
            return p;
        };
    }
    void TearDown() override {
        // Destroyed while the working directory is still the temporary one and the lists its hooks
        // write to still exist; members declared after it would otherwise go first.
        w.reset();
        QDir::setCurrent(old_cwd);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An open project named `name` in the temporary folder.
    void open_project_state(const QString& name = "demo") {
        // Sets the state alone: no file is created and the dirty flag is left as it is.
        w->project.project_name = name.toStdString();
        w->project.project_folder = dir.path().toStdString();
    }
    // Needs at least one recorded box.
    const ShownBox& last_box() const { return boxes.back(); }
};
