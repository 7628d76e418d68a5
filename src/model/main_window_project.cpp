// Project life cycle: New, Open, Save, Save As, Close.
#include "app/main_window.h"

void MainWindow::new_project() {}
void MainWindow::open_project() {}
bool MainWindow::save_project() { return false; }
void MainWindow::save_project_as() {}
void MainWindow::close_project() {}
