// The menu bar, built from one table per menu; the same tables give the
// labels when the interface language changes.
#include <QTimer>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "app/editor/main_window_menu_table.h"
#include "app/editor/shortcut_anywhere.h"
#include "canvas/editor/drawing_widget.h"

namespace korvel_shell {

namespace {

using W = MainWindow;

// A row without a label is a separator; a row without a field keeps no
// reference to its action.
const std::vector<MenuTable>& tables() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // create_menus makes the actions from these rows and _refresh_menu_translations walks the same
    // rows for the labels, so a new entry needs only a row here and, if other code must reach it,
    // a member in the window. A row gives the member, the label in Russian, English and Chinese,
    // the handler and the check state; an empty row is a separator. Row order is the order on
    // screen.
    static const std::vector<MenuTable> all = {
        {&W::file_menu,
         {"Файл", "File", "文件"},
         {
             {&W::new_action, {"Новый", "New", "新建"}, &W::new_project},
             {&W::open_action, {"Открыть", "Open", "打開"}, &W::open_project},
             {&W::close_action, {"Закрыть проект", "Close Project", "關閉項目"}, &W::close_project},
             {},
             {&W::save_action, {"Сохранить", "Save", "保存"}, [](W& w) { w.save_project(); }},
             {&W::save_as_action, {"Сохранить как", "Save As", "另存為"}, &W::save_project_as},
             {},
             {&W::save_dxf_action, {"Сохранить DXF", "Save DXF", "保存 DXF"}, &W::menu_file_save_dxf},
             {&W::export_action, {"Сохранить PDF", "Save PDF", "保存 PDF"}, &W::menu_file_export},
             {&W::print_plan_action,
              {"Печать плана в масштабе…", "Print plan to scale…", "按比例打印平面圖…"},
              &W::menu_file_print_plan},
             {},
             {&W::properties_action, {"Свойства проекта", "Project properties", "項目屬性"}, &W::project_properties},
             {&W::settings_action, {"Настройки", "Settings", "設置"}, &W::open_settings},
             {},
             {&W::exit_action, {"Выход", "Exit", "退出"}, &W::exit_application},
         }},
        {&W::points_menu,
         {"Точки", "Points", "點"},
         {
             {&W::load_txt_action, {"Загрузить из txt", "Import from txt", "從 txt 導入"}, &W::load_points_from_txt},
             {&W::load_dxf_action, {"Загрузить из dxf", "Import from dxf", "從 dxf 導入"}, &W::menu_points_load_dxf},
             {},
             {&W::create_point_action,
              {"Создать новую точку", "Create new point", "創建新點"},
              &W::menu_points_create_new},
             {&W::delete_point_action, {"Удалить точку", "Delete point", "刪除點"}, &W::menu_points_delete},
             {&W::edit_height_action, {"Изменить высоту", "Edit height", "修改高程"}, &W::menu_points_edit_height},
             {nullptr, {"Удалить в контуре", "Delete in contour", "在框內刪除"}, &W::menu_points_delete_in_contour},
             {nullptr,
              {"Импорт с выбором столбцов…", "Import with column order…", "按列順序導入…"},
              &W::menu_points_import_columns},
         }},
        {&W::surface_menu,
         {"Поверхность", "Surface", "表面"},
         {
             {&W::create_structural_action,
              {"Создать структурную линию", "Create structural line", "創建結構線"},
              &W::menu_surface_create_structural_line},
             {&W::delete_structural_action,
              {"Удалить структурную линию", "Delete structural line", "刪除結構線"},
              &W::menu_surface_delete_structural_line},
             {},
             {&W::create_contour_manual_action,
              {"Создать контур поверхности вручную", "Create boundary manually", "手動創建邊界"},
              &W::menu_surface_create_contour_manual},
             {&W::create_contour_auto_action,
              {"Создать контур поверхности автоматически", "Create boundary automatically", "自動創建邊界"},
              &W::menu_surface_create_contour_auto},
             {&W::delete_contour_action,
              {"Удалить контур", "Delete boundary", "刪除邊界"},
              &W::menu_surface_delete_contour},
             {},
             {&W::build_tin_action,
              {"Построить/Перестроить TIN-поверхность", "Build/Rebuild TIN surface", "構建/重建 TIN 表面"},
              &W::menu_surface_build_tin},
             {&W::delete_tin_action, {"Удалить TIN", "Delete TIN", "刪除 TIN"}, &W::menu_surface_delete_tin},
             {},
             {&W::edit_edge_action, {"Изменить ребро", "Edit edge", "編輯邊"}, &W::on_edit_edge_action_triggered},
             {},
             {&W::volume_action,
              {"Объём относительно уровня…", "Volume against a level…", "相對於標高的體積…"},
              &W::menu_surface_volume},
         }},
        {&W::symbols_menu,
         {"Условные знаки", "Symbols", "符號"},
         {
             {&W::forest_action, {"Лес", "Forest", "森林"}, &W::menu_symbols_forest},
             {&W::grass_action, {"Трава", "Grass", "草地"}, &W::menu_symbols_grass},
             {&W::bushes_action, {"Кусты", "Bushes", "灌木"}, &W::menu_symbols_bushes},
             {&W::lawn_action, {"Газон", "Lawn", "草坪"}, &W::menu_symbols_lawn},
             {},
             {&W::cliff_action, {"Обрыв", "Cliff", "懸崖"}, &W::menu_symbols_cliff},
             {&W::rock_action, {"Скала", "Rock", "岩石"}, &W::menu_symbols_rock},
             {&W::slope_unfort_action,
              {"Откос неукрепленный", "Unfortified slope", "未加固坡"},
              &W::menu_symbols_slope_unfortified},
             {&W::slope_fort_action,
              {"Откос укрепленный", "Fortified slope", "已加固坡"},
              &W::menu_symbols_slope_fortified},
             {},
             {&W::stones_action, {"Камни", "Stones", "石頭"}, &W::menu_symbols_stones},
             {},
             {&W::delete_symbol_action,
              {"Удалить условный знак", "Delete symbol", "刪除符號"},
              &W::menu_symbols_delete_symbol},
         }},
        // The Map menu's actions reach the canvas once it exists.
        {&W::map_menu,
         {"Карта", "Map", "地圖"},
         {
             {&W::zoom_in_action, {"Увеличить вид", "Zoom in", "放大"}, nullptr},
             {&W::zoom_out_action, {"Уменьшить вид", "Zoom out", "縮小"}, nullptr},
             {&W::zoom_window_action, {"Показать в рамке", "Zoom window", "框選縮放"}, nullptr},
             {&W::fit_view_action_menu, {"Показать всё", "Fit view", "適配視圖"}, nullptr},
         }},
        {&W::view_menu,
         {"Вид", "View", "視圖"},
         {
             {&W::action_points, {"Точки", "Points", "點"}, nullptr, MenuRow::Checked},
             {&W::action_point_name, {"Имя точки", "Point name", "點名"}, nullptr, MenuRow::Checked},
             {&W::action_point_height, {"Высотные отметки", "Elevations", "高程"}, nullptr, MenuRow::Unchecked},
             {&W::action_point_desc, {"Описание точки", "Point description", "點描述"}, nullptr, MenuRow::Unchecked},
             {&W::action_structure_lines,
              {"Структурные линии", "Structural lines", "結構線"},
              nullptr,
              MenuRow::Checked},
             {&W::action_surface_contours, {"Контуры поверхности", "Boundary", "邊界"}, nullptr, MenuRow::Checked},
             {&W::action_tin_surface, {"TIN-поверхность", "TIN surface", "TIN 表面"}, nullptr, MenuRow::Checked},
             {&W::action_contours, {"Горизонтали", "Contours", "等高線"}, nullptr, MenuRow::Checked},
             {&W::action_contour_labels,
              {"Подписи горизонталей", "Contour labels", "等高線標註"},
              nullptr,
              MenuRow::Checked},
             {&W::action_symbols, {"Условные знаки", "Symbols", "符號"}, nullptr, MenuRow::Checked},
             {&W::action_grid, {"Сетка", "Grid", "網格"}, nullptr, MenuRow::Checked},
         }},
        {&W::about_menu,
         {"О программе", "About", "關於"},
         {
             {&W::about_desc_action, {"Описание", "Description", "說明"}, &W::show_about_description},
             {&W::about_help_action, {"Справка", "Help", "幫助"}, &W::show_about_help},
         }},
    };
    return all;
}

// Kept apart from the table because a row has no place for a tip. It is used when the menus are
// created and again at each refresh of the labels.
const korvel::Text3 kEditEdgeTip = {"Изменить диагональ между двумя смежными треугольниками (Ctrl+E)",
                                    "Change diagonal between two adjacent triangles (Ctrl+E)",
                                    "在相鄰三角形之間更改對角線 (Ctrl+E)"};

}  // namespace

