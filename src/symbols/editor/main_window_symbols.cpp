// Menu handlers of the Symbols menu.
#include "app/editor/main_window.h"

void MainWindow::menu_symbols_forest() {}
void MainWindow::menu_symbols_grass() {}
void MainWindow::menu_symbols_bushes() {}
void MainWindow::menu_symbols_lawn() {}
void MainWindow::menu_symbols_cliff() {}
void MainWindow::menu_symbols_rock() {}
void MainWindow::menu_symbols_slope_unfortified() {}
void MainWindow::menu_symbols_slope_fortified() {}
void MainWindow::menu_symbols_stones() {}
void MainWindow::menu_symbols_delete_symbol() {}
