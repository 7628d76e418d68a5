/*
 * Sets up the main window: its title, a DrawingWidget as the central widget, and two callbacks
 * through which the history reaches the window's project and a debug log. The constructor does
 * this work; the methods below are short hooks of the class.
 */
#include "app/main_window.h"

#include <QCloseEvent>

#include "canvas/drawing_widget.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Korvel - Surface creator v.2.0");
    // The history marks the project through this callback and needs no reference to it. The lambda
    // holds the window's pointer, so it must not be called once the window is gone.
    history.mark_dirty = [this] { project.project_dirty = true; };
    history.trace = [](const std::string& line) { korvel::append_line_to_file("edgeflip_debug.log", line); };
    drawing_widget = new DrawingWidget(this, this);
    // QMainWindow takes ownership of its central widget, so drawing_widget is not deleted by hand.
    setCentralWidget(drawing_widget);
}

MainWindow::~MainWindow() = default;

bool MainWindow::check_project_exists() { return project.is_open(); }
QString MainWindow::get_initial_directory() { return {}; }
void MainWindow::update_menu_state() {}
void MainWindow::update_window_title() {}
void MainWindow::update_statusbar_coords(std::optional<double>, std::optional<double>) {}
void MainWindow::show_about_description() {}
void MainWindow::show_about_help() {}
void MainWindow::exit_application() {}
void MainWindow::on_view_changed() {}
void MainWindow::_schedule_reopen_view_menu() {}
void MainWindow::_on_view_menu_about_to_hide() {}
void MainWindow::_reopen_view_menu() {}
void MainWindow::menu_map_zoom_window() {}
void MainWindow::create_menus() {}
void MainWindow::init_toolbar() {}
QAction* MainWindow::add_action(const QString&, const QString&, const QString&) { return nullptr; }
void MainWindow::on_scale_changed(const QString&) {}
void MainWindow::on_height_changed(const QString&) {}
void MainWindow::on_step_changed(const QString&) {}
void MainWindow::cycle_language() {}
void MainWindow::update_ui_language() {}
void MainWindow::_refresh_menu_translations() {}
void MainWindow::toggle_theme() {}
void MainWindow::apply_theme() {}
void MainWindow::update_theme_icon() {}
void MainWindow::closeEvent(QCloseEvent* event) { event->accept(); }