const std::vector<MenuTable>& menu_tables() { return tables(); }

}  // namespace korvel_shell

using korvel_shell::MenuRow;
using korvel_shell::MenuTable;

// Expects menu_bar to be set and is meant to run once: a second run would add every menu again and
// point the members at the new copies. The canvas need not exist yet, as nothing here uses it
// directly.
void MainWindow::create_menus() {
    for (const MenuTable& table : korvel_shell::menu_tables()) {
        // Titles and labels start in Russian; the Surface menu is in the
        // current language from the start. Both follow the language below.
        const bool localised = table.menu == &MainWindow::surface_menu;
        // Captures by reference, which is fine because it is used only within this pass of the
        // loop, while `localised` and the table are alive.
        auto first_text = [&](const korvel::Text3& l) {
            return localised ? in_language(*this, l) : QString::fromUtf8(l.ru);
        };
        QMenu* menu = menu_bar->addMenu(first_text(table.title));
        // The table holds pointers to members, so this line fills file_menu, points_menu and the
        // others in turn. The code after the loop relies on view_menu and surface_menu being set
        // this way.
        this->*table.menu = menu;
        for (const MenuRow& row : table.rows) {
            // An empty row leaves `ru` null, and that alone marks the separator; its other fields
            // are not looked at.
            if (!row.label.ru) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(first_text(row.label));
            // The menu owns the action, and the member is just a way to reach it. Two rows of the
            // Points menu have no member, and the refresh has to find them by their text.
            if (row.field) this->*row.field = action;
            if (row.check != MenuRow::NotCheckable) {
                action->setCheckable(true);
                // Set before the signals are connected. Checking an entry emits toggled, so with
                // the connections already made, each initially checked entry would ask for the
                // View menu to be reopened at startup.
                action->setChecked(row.check == MenuRow::Checked);
                // A click on a checkable action emits toggled first and triggered second. The
                // reopen flag is therefore already set when on_view_changed runs and can act on
                // it. A change of state from code emits toggled alone and does not reach
                // on_view_changed.
                connect(action, &QAction::triggered, this, &MainWindow::on_view_changed);
                connect(action, &QAction::toggled, this, &MainWindow::_schedule_reopen_view_menu);
            }
            // The Map and View rows have no handler. The constructor connects the Map actions once
            // the canvas exists, and the View entries work through the two connections above.
            // Calling an empty handler would throw, hence the test.
            if (row.handler) {
                auto handler = row.handler;
                // The lambda keeps its own copy of the handler. A handler given as a member
                // function is called on this window, as one given as a lambda is.
                connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
            }
        }
    }
    connect(view_menu, &QMenu::aboutToHide, this, &MainWindow::_on_view_menu_about_to_hide);
    // The volume needs a TIN; the entry follows the scene whenever the menu opens.
    volume_action->setEnabled(false);
    // Checked at each opening, so commands that build or delete the TIN need not update the entry
    // themselves. With no triangles it is greyed out.
    connect(surface_menu, &QMenu::aboutToShow, this,
            [this] { volume_action->setEnabled(!scene.tin_triangles.empty()); });

    // The shortcut belongs to the action itself, so the key and the menu entry run the same
    // handler.
    edit_edge_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    edit_edge_action->setStatusTip(in_language(*this, korvel_shell::kEditEdgeTip));
    addAction(edit_edge_action);  // the shortcut works while the menu is closed
    new korvel_shell::ShortcutAnywhere(this, edit_edge_action);  // and while a text field has the focus
}

