#pragma once
// Tables that describe the main window's menus: one row per entry with its
// label in the three languages and the handler it calls.
#include <functional>
#include <vector>

class MainWindow;
class QAction;
class QMenu;

namespace korvel_shell {

struct MenuLabel {
    const char* ru = nullptr;  // null: the row is a separator
    const char* en = nullptr;
    const char* zh = nullptr;
};

struct MenuRow {
    enum Check { NotCheckable, Checked, Unchecked };
    QAction* MainWindow::*field = nullptr;  // null: no reference kept
    MenuLabel label;
    std::function<void(MainWindow&)> handler;
    Check check = NotCheckable;
};

struct MenuTable {
    QMenu* MainWindow::*menu;
    MenuLabel title;
    std::vector<MenuRow> rows;
};

// The menus in menu-bar order.
const std::vector<MenuTable>& menu_tables();

}  // namespace korvel_shell
