// Menu handlers of point editing and of the surface menu. The interaction
// modes behind them are not built yet; the entries are in place and do nothing.
#include "app/editor/main_window.h"

void MainWindow::menu_points_create_new() {}
void MainWindow::menu_points_delete() {}
void MainWindow::menu_points_edit_height() {}
void MainWindow::menu_points_delete_in_contour() {}
void MainWindow::menu_surface_create_structural_line() {}
void MainWindow::menu_surface_delete_structural_line() {}
void MainWindow::menu_surface_create_contour_manual() {}
void MainWindow::menu_surface_create_contour_auto() {}
void MainWindow::menu_surface_delete_contour() {}
void MainWindow::menu_surface_build_tin() {}
void MainWindow::menu_surface_delete_tin() {}
void MainWindow::on_edit_edge_action_triggered() {}
