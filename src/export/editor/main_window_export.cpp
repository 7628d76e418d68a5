// Menu handlers of the exports. The writers are not built yet.
#include "app/editor/main_window.h"

void MainWindow::menu_file_save_dxf() {}
void MainWindow::menu_file_export() {}
