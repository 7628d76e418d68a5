#pragma once
// Fixtures of the widget benchmarks live until the process ends: their
// widgets must not outlive the QApplication that main() owns, so they are
// never destroyed, and their scratch folders are removed at exit instead.
//
//   struct Plan { QTemporaryDir dir; /* widgets */ };
//   Plan& plan() { return korvel_bench::lasting<Plan>(); }
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

namespace korvel_bench {

inline QStringList& folders_removed_at_exit() {
    static QStringList* folders = [] {
        auto* made = new QStringList;
        std::atexit([] {
            for (const QString& f : folders_removed_at_exit()) QDir(f).removeRecursively();
        });
        return made;
    }();
    return *folders;
}

// The one `T` of the process, made on first use; its `dir` is removed at exit.
template <class T>
T& lasting() {
    static T* made = [] {
        auto* t = new T;
        t->dir.setAutoRemove(false);
        folders_removed_at_exit().append(t->dir.path());
        return t;
    }();
    return *made;
}

}  // namespace korvel_bench
