#pragma once
// Long work off the GUI thread, with a modal dialog that names the step when
// the work lasts longer than half a second, so that the window keeps
// repainting and its timers keep running meanwhile.
//
//   korvel::ProjectFileData data;   // owned by the work until it returns
//   auto result = run_with_progress(this, _tr("Чтение %1", "Reading %1", "正在讀取 %1").arg(name),
//                                   [&] { return korvel::read_project_file(path, data); });
//   korvel::apply_project_file_data(std::move(data), scene, project);   // back on the GUI thread
//
// The work runs on a thread of its own: it must not touch widgets, and it
// must either own what it writes or only read what the GUI thread leaves
// alone until the call returns. The call returns the work's result, or
// rethrows its exception, on the GUI thread. Until the dialog shows, user
// input is held back (and delivered afterwards, as after any short pause);
// once it shows, the modal dialog keeps it from the other windows. Timers,
// repaints and queued calls are processed throughout. The dialog has a busy
// indicator and no cancel button: none of the core calls can be stopped
// half way without losing data.
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

// How long the work may take before the dialog shows (milliseconds).
inline constexpr int kProgressDialogDelayMs = 500;

// Runs `job` on a worker thread and returns when it has finished. `job`
// must not throw.
void run_job_with_progress(QWidget* window, const QString& step, const std::function<void()>& job);

template <class Work>
std::invoke_result_t<Work&> run_with_progress(QWidget* window, const QString& step, Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    std::exception_ptr error;
    if constexpr (std::is_void_v<Result>) {
        run_job_with_progress(window, step, [&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<Result> result;
        run_job_with_progress(window, step, [&] {
            try {
                result.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}
