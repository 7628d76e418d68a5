#pragma once
// Undoable edits. A command holds what it needs to revert (the records it
// removed, snapshots, indices), so redo brings back the very same objects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvel {

class Command {
public:
    explicit Command(std::string description = {}) : description(std::move(description)) {}
    virtual ~Command() = default;

    std::string description;

    // The description when it is non-empty, else the command kind's class name.
    std::string name() const { return description.empty() ? class_name() : description; }

    // Performs the change; redo calls it again after an undo().
    virtual void execute() {}
    // Reverts the change made by the last execute().
    virtual void undo() {}

protected:
    virtual std::string class_name() const { return "Command"; }
};

using CommandPtr = std::unique_ptr<Command>;

// Undo and redo stacks with the recording rules of the editor. The owner
// supplies hooks for the dirty flag and the trace log; neither stack is
// touched by anything else.
class CommandHistory {
public:
    static constexpr size_t kAddCommandLimit = 50;

    std::vector<CommandPtr> undo_stack;
    std::vector<CommandPtr> redo_stack;

    std::function<void()> mark_dirty;               // sets project_dirty
    std::function<void(const std::string&)> trace;  // one line of the trace log

    // Runs a new command and records it; false (and nothing recorded) when
    // execute() throws.
    bool execute_command(CommandPtr command);
    // Records a command whose effect is already applied; keeps at most 50.
    void add_command(CommandPtr command);
    // Both return false when their stack was empty (nothing happened at all).
    bool undo_last_action();
    bool redo_last_action();

    bool can_undo() const { return !undo_stack.empty(); }
    bool can_redo() const { return !redo_stack.empty(); }
    void clear() {
        undo_stack.clear();
        redo_stack.clear();
    }

private:
    void log(const std::string& line) const {
        if (trace) trace(line);
    }
    void dirty() const {
        if (mark_dirty) mark_dirty();
    }
};

// Appends one UTF-8 line to a text file; failures are ignored.
void append_line_to_file(const std::string& path, const std::string& line);

}  // namespace korvel
