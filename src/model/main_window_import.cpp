// Point import from text files and DXF drawings.
#include "app/main_window.h"

void MainWindow::load_points_from_txt() {}
void MainWindow::menu_points_load_dxf() {}
