// Settings, autosave and the project properties dialog of the main window.
#include "app/main_window.h"

void MainWindow::load_settings() {}
void MainWindow::save_settings() {}
void MainWindow::open_settings() {}
void MainWindow::perform_autosave() {}
void MainWindow::project_properties() {}
