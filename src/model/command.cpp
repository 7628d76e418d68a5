/*
 * Moves each command between two stacks that own it, with the newest at the back. Recording a new
 * command clears the redo stack, because its entries assume the state before that command. Undo
 * and redo take a command off one stack, run it, and put it on the other if it did not throw.
 */
#include "model/command.h"

#include <exception>
#include <fstream>

namespace korvel {

namespace {
// Rethrows to recover the type, so that one helper serves all the catch blocks.
std::string error_text(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown error";
    }
}
std::string sizes(const CommandHistory& h) {
    return "undo=" + std::to_string(h.undo_stack.size()) + " redo=" + std::to_string(h.redo_stack.size());
}
}  // namespace

bool CommandHistory::execute_command(CommandPtr command) {
    if (!command) return false;
    try {
        command->execute();
    } catch (...) {
        log("[EXEC][ERR] " + command->name() + ": " + error_text(std::current_exception()));
        return false;
    }
    log("[EXEC] " + command->name() + " executed");
    // The name is logged above because `command` is null after this move.
    undo_stack.push_back(std::move(command));
    redo_stack.clear();
    dirty();
    log("[STACK] push -> " + sizes(*this));
    return true;
}

void CommandHistory::add_command(CommandPtr command) {
    if (!command) return;
    undo_stack.push_back(std::move(command));
    redo_stack.clear();
    // The 51st entry pushes out the oldest, which can then no longer be undone.
    if (undo_stack.size() > kAddCommandLimit) undo_stack.erase(undo_stack.begin());
}

bool CommandHistory::undo_last_action() {
    if (undo_stack.empty()) return false;
    CommandPtr command = std::move(undo_stack.back());
    undo_stack.pop_back();
    try {
        command->undo();
        redo_stack.push_back(std::move(command));
        dirty();
    } catch (...) {
        // A command that threw is on neither stack and is destroyed on return; the result is still
        // true.
        log("[UNDO][ERR] " + command->name() + ": " + error_text(std::current_exception()));
    }
    log("[UNDO] sizes -> " + sizes(*this));
    return true;
}

bool CommandHistory::redo_last_action() {
    if (redo_stack.empty()) return false;
    CommandPtr command = std::move(redo_stack.back());
    redo_stack.pop_back();
    try {
        command->execute();
        undo_stack.push_back(std::move(command));
        dirty();
    } catch (...) {
        log("[REDO][ERR] " + command->name() + ": " + error_text(std::current_exception()));
    }
    log("[REDO] sizes -> " + sizes(*this));
    return true;
}

void append_line_to_file(const std::string& path, const std::string& line) {
    try {
        // Binary mode keeps the line end a single '\n' on every platform.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        if (out) out << line << '\n';
    } catch (...) {
    }
}

}  // namespace korvel
