// Menu handlers of the Points menu's editing entries.
#include "app/editor/main_window.h"

void MainWindow::menu_points_create_new() {}
void MainWindow::menu_points_delete() {}
void MainWindow::menu_points_edit_height() {}
void MainWindow::menu_points_delete_in_contour() {}
