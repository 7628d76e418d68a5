/*
 * Tests of the undo and redo stacks of CommandHistory, driven by a command whose whole effect is
 * to add to an int and take it back. The fixture hooks mark_dirty and trace, so a test can compare
 * the number, the stack sizes, the dirty marks and the exact trace lines after a call. Commands
 * are handed over as owning pointers, so a test sets a failure flag before the move.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/command.h"

using korvel::CommandHistory;

namespace {

// A command that adds its step to a shared counter and can be told to fail.
struct Step : korvel::Command {
    int& value;
    int step;
    bool fail_execute = false, fail_undo = false;
    Step(int& v, int s, std::string d = {}) : Command(std::move(d)), value(v), step(s) {}
    void execute() override {
        // Throws before touching value, so a failed call leaves the number as it was.
        if (fail_execute) throw std::runtime_error("boom");
        value += step;
    }
    void undo() override {
        if (fail_undo) throw std::runtime_error("stuck");
        value -= step;
    }
    std::string class_name() const override { return "Step"; }
};

struct HistoryFixture : ::testing::Test {
    CommandHistory h;
    int value = 0;
    int dirty_marks = 0;
    std::vector<std::string> log;
    void SetUp() override {
        h.mark_dirty = [this] { ++dirty_marks; };
        h.trace = [this](const std::string& l) { log.push_back(l); };
    }
    korvel::CommandPtr step(int s, std::string d = {}) { return std::make_unique<Step>(value, s, d); }
};

}  // namespace

TEST_F(HistoryFixture, ExecuteUndoRedoMoveCommandsBetweenStacks) {
    ASSERT_TRUE(h.execute_command(step(2, "add two")));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(dirty_marks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"[EXEC] add two executed", "[STACK] push -> undo=1 redo=0"}));
    EXPECT_TRUE(h.undo_last_action());
    EXPECT_EQ(value, 0);
    EXPECT_EQ(h.redo_stack.size(), 1u);
    EXPECT_EQ(log.back(), "[UNDO] sizes -> undo=0 redo=1");
    EXPECT_TRUE(h.redo_last_action());
    EXPECT_EQ(value, 2);
    EXPECT_EQ(log.back(), "[REDO] sizes -> undo=1 redo=0");
    // One mark each for the execute, the undo and the redo.
    EXPECT_EQ(dirty_marks, 3);
}

TEST_F(HistoryFixture, NewCommandAfterUndoClearsRedo) {
    h.execute_command(step(1));
    h.undo_last_action();
    h.execute_command(step(5));
    EXPECT_FALSE(h.can_redo());
    EXPECT_FALSE(h.redo_last_action());
    EXPECT_EQ(value, 5);
}

TEST_F(HistoryFixture, EmptyStacksDoNothing) {
    EXPECT_FALSE(h.undo_last_action());
    EXPECT_FALSE(h.redo_last_action());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dirty_marks, 0);
}

TEST_F(HistoryFixture, LimitOfFiftyAppliesToAddCommandOnly) {
    for (int i = 0; i < 51; ++i) h.add_command(step(1));
    EXPECT_EQ(h.undo_stack.size(), 50u);
    EXPECT_EQ(dirty_marks, 0);  // recording a performed command leaves the dirty flag
    EXPECT_TRUE(log.empty());
    CommandHistory other;
    int v = 0;
    // This history has no hooks set, so the loop also runs execute_command without mark_dirty and
    // trace. All 51 commands stay, one more than add_command keeps.
    for (int i = 0; i < 51; ++i) other.execute_command(std::make_unique<Step>(v, 1));
    EXPECT_EQ(other.undo_stack.size(), 51u);
}

TEST_F(HistoryFixture, FailingExecuteIsNotRecorded) {
    auto bad = std::make_unique<Step>(value, 1, "bad");
    bad->fail_execute = true;
    EXPECT_FALSE(h.execute_command(std::move(bad)));
    EXPECT_TRUE(h.undo_stack.empty());
    EXPECT_EQ(dirty_marks, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"[EXEC][ERR] bad: boom"}));
}

TEST_F(HistoryFixture, FailingUndoDropsTheCommand) {
    auto c = std::make_unique<Step>(value, 1);
    c->fail_undo = true;
    h.execute_command(std::move(c));
    // The call reports true although undo threw: the command leaves the undo stack without
    // reaching the redo stack, and value stays at 1.
    EXPECT_TRUE(h.undo_last_action());
    EXPECT_FALSE(h.can_undo());
    EXPECT_FALSE(h.can_redo());
    // The error line comes before the sizes line. The command has no description, so its class
    // name is shown.
    EXPECT_EQ(log[log.size() - 2], "[UNDO][ERR] Step: stuck");
    EXPECT_EQ(log.back(), "[UNDO] sizes -> undo=0 redo=0");
}

TEST(Command, NameIsDescriptionOrClassName) {
    int v = 0;
    EXPECT_EQ(Step(v, 1).name(), "Step");
    EXPECT_EQ(Step(v, 1, "Изменить ребро").name(), "Изменить ребро");
    EXPECT_EQ(korvel::Command().name(), "Command");
}
