// The menu bar: titles and entries in order in each language, the File
// menu's enabled state, the Edit-edge shortcut and the View toggles.
#include <QKeySequence>
#include <QTest>
#include <QWidgetAction>

#include "canvas/editor/drawing_widget.h"
#include "shell_fixture.h"

using shell_test::ShellWindow;

namespace {

// Holds the expected menu bar in three languages and compares the real one with it as text, then
// checks the state and behaviour behind the entries. A language is an index, 0 Russian, 1 English,
// 2 Chinese, shared by the table, the settings names and the order in which cycle_language steps.
// menu_text and expected_text write the same line format, so a mismatch prints as readable menus.
// The later tests work on the window's action fields directly: enabled states, the Edit-edge
// shortcut, and the View toggles with the flag that brings their menu back.
struct L3 {
    const char* ru;
    const char* en;
    const char* zh;
};
// A null Russian text marks a separator; expected_text tests only that field and writes "-" for
// it.
const L3 SEP{nullptr, nullptr, nullptr};

struct ExpectedMenu {
    L3 title;
    std::vector<L3> entries;
};

// The order is that of the screen, menus from left to right and entries from top to bottom. Whole
// lists are compared, so a missing, extra or moved entry or separator fails the tests, and a new
// menu entry needs its row here in all three languages.
const std::vector<ExpectedMenu> kMenus = {
    {{"Файл", "File", "文件"},
     {{"Новый", "New", "新建"},
      {"Открыть", "Open", "打開"},
      {"Закрыть проект", "Close Project", "關閉項目"},
      SEP,
      {"Сохранить", "Save", "保存"},
      {"Сохранить как", "Save As", "另存為"},
      SEP,
      {"Сохранить DXF", "Save DXF", "保存 DXF"},
      {"Сохранить PDF", "Save PDF", "保存 PDF"},
      {"Печать плана в масштабе…", "Print plan to scale…", "按比例打印平面圖…"},
      SEP,
      {"Свойства проекта", "Project properties", "項目屬性"},
      {"Настройки", "Settings", "設置"},
      SEP,
      {"Выход", "Exit", "退出"}}},
    {{"Точки", "Points", "點"},
     {{"Загрузить из txt", "Import from txt", "從 txt 導入"},
      {"Загрузить из dxf", "Import from dxf", "從 dxf 導入"},
      SEP,
      {"Создать новую точку", "Create new point", "創建新點"},
      {"Удалить точку", "Delete point", "刪除點"},
      {"Изменить высоту", "Edit height", "修改高程"},
      {"Удалить в контуре", "Delete in contour", "在框內刪除"},
      {"Импорт с выбором столбцов…", "Import with column order…", "按列順序導入…"}}},
    {{"Поверхность", "Surface", "表面"},
     {{"Создать структурную линию", "Create structural line", "創建結構線"},
      {"Удалить структурную линию", "Delete structural line", "刪除結構線"},
      SEP,
      {"Создать контур поверхности вручную", "Create boundary manually", "手動創建邊界"},
      {"Создать контур поверхности автоматически", "Create boundary automatically", "自動創建邊界"},
      {"Удалить контур", "Delete boundary", "刪除邊界"},
      SEP,
      {"Построить/Перестроить TIN-поверхность", "Build/Rebuild TIN surface", "構建/重建 TIN 表面"},
      {"Удалить TIN", "Delete TIN", "刪除 TIN"},
      SEP,
      {"Изменить ребро", "Edit edge", "編輯邊"},
      SEP,
      {"Объём относительно уровня…", "Volume against a level…", "相對於標高的體積…"}}},
    {{"Условные знаки", "Symbols", "符號"},
     {{"Лес", "Forest", "森林"},
      {"Трава", "Grass", "草地"},
      {"Кусты", "Bushes", "灌木"},
      {"Газон", "Lawn", "草坪"},
      SEP,
      {"Обрыв", "Cliff", "懸崖"},
      {"Скала", "Rock", "岩石"},
      {"Откос неукрепленный", "Unfortified slope", "未加固坡"},
      {"Откос укрепленный", "Fortified slope", "已加固坡"},
      SEP,
      {"Камни", "Stones", "石頭"},
      SEP,
      {"Удалить условный знак", "Delete symbol", "刪除符號"}}},
    {{"Карта", "Map", "地圖"},
     {{"Увеличить вид", "Zoom in", "放大"},
      {"Уменьшить вид", "Zoom out", "縮小"},
      {"Показать в рамке", "Zoom window", "框選縮放"},
      {"Показать всё", "Fit view", "適配視圖"}}},
    {{"Вид", "View", "視圖"},
     {{"Точки", "Points", "點"},
      {"Имя точки", "Point name", "點名"},
      {"Высотные отметки", "Elevations", "高程"},
      {"Описание точки", "Point description", "點描述"},
      {"Структурные линии", "Structural lines", "結構線"},
      {"Контуры поверхности", "Boundary", "邊界"},
      {"TIN-поверхность", "TIN surface", "TIN 表面"},
      {"Горизонтали", "Contours", "等高線"},
      {"Подписи горизонталей", "Contour labels", "等高線標註"},
      {"Условные знаки", "Symbols", "符號"},
      {"Сетка", "Grid", "網格"}}},
    {{"О программе", "About", "關於"}, {{"Описание", "Description", "說明"}, {"Справка", "Help", "幫助"}}},
};

// Any index other than 0 and 1 gives Chinese, so callers have to keep within 0 to 2.
const char* pick(const L3& l, int lang) { return lang == 0 ? l.ru : (lang == 1 ? l.en : l.zh); }

// The menu bar as text: one line per menu, "title: a | b | - | c".
QStringList menu_text(MainWindow& w) {
    QStringList lines;
    for (QAction* top : w.menu_bar->actions()) {
        QStringList entries;
        // Relies on each top-level action of the bar having a submenu; a plain action there would
        // have a null menu().
        for (QAction* a : top->menu()->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        lines << top->text() + ": " + entries.join(" | ");
    }
    return lines;
}

// Writes the table in the format of menu_text. For index 1 the last menu becomes "About:
// Description | Help".
QStringList expected_text(int lang) {
    QStringList lines;
    for (const ExpectedMenu& m : kMenus) {
        QStringList entries;
        for (const L3& e : m.entries) entries << (e.ru ? QString::fromUtf8(pick(e, lang)) : QStringLiteral("-"));
        lines << QString::fromUtf8(pick(m.title, lang)) + ": " + entries.join(" | ");
    }
    return lines;
}

// The names under which the settings store the language, in the order of the indexes used by pick.
const char* const kLanguages[] = {"Русский", "English", "中國人"};

}  // namespace

TEST_F(ShellWindow, MenusAtStartFollowTheSettingsLanguage) {
    for (int lang = 0; lang < 3; ++lang) {
        // The settings have to be written before the window is made, since this test is about the
        // language a window starts with. The window is dropped at the end of each pass, so none is
        // alive while the settings for the next one are written.
        write_settings(false, kLanguages[lang]);
        make_window();
        EXPECT_EQ(menu_text(*w), expected_text(lang)) << kLanguages[lang];
        w.reset();
    }
}

TEST_F(ShellWindow, MenusFollowEveryLanguageChange) {
    make_window();
    EXPECT_EQ(menu_text(*w), expected_text(0));
    // Four presses go once round the cycle and one step further: English, Chinese, Russian, then
    // English again, as 4 % 3 is 1. This covers the wrap back to the start.
    for (int press = 1; press <= 4; ++press) {
        w->cycle_language();
        EXPECT_EQ(menu_text(*w), expected_text(press % 3)) << "press " << press;
    }
}

// Ties each action field to the entry it stands for. Two fields swapped by mistake would leave the
// menu text correct, and only this test would notice, while other tests would be triggering the
// wrong command.
TEST_F(ShellWindow, MenuFieldsNameTheirEntries) {
    make_window();
    // The texts are those of a window in its starting language, Russian. A few entries have no row
    // here, such as "Удалить в контуре", which a later test finds by its position.
    const std::vector<std::pair<QAction*, const char*>> named = {
        {w->new_action, "Новый"},
        {w->open_action, "Открыть"},
        {w->close_action, "Закрыть проект"},
        {w->save_action, "Сохранить"},
        {w->save_as_action, "Сохранить как"},
        {w->save_dxf_action, "Сохранить DXF"},
        {w->export_action, "Сохранить PDF"},
        {w->print_plan_action, "Печать плана в масштабе…"},
        {w->properties_action, "Свойства проекта"},
        {w->settings_action, "Настройки"},
        {w->exit_action, "Выход"},
        {w->load_txt_action, "Загрузить из txt"},
        {w->load_dxf_action, "Загрузить из dxf"},
        {w->create_point_action, "Создать новую точку"},
        {w->delete_point_action, "Удалить точку"},
        {w->edit_height_action, "Изменить высоту"},
        {w->create_structural_action, "Создать структурную линию"},
        {w->delete_structural_action, "Удалить структурную линию"},
        {w->create_contour_manual_action, "Создать контур поверхности вручную"},
        {w->create_contour_auto_action, "Создать контур поверхности автоматически"},
        {w->delete_contour_action, "Удалить контур"},
        {w->build_tin_action, "Построить/Перестроить TIN-поверхность"},
        {w->delete_tin_action, "Удалить TIN"},
        {w->edit_edge_action, "Изменить ребро"},
        {w->forest_action, "Лес"},
        {w->grass_action, "Трава"},
        {w->bushes_action, "Кусты"},
        {w->lawn_action, "Газон"},
        {w->cliff_action, "Обрыв"},
        {w->rock_action, "Скала"},
        {w->slope_unfort_action, "Откос неукрепленный"},
        {w->slope_fort_action, "Откос укрепленный"},
        {w->stones_action, "Камни"},
        {w->delete_symbol_action, "Удалить условный знак"},
        {w->zoom_in_action, "Увеличить вид"},
        {w->zoom_out_action, "Уменьшить вид"},
        {w->zoom_window_action, "Показать в рамке"},
        {w->fit_view_action_menu, "Показать всё"},
        {w->action_points, "Точки"},
        {w->action_point_name, "Имя точки"},
        {w->action_point_height, "Высотные отметки"},
        {w->action_point_desc, "Описание точки"},
        {w->action_structure_lines, "Структурные линии"},
        {w->action_surface_contours, "Контуры поверхности"},
        {w->action_tin_surface, "TIN-поверхность"},
        {w->action_contours, "Горизонтали"},
        {w->action_contour_labels, "Подписи горизонталей"},
        {w->action_symbols, "Условные знаки"},
        {w->action_grid, "Сетка"},
        {w->about_desc_action, "Описание"},
        {w->about_help_action, "Справка"}};
    for (const auto& [action, text] : named) {
        // Stops at a null field before the next line reads through it.
        ASSERT_NE(action, nullptr) << text;
        EXPECT_EQ(action->text(), QString::fromUtf8(text));
    }
    const std::vector<std::pair<QMenu*, const char*>> menus = {
        {w->file_menu, "Файл"},           {w->points_menu, "Точки"},
        {w->surface_menu, "Поверхность"}, {w->symbols_menu, "Условные знаки"},
        {w->map_menu, "Карта"},           {w->view_menu, "Вид"},
        {w->about_menu, "О программе"}};
    for (const auto& [menu, title] : menus) {
        ASSERT_NE(menu, nullptr) << title;
        EXPECT_EQ(menu->title(), QString::fromUtf8(title));
    }
}

// The cases spell out one rule. A project counts as open when it has a folder and a name that is
// neither empty nor "Новый проект"; the English and Chinese counterparts of that name count as
// real names. Save As needs an open project or at least one point, so "Новый проект" with a folder
// and points can be saved under a new name but not saved or closed.
TEST_F(ShellWindow, FileMenuEnabledState) {
    struct Case {
        const char* name;
        bool folder;
        bool points;
        bool open;     // Close, Save, Save DXF, Save PDF, Print plan to scale
        bool save_as;  // Save As
    } cases[] = {
        {"Новый проект", false, false, false, false},
        {"Новый проект", true, false, false, false},
        {"Новый проект", true, true, false, true},
        {"New project", true, false, true, true},
        {"新項目", true, false, true, true},
        {"Site", false, false, false, false},
        {"", true, false, false, false},
        {"Site", false, true, false, true},
        {"Site", true, true, true, true},
    };
    make_window();
    for (const Case& c : cases) {
        // One window serves all the cases, so name, folder and points are each set again on every
        // pass; anything left over from the previous case would change the result.
        w->project.project_name = c.name;
        w->project.project_folder = c.folder ? dir.path().toStdString() : std::string();
        w->scene.points.clear();
        if (c.points) w->scene.points.push_back(korvel::make_point("1", 10, 20, 30));
        // The fields above are plain data, and the actions follow them only through this call.
        w->update_menu_state();
        const std::string label = std::string(c.name) + (c.folder ? " +folder" : "") + (c.points ? " +points" : "");
        for (QAction* a :
             {w->close_action, w->save_action, w->save_dxf_action, w->export_action, w->print_plan_action})
            EXPECT_EQ(a->isEnabled(), c.open) << label << " " << a->text().toStdString();
        EXPECT_EQ(w->save_as_action->isEnabled(), c.save_as) << label;
        // These do not depend on a project and stay enabled in every case.
        for (QAction* a : {w->new_action, w->open_action, w->properties_action, w->settings_action, w->exit_action})
            EXPECT_TRUE(a->isEnabled()) << label;
    }
}

// Code that changes the project or the scene has to call update_menu_state itself. The test shows
// both directions: an action stays disabled after the data allow it, and stays enabled after they
// no longer do.
TEST_F(ShellWindow, StateIsOnlyRecomputedWhenAsked) {
    make_window();
    open_project();
    w->scene.points.push_back(korvel::make_point("1", 10, 20, 30));
    EXPECT_FALSE(w->save_action->isEnabled());  // not yet recomputed
    w->update_menu_state();
    EXPECT_TRUE(w->save_action->isEnabled());
    w->scene.points.clear();
    w->project.project_folder.clear();
    // With neither points nor a folder a fresh computation would disable Save As; it is still
    // enabled because none has run since the data were cleared.
    EXPECT_TRUE(w->save_as_action->isEnabled());
}

TEST_F(ShellWindow, EditEdgeShortcutAndStatusTip) {
    make_window();
    EXPECT_EQ(w->edit_edge_action->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    // Qt matches a shortcut through the widgets its action was added to. Adding the action to the
    // window itself keeps Ctrl+E from depending on the menu alone.
    EXPECT_TRUE(w->actions().contains(w->edit_edge_action));
    const char* tips[] = {"Изменить диагональ между двумя смежными треугольниками (Ctrl+E)",
                          "Change diagonal between two adjacent triangles (Ctrl+E)",
                          "在相鄰三角形之間更改對角線 (Ctrl+E)"};
    // The check comes before the switch, so the first pass sees the starting language, Russian,
    // and the third switch returns to it.
    for (int lang = 0; lang < 3; ++lang) {
        EXPECT_EQ(w->edit_edge_action->statusTip(), QString::fromUtf8(tips[lang]));
        w->cycle_language();
    }
}

TEST_F(ShellWindow, ViewTogglesStartStates) {
    make_window();
    // Heights and descriptions start hidden, the other toggles listed here start shown.
    // action_contour_labels is not among them.
    const std::vector<std::pair<QAction*, bool>> toggles = {
        {w->action_points, true},      {w->action_point_name, true},      {w->action_point_height, false},
        {w->action_point_desc, false}, {w->action_structure_lines, true}, {w->action_surface_contours, true},
        {w->action_tin_surface, true}, {w->action_contours, true},        {w->action_symbols, true},
        {w->action_grid, true}};
    for (const auto& [action, on] : toggles) {
        EXPECT_TRUE(action->isCheckable()) << action->text().toStdString();
        EXPECT_EQ(action->isChecked(), on) << action->text().toStdString();
    }
    // Setting the initial states must not leave the flag armed, or the View menu would come back
    // after its first use.
    EXPECT_FALSE(w->_reopen_view_menu_flag);
}

// Follows the flag through its two ways out: the handler of a user's trigger clears it, and so
// does the handler for the hiding menu. Both then post the re-opening instead of doing it at once.
TEST_F(ShellWindow, ViewToggleReopensTheMenu) {
    make_window();
    w->show();
    // A program setting the state only marks the menu for re-opening.
    w->action_grid->setChecked(false);
    EXPECT_TRUE(w->_reopen_view_menu_flag);
    // The user's trigger repaints and posts the re-opening.
    w->action_grid->trigger();
    // setChecked turned the grid off above, so the trigger turns it on again.
    EXPECT_TRUE(w->action_grid->isChecked());
    EXPECT_FALSE(w->_reopen_view_menu_flag);
    // The re-opening is only posted at this point; the menu shows once processEvents has run.
    EXPECT_FALSE(w->view_menu->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(w->view_menu->isVisible());
    w->view_menu->hide();  // no flag now: it stays closed
    QApplication::processEvents();
    EXPECT_FALSE(w->view_menu->isVisible());

    // Hiding with the flag set clears the flag and re-opens the menu once
    // it has hidden.
    w->action_points->setChecked(false);
    ASSERT_TRUE(w->_reopen_view_menu_flag);
    // The handler is called directly because the menu is already hidden, and hiding it again would
    // not announce anything.
    w->_on_view_menu_about_to_hide();
    EXPECT_FALSE(w->_reopen_view_menu_flag);
    QApplication::processEvents();
    EXPECT_TRUE(w->view_menu->isVisible());
    w->view_menu->hide();
}

// A program that changes the toggles (opening a project with other View
// states) arms the re-opening: the next time the user closes the View menu,
// with Escape or a click beside it, it comes back once; then it closes.
TEST_F(ShellWindow, ViewMenuReopensAfterAProgramChangedTheToggles) {
    watchdog.stop();  // menus and boxes are opened on purpose here; nothing modal runs
    make_window();
    w->resize(1000, 700);
    w->show();
    // The clicks below go to a real window, which has to be on the screen before it can receive
    // them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QPoint view_entry = w->menu_bar->actionGeometry(w->view_menu->menuAction()).center();
    // The two ways a user can dismiss the menu. Each must go through the menu's own closing, so
    // neither calls hide().
    struct Close {
        const char* how;
        std::function<void()> run;
    } closes[] = {
        {"Escape", [&] { QTest::keyClick(w->view_menu, Qt::Key_Escape); }},
        {"click on the canvas",
         [&] {
             // The click is sent to the native window, in window coordinates, so that Qt's popup
             // handling sees it first and closes the menu. Sent to the canvas widget, it would
             // bypass the open popup.
             const QPoint on_canvas = w->drawing_widget->mapTo(w.get(), w->drawing_widget->rect().center());
             QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, on_canvas);
         }},
    };
    for (const Close& close : closes) {
        // The state is flipped, not set to a fixed value: setChecked with the value already held
        // emits no signal, and the second pass would then find the flag unarmed.
        w->action_point_height->setChecked(!w->action_point_height->isChecked());  // as Open does
        ASSERT_TRUE(w->_reopen_view_menu_flag);
        QTest::mouseClick(w->menu_bar, Qt::LeftButton, {}, view_entry);
        QApplication::processEvents();
        ASSERT_TRUE(w->view_menu->isVisible()) << close.how;

        // The first close clears the flag while the menu hides. The menu is back only after the
        // event loop has run, which is why the flag is checked before processEvents and the
        // visibility after it.
        close.run();
        EXPECT_FALSE(w->_reopen_view_menu_flag) << close.how;
        QApplication::processEvents();
        EXPECT_TRUE(w->view_menu->isVisible()) << close.how << ": the menu came back";
        // The menu that came back has to sit under its own entry in the bar, not where the mouse
        // happened to be.
        const QRect entry = w->menu_bar->actionGeometry(w->view_menu->menuAction());
        EXPECT_EQ(w->view_menu->pos(), w->menu_bar->mapToGlobal(entry.bottomLeft())) << close.how;

        close.run();  // the flag is spent: now it stays closed
        QApplication::processEvents();
        EXPECT_FALSE(w->view_menu->isVisible()) << close.how;
    }
}

TEST_F(ShellWindow, DeleteInContourIsFoundByItsText) {
    make_window();
    const QList<QAction*> actions = w->points_menu->actions();
    // Second from the end, because the import with column order comes after it. An entry added at
    // the end of the Points menu would shift both positions used here.
    QAction* entry = actions.at(actions.size() - 2);
    QAction* last = actions.last();
    // Starting from Russian, the first press gives English, and the fourth press comes to English
    // again. The entry keeps its place and its action object while its text changes.
    for (const char* expected : {"Delete in contour", "在框內刪除", "Удалить в контуре", "Delete in contour"}) {
        w->cycle_language();
        EXPECT_EQ(entry->text(), QString::fromUtf8(expected));
    }
    // Continues from the English state the four presses above ended in, so the first press here
    // gives Chinese.
    for (const char* expected : {"按列順序導入…", "Импорт с выбором столбцов…", "Import with column order…"}) {
        w->cycle_language();
        EXPECT_EQ(last->text(), QString::fromUtf8(expected));
    }
}

TEST_F(ShellWindow, EveryEntryAndButtonRunsWithoutAProject) {
    // Every handler reached from the menus and the toolbar copes with an
    // empty scene and no project: it warns or does nothing, and the window
    // stays usable.
    make_window();
    w->show();
    int triggered = 0;
    for (QAction* top : w->menu_bar->actions())
        for (QAction* a : top->menu()->actions()) {
            // Exit is left out because it would close the window that the remaining triggers need.
            if (a->isSeparator() || a == w->exit_action) continue;
            a->trigger();
            // Lets work that a handler has posted, such as the re-opening of the View menu, run
            // before the next trigger.
            QApplication::processEvents();
            ++triggered;
        }
    for (QAction* a : w->toolbar->actions()) {
        if (a->isSeparator() || !a->parent() || qobject_cast<QWidgetAction*>(a)) continue;
        if (!w->toolbar->actions().contains(a)) continue;  // replaced by a rebuild
        a->trigger();
        QApplication::processEvents();
        ++triggered;
    }
    // A floor that keeps the loops from passing by doing nothing. By the table above the menus
    // alone give 53 triggers: 10 in File without Exit, then 7, 9, 10, 4, 11 and 2.
    EXPECT_GT(triggered, 50);
    // None of the handlers may have created or opened a project on the way, New and Open included.
    EXPECT_FALSE(w->project.is_open());
    EXPECT_NE(w->toolbar, nullptr);
    EXPECT_TRUE(w->isVisible());
}
