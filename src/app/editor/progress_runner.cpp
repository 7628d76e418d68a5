#include "app/editor/progress_runner.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

// A busy indicator with the step's name that the user cannot close: the
// work it waits for cannot be stopped safely.
class StepDialog : public QProgressDialog {
public:
    StepDialog(QWidget* parent, const QString& step) : QProgressDialog(step, QString(), 0, 0, parent) {
        setWindowModality(Qt::ApplicationModal);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
        setMinimumWidth(360);
        if (parent) setWindowTitle(parent->window()->windowTitle());
    }
    void reject() override {}  // Escape

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

void run_job_with_progress(QWidget* window, const QString& step, const std::function<void()>& job) {
    std::unique_ptr<QThread> worker(QThread::create(job));
    QEventLoop loop;
    // Emitted on the worker: the quit reaches the loop as a queued call, so
    // it is never lost between a check and exec().
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer delay;
    delay.setSingleShot(true);
    delay.setTimerType(Qt::PreciseTimer);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    worker->start();
    delay.start(kProgressDialogDelayMs);
    if (!worker->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!worker->isFinished()) {
        StepDialog dialog(window, step);
        dialog.show();
        loop.exec();
    }
    worker->wait();
}
