// Command history of the main window: the recording rules live in
// korvel::CommandHistory; this file adds the menus, the repaint and the
// last-command fields that the canvas context menu offers to repeat.
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

bool MainWindow::execute_command(korvel::CommandPtr command) { return history.execute_command(std::move(command)); }

void MainWindow::add_command(korvel::CommandPtr command) {
    history.add_command(std::move(command));
    update_menu_state();
}

void MainWindow::undo_last_action() {
    if (!history.undo_last_action()) return;
    update_menu_state();
    if (drawing_widget) drawing_widget->refresh_view();
}

void MainWindow::redo_last_action() {
    if (!history.redo_last_action()) return;
    update_menu_state();
    if (drawing_widget) drawing_widget->refresh_view();
}

void MainWindow::set_last_command(const QString& command_name, std::function<void()> command_function,
                                  bool supports_redo) {
    last_command_name = command_name;
    last_command_function = command_function ? std::move(command_function) : std::function<void()>{};
    last_command_supports_redo = supports_redo;
}

QString MainWindow::_localize_command_name(const QString& name) const {
    return QString::fromStdString(korvel::localize_command_name(name.toStdString(), current_language()));
}
