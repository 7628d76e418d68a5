#pragma once
// Tables that describe the main window's menus: one row per entry with its
// label in the three languages and the handler it calls.
#include <functional>
#include <vector>

#include "model/language.h"

class MainWindow;
class QAction;
class QMenu;

namespace korvel_shell {

struct MenuRow {
    enum Check { NotCheckable, Checked, Unchecked };
    QAction* MainWindow::*field = nullptr;  // null: no reference kept
    korvel::Text3 label;                    // null `ru`: the row is a separator
    std::function<void(MainWindow&)> handler;
    Check check = NotCheckable;
};

struct MenuTable {
    QMenu* MainWindow::*menu;
    korvel::Text3 title;
    std::vector<MenuRow> rows;
};

// The menus in menu-bar order.
const std::vector<MenuTable>& menu_tables();

}  // namespace korvel_shell
