// Menu handlers of the structural lines.
#include "app/editor/main_window.h"

void MainWindow::menu_surface_create_structural_line() {}
void MainWindow::menu_surface_delete_structural_line() {}