// Changes texts only: the actions, their check marks and their connections stay as create_menus
// made them. It can therefore run any number of times, as it does at startup and after each change
// of language.
void MainWindow::_refresh_menu_translations() {
    for (const MenuTable& table : korvel_shell::menu_tables()) {
        QMenu* menu = this->*table.menu;
        // The member is null until create_menus has run; such a menu is passed over.
        if (!menu) continue;
        menu->setTitle(in_language(*this, table.title));
        for (const MenuRow& row : table.rows) {
            if (!row.label.ru) continue;
            QAction* action = nullptr;
            if (row.field) {
                action = this->*row.field;
            } else {
                // No reference kept: the entry is found by its current text.
                const QStringList known = {QString::fromUtf8(row.label.ru), QString::fromUtf8(row.label.en),
                                           QString::fromUtf8(row.label.zh)};
                // The entry may stand in any of the three languages, so all three texts are
                // compared: after a switch from English to Chinese it still reads "Delete in
                // contour" here. Its labels must be unique within the menu, since the last match
                // would be taken.
                for (QAction* candidate : menu->actions())
                    if (!candidate->isSeparator() && known.contains(candidate->text())) action = candidate;
            }
            if (action) action->setText(in_language(*this, row.label));
        }
    }
    // The tip is not part of the table, so the loop above does not reach it.
    if (edit_edge_action) edit_edge_action->setStatusTip(in_language(*this, korvel_shell::kEditEdgeTip));
}

