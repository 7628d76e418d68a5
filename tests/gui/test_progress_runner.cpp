// Long work off the GUI thread: the result or the exception comes back, a
// short job shows no dialog, a long one shows the modal dialog with its
// step's name while the GUI thread keeps processing its timers, and the user
// cannot close that dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/editor/progress_runner.h"

namespace {

QProgressDialog* shown_progress_dialog() {
    auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

// Blocks a worker until the GUI thread lets it go (or 10 s pass, so that a
// failing test cannot hang).
struct Gate {
    std::atomic<bool> open{false};
    void wait() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!open && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

TEST(ProgressRunner, AShortJobReturnsItsResultWithoutADialog) {
    QWidget window;
    int dialogs = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { dialogs += shown_progress_dialog() != nullptr; });
    watch.start(5);
    QThread* worker_thread = nullptr;
    const int value = run_with_progress(&window, "short", [&] {
        worker_thread = QThread::currentThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return 42;
    });
    EXPECT_EQ(value, 42);
    EXPECT_EQ(dialogs, 0);
    EXPECT_NE(worker_thread, QThread::currentThread());  // off the GUI thread
    EXPECT_NE(worker_thread, nullptr);

    bool ran = false;
    run_with_progress(&window, "void", [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(ProgressRunner, ExceptionsReachTheCallerOnTheGuiThread) {
    QWidget window;
    try {
        run_with_progress(&window, "failing", []() -> int { throw std::runtime_error("disk full"); });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disk full");
    }
    EXPECT_THROW(run_with_progress(&window, "failing", [] { throw std::bad_alloc(); }), std::bad_alloc);
}

TEST(ProgressRunner, ALongJobShowsTheStepWhileTimersKeepRunning) {
    QWidget window;
    window.setWindowTitle("Korvel - test");
    Gate gate;
    int ticks_before_dialog = 0, ticks_with_dialog = 0;
    QString label, title;
    bool modal = false, survived_escape = false, survived_close = false;
    QElapsedTimer clock;
    qint64 shown_after = -1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        QProgressDialog* d = shown_progress_dialog();
        if (!d) {
            ++ticks_before_dialog;
            return;
        }
        if (++ticks_with_dialog == 1) {
            shown_after = clock.elapsed();
            label = d->labelText();
            title = d->windowTitle();
            modal = d->windowModality() == Qt::ApplicationModal;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d, &escape);
            survived_escape = d->isVisible();
            d->close();
            survived_close = d->isVisible();
        }
        if (ticks_with_dialog == 3) gate.open = true;
    });
    clock.start();
    tick.start(20);
    const std::string result = run_with_progress(&window, "Построение TIN", [&] {
        gate.wait();
        return std::string("built");
    });
    tick.stop();
    EXPECT_EQ(result, "built");
    EXPECT_GE(ticks_before_dialog, 5);  // the GUI thread ran its timers before the dialog, too
    EXPECT_GE(ticks_with_dialog, 3);
    EXPECT_GE(shown_after, kProgressDialogDelayMs);
    EXPECT_EQ(label, "Построение TIN");
    EXPECT_EQ(title, "Korvel - test");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(survived_escape);
    EXPECT_TRUE(survived_close);
    EXPECT_EQ(shown_progress_dialog(), nullptr);  // gone once the work is done
}

}  // namespace
