// Menu handlers of the boundaries, the TIN build and the TIN editing.
#include "app/editor/main_window.h"

void MainWindow::menu_surface_create_contour_manual() {}
void MainWindow::menu_surface_create_contour_auto() {}
void MainWindow::menu_surface_delete_contour() {}
void MainWindow::menu_surface_build_tin() {}
void MainWindow::menu_surface_delete_tin() {}
void MainWindow::on_edit_edge_action_triggered() {}
