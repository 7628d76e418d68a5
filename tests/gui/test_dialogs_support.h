#pragma once
// Test helpers for the dialogs: answer and record their message boxes and
// folder choosers, and run a modal dialog while a callback drives it.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "gui/dialogs/dialog_support.h"

namespace dialogs_test {

// Records every message box and answers it from a queue (Ok, or the
// given default, once the queue is empty).
struct MessageRecorder {
    std::vector<korvel::dialogs::MessageRequest> shown;
    std::deque<QMessageBox::StandardButton> answers;
    MessageRecorder() {
        korvel::dialogs::set_message_hook([this](const korvel::dialogs::MessageRequest& r) {
            shown.push_back(r);
            if (answers.empty()) return QMessageBox::Ok;
            auto a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~MessageRecorder() { korvel::dialogs::set_message_hook({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    QStringList texts() const {
        QStringList out;
        for (const auto& r : shown) out << r.text;
        return out;
    }
};

struct FolderChooser {
    QString answer;
    std::vector<std::pair<QString, QString>> asked;  // (title, start)
    FolderChooser() {
        korvel::dialogs::set_folder_hook([this](const QString& title, const QString& start) {
            asked.emplace_back(title, start);
            return answer;
        });
    }
    ~FolderChooser() { korvel::dialogs::set_folder_hook({}); }
    FolderChooser(const FolderChooser&) = delete;
    FolderChooser& operator=(const FolderChooser&) = delete;
};

// Runs `action` (which opens a modal dialog of type D) and, once the dialog
// is up, hands it to `drive`. The driver must close the dialog; if it does
// not find one, nothing is driven. Returns whether a dialog was found.
template <class D>
bool drive_modal(const std::function<void()>& action, std::function<void(D*)> drive) {
    struct State {
        bool found = false, stop = false;
        int attempts = 0;
        std::function<void(D*)> drive;
    };
    auto state = std::make_shared<State>();
    state->drive = std::move(drive);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [state, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (state->stop || state->found) return;
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            state->found = true;
            state->drive(d);
            return;
        }
        if (++state->attempts < 400) {
            if (auto p = weak.lock()) QTimer::singleShot(5, [p] { (*p)(); });
        } else if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            other->reject();  // not the expected dialog: never leave the test hanging
        }
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
    action();
    state->stop = true;
    return state->found;
}

// Makes a fresh temporary folder the working directory for one test.
struct WorkingDir {
    QTemporaryDir dir;
    QString old = QDir::currentPath();
    WorkingDir() { QDir::setCurrent(dir.path()); }
    ~WorkingDir() { QDir::setCurrent(old); }
    QString path(const QString& name = {}) const { return name.isEmpty() ? dir.path() : dir.filePath(name); }
};

}  // namespace dialogs_test
