// The main window's history wrappers: dirty flag per event, the trace log,
// and the last-command fields that survive undo and redo.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/editor/main_window.h"

namespace {

// Checks how the main window wraps the command history, using a command whose only effect is to
// move a shared integer up on execute and down on undo. The integer belongs to the fixture and
// outlives the window, so the commands kept in the window's history can refer to it. Each test
// passes such commands to a fresh window, then looks at the dirty flag, the trace log or the
// last-command fields.
struct Counter : korvel::Command {
    int& value;
    explicit Counter(int& v) : Command("Счётчик"), value(v) {}
    void execute() override { ++value; }
    void undo() override { --value; }
};

struct HistoryWindow : ::testing::Test {
    QTemporaryDir dir;
    QString old_cwd = QDir::currentPath();
    std::unique_ptr<MainWindow> w;
    int value = 0;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());  // the trace log lands in the working directory
        w = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        // The window goes while the temporary folder is still the working directory; the old
        // directory is restored before `dir` is destroyed and removes that folder.
        w.reset();
        QDir::setCurrent(old_cwd);
    }
    // A missing log reads as an empty string, so the checks on its content fail instead of the
    // read.
    QString trace() {
        QFile f(dir.filePath("edgeflip_debug.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

}  // namespace

TEST_F(HistoryWindow, DirtyFlagFollowsExecuteUndoRedoButNotAddCommand) {
    w->project.project_dirty = false;
    w->add_command(std::make_unique<Counter>(value));
    EXPECT_FALSE(w->project.project_dirty);  // a recorded zoom step does not mark the project
    ASSERT_TRUE(w->execute_command(std::make_unique<Counter>(value)));
    EXPECT_TRUE(w->project.project_dirty);
    w->project.project_dirty = false;
    w->undo_last_action();
    EXPECT_TRUE(w->project.project_dirty);
    w->project.project_dirty = false;
    w->redo_last_action();
    EXPECT_TRUE(w->project.project_dirty);
    // add_command leaves the value at 0, execute makes it 1, undo 0 and redo 1. A result of 2
    // would mean that add_command had also run its command.
    EXPECT_EQ(value, 1);
}

TEST_F(HistoryWindow, TraceLogRecordsEveryEvent) {
    w->execute_command(std::make_unique<Counter>(value));
    w->undo_last_action();
    w->redo_last_action();
    QString log = trace();
    EXPECT_TRUE(log.contains("[EXEC] Счётчик executed\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("[STACK] push -> undo=1 redo=0\n"));
    // One command moves between the two stacks: 1/0 after the push, 0/1 after the undo, 1/0 after
    // the redo.
    EXPECT_TRUE(log.contains("[UNDO] sizes -> undo=0 redo=1\n"));
    EXPECT_TRUE(log.contains("[REDO] sizes -> undo=1 redo=0\n"));
}

TEST_F(HistoryWindow, LastCommandSurvivesUndoAndRedo) {
    int calls = 0;
    w->set_last_command(
        "Показать в рамке", [&] { ++calls; }, true);
    w->execute_command(std::make_unique<Counter>(value));
    w->undo_last_action();
    w->redo_last_action();
    ASSERT_TRUE(w->last_command_name.has_value());
    EXPECT_EQ(*w->last_command_name, "Показать в рамке");
    ASSERT_TRUE(static_cast<bool>(w->last_command_function));
    w->last_command_function();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(w->last_command_supports_redo);
    // A null function replaces the earlier one, so no stale callback stays behind under the new
    // name.
    w->set_last_command("Загрузить из txt", nullptr);
    EXPECT_FALSE(static_cast<bool>(w->last_command_function));
}

TEST_F(HistoryWindow, LocalizedCommandNamesFollowTheLanguage) {
    w->language = "English";
    EXPECT_EQ(w->_localize_command_name("Панорамирование"), "pan");
    w->language = "中文";
    EXPECT_EQ(w->_localize_command_name("Изменить ребро"), "修改邊");
    // An empty language falls back to Russian, and the noun is still turned into its verb form.
    w->language = "";
    EXPECT_EQ(w->_localize_command_name("Масштабирование"), "масштабировать");
}