// ---- View toggles ----------------------------------------------------------

void MainWindow::on_view_changed() {
    // The repaint comes first and does not depend on the flag, so the canvas is refreshed whether
    // or not the menu opens again.
    if (drawing_widget) drawing_widget->refresh_view();
    if (_reopen_view_menu_flag) {
        // Whichever of this method and _on_view_menu_about_to_hide finds the flag set clears it,
        // so one toggle leads to one reopening and not two.
        _reopen_view_menu_flag = false;
        // A zero delay runs the call from the event loop, after the handling of the current click
        // has finished. With the window as receiver, it is dropped if the window is gone by then.
        QTimer::singleShot(0, this, &MainWindow::_reopen_view_menu);
    }
}

// Only notes the wish. Opening the menu from here would come in the middle of the click that is
// still being handled.
void MainWindow::_schedule_reopen_view_menu() { _reopen_view_menu_flag = true; }

// Without a pending toggle the menu closes normally, for instance on Escape or a click elsewhere.
// This way a series of View entries can be switched without opening the menu again by hand.
void MainWindow::_on_view_menu_about_to_hide() {
    if (!_reopen_view_menu_flag) return;
    _reopen_view_menu_flag = false;
    // A menu that is still hiding ignores popup(); it opens again once it
    // has hidden.
    QTimer::singleShot(0, this, &MainWindow::_reopen_view_menu);
}

void MainWindow::_reopen_view_menu() {
    // Runs later from a timer, so it tests both pointers again before using them.
    if (!view_menu || !menu_bar) return;
    // The rectangle is in the menu bar's coordinates, while popup() expects screen coordinates. A
    // title at x 300, y 0 with height 22 has its bottom left at (300, 21), as QRect counts the
    // last row inside; with the bar at (0, 30) on the screen, the menu opens at (300, 51), right
    // under its title.
    const QRect entry = menu_bar->actionGeometry(view_menu->menuAction());
    view_menu->popup(menu_bar->mapToGlobal(entry.bottomLeft()));
}
