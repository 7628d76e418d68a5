// The captures of the nine symbol kinds driven through the Symbols menu
// handlers and real clicks on the sample survey: their boxes, status texts,
// capture menus, the duplicate rules and when each capture ends.
#include <QKeyEvent>

#include "canvas/editor/mode_support.h"
#include "test_symbols_fixture.h"

namespace {

// One row for each capture that takes an upper edge and then a lower one. The member pointers let
// a single test body drive all four: (w.get()->*c.menu)() starts the capture, and
// (*canvas).*c.flag and (*canvas).*c.state read its mode and its picks. The texts are compared
// whole, so a change of wording in the program has to be repeated here.
struct TwoEdgeCase {
    const char* name;
    void (MainWindow::*menu)();
    bool DrawingWidget::*flag;
    TwoEdgeCaptureState DrawingWidget::*state;
    const char* title;
    const char* upper_text;
    const char* status;
    // Kept apart from title because the two boxes can differ: the plain slope starts under "Откос
    // неукрепленный" but asks for its lower edge under "Откос".
    const char* lower_title;
    const char* lower_text;
    // True where a second click on the same point is stored again. It decides the expected picks,
    // how many Undos empty the edge and how many menus have been shown by then.
    bool takes_repeat;
};

// Four rows, counted in the ten boxes that EveryCaptureNeedsAnOpenProject expects; a new row
// changes that number.
const TwoEdgeCase kTwoEdgeCases[] = {
    {"cliff", &MainWindow::menu_symbols_cliff, &DrawingWidget::cliff_mode, &DrawingWidget::cliff_capture, "Обрыв",
     "Постройте верхнюю бровку обрыва: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Средняя "
     "кнопка — панорамирование.",
     "Режим Обрыв: постройте верхнюю бровку. ПКМ — меню.", "Обрыв",
     "Постройте линию нижней бровки обрыва: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
     "Средняя кнопка — панорамирование.",
     true},
    {"rock", &MainWindow::menu_symbols_rock, &DrawingWidget::rock_mode, &DrawingWidget::rock_capture, "Скала",
     "Постройте верхнюю бровку скалы: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Средняя "
     "кнопка — панорамирование.",
     "Режим Скала: постройте верхнюю бровку. ПКМ — меню.", "Скала",
     "Постройте линию нижней бровки скалы: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
     "Средняя кнопка — панорамирование.",
     true},
    {"slope", &MainWindow::menu_symbols_slope_unfortified, &DrawingWidget::slope_mode, &DrawingWidget::slope_capture,
     "Откос неукрепленный",
     "Постройте верхнюю бровку откоса: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Средняя "
     "кнопка — панорамирование.",
     "Режим Откос: постройте верхнюю бровку. ПКМ — меню.", "Откос",
     "Постройте линию нижней бровки откоса: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
     "Средняя кнопка — панорамирование.",
     false},
    {"fortified slope", &MainWindow::menu_symbols_slope_fortified, &DrawingWidget::slope_fort_mode,
     &DrawingWidget::slope_fort_capture, "Откос укрепленный",
     "Постройте верхнюю бровку откоса: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Средняя "
     "кнопка — панорамирование.",
     "Режим Откос укрепленный: постройте верхнюю бровку. ПКМ — меню.", "Откос укрепленный",
     "Постройте линию нижней бровки откоса: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
     "Средняя кнопка — панорамирование.",
     false},
};

// One row for each capture that ends by closing a ring. There is no status field, since these
// starts leave the status bar empty, and no second box, since there is no second edge.
struct OutlineCase {
    const char* name;
    void (MainWindow::*menu)();
    bool DrawingWidget::*flag;
    OutlineCaptureState DrawingWidget::*state;
    const char* title;
    const char* text;
    // The last entry of the capture menu. Its label differs between the kinds, "Выйти" or
    // "Завершить", but either one drops the picks without making an area.
    const char* third_item;
};

// Five rows, also part of the ten boxes in EveryCaptureNeedsAnOpenProject.
const OutlineCase kOutlineCases[] = {
    {"forest", &MainWindow::menu_symbols_forest, &DrawingWidget::forest_contour_mode, &DrawingWidget::forest_capture,
     "Лес", "Постройте контур условного знака: выбирайте точки ЛКМ. ПКМ — меню: Отменить/Продолжить/Выйти.", "Выйти"},
    {"grass", &MainWindow::menu_symbols_grass, &DrawingWidget::grass_contour_mode, &DrawingWidget::grass_capture,
     "Трава",
     "Постройте контур знака Трава: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Выйти). Замкните на первую "
     "точку для завершения.",
     "Выйти"},
    {"bushes", &MainWindow::menu_symbols_bushes, &DrawingWidget::bush_contour_mode, &DrawingWidget::bush_capture,
     "Кусты",
     "Постройте контур знака Кусты: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
     "первую точку для завершения.",
     "Завершить"},
    {"lawn", &MainWindow::menu_symbols_lawn, &DrawingWidget::lawn_contour_mode, &DrawingWidget::lawn_capture, "Газон",
     "Постройте контур знака Газон: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
     "первую точку для завершения.",
     "Завершить"},
    {"stones", &MainWindow::menu_symbols_stones, &DrawingWidget::stone_contour_mode, &DrawingWidget::stone_capture,
     "Камни",
     "Постройте контур знака Камни: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
     "первую точку для завершения.",
     "Завершить"},
};

// Keeps order and repeats, so a point stored twice shows up as two equal names in a comparison.
// The pointers in the list must not be null.
std::vector<std::string> names_of(const korvel::PointList& points) {
    std::vector<std::string> names;
    for (const auto& p : points) names.push_back(p->name);
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

// Emptying the project folder is enough for the handlers to refuse. A refused start must leave no
// trace: no mode switched on and the last command name unchanged.
TEST_F(SymbolsTest, EveryCaptureNeedsAnOpenProject) {
    w->project.project_folder.clear();
    const auto last = w->last_command_name;  // the import's
    for (const auto& c : kTwoEdgeCases) (w.get()->*c.menu)();
    for (const auto& c : kOutlineCases) (w.get()->*c.menu)();
    w->menu_symbols_delete_symbol();
    // Four two-edge starts, five outline starts and the symbol deletion: 4 + 5 + 1 = 10, one box
    // each.
    ASSERT_EQ(boxes.size(), 10u);
    for (const ShownBox& b : boxes) EXPECT_EQ(b.title, "Проект не открыт");
    for (const auto& c : kTwoEdgeCases) EXPECT_FALSE((*canvas).*c.flag) << c.name;
    for (const auto& c : kOutlineCases) EXPECT_FALSE((*canvas).*c.flag) << c.name;
    EXPECT_EQ(w->last_command_name, last);
}

// Walks each capture from "upper" to "lower" and tries, in both states, the actions that must not
// move it on: Finish with too few points, Undo on an empty edge, Continue, and a menu left without
// a choice.
TEST_F(SymbolsTest, TwoEdgeCaptureFromTheMenuToTheLowerEdge) {
    for (const auto& c : kTwoEdgeCases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Emptied for each row because the menus are counted further down.
        menus.clear();
        (w.get()->*c.menu)();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].text, c.upper_text);
        EXPECT_TRUE((*canvas).*c.flag);
        EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
        EXPECT_EQ(status(), c.status);
        ASSERT_TRUE(w->last_command_name);
        EXPECT_EQ(*w->last_command_name, c.title);
        // A reference into the canvas, so the later checks see the capture as it is after each
        // click, not a copy from its start.
        const TwoEdgeCaptureState& s = (*canvas).*c.state;
        EXPECT_EQ(s.state, "upper");

        // A click off every point does nothing; a repeated click counts for
        // cliffs and rocks only.
        click_at(QPoint(3, 3));
        click("1");
        click("1");
        EXPECT_EQ(names_of(s.upper_points), c.takes_repeat ? Names({"1", "1"}) : Names({"1"}));

        // Finish with one point does nothing; Undo drops the last point.
        menu("Отменить");
        // Where the repeat was stored the edge holds 1, 1 and needs a second Undo to become empty;
        // for the slopes the first Undo has already emptied it.
        if (c.takes_repeat) menu("Отменить");
        EXPECT_TRUE(s.upper_points.empty());
        click("1");
        menu("Завершить");
        EXPECT_EQ(s.state, "upper");
        // Undos so far plus one Finish: 2 + 1 = 3 with a stored repeat, 1 + 1 = 2 without.
        ASSERT_EQ(menus.size(), c.takes_repeat ? 3u : 2u);
        EXPECT_EQ(menus.back().entries, QStringList({"Отменить", "Продолжить", "Завершить"}));
        EXPECT_EQ(menus.back().style_sheet, korvel_modes::themed_menu_style_sheet(false));
        // Neither Continue nor an empty answer may touch the picks; point 1 has to survive both.
        menu("Продолжить");
        menu("");
        EXPECT_EQ(names_of(s.upper_points), Names({"1"}));

        click("2");
        click("3");
        // Drops the start's box, so that the one counted next comes from the change to the lower
        // edge.
        boxes.clear();
        menu("Завершить");
        EXPECT_EQ(s.state, "lower");
        EXPECT_EQ(status(), "Постройте нижнюю бровку. ПКМ — меню.");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.lower_title);
        EXPECT_EQ(boxes[0].text, c.lower_text);

        // In the lower edge Undo never goes back to the upper one.
        click("41");
        // The first Undo removes 41. The second finds the lower edge empty and must leave both the
        // state and the three upper points alone.
        menu("Отменить");
        menu("Отменить");
        EXPECT_EQ(s.state, "lower");
        EXPECT_TRUE(s.lower_points.empty());
        EXPECT_EQ(names_of(s.upper_points), Names({"1", "2", "3"}));
        // With no lower points Finish is ignored: the capture stays active instead of ending
        // without a symbol.
        menu("Завершить");
        EXPECT_EQ(s.state, "lower");
        EXPECT_TRUE((*canvas).*c.flag);

        // Entering again starts from an empty upper edge.
        canvas->_deactivate_all_modes();
        (*canvas).*c.flag = false;
        // The change to the lower edge left its own text here; with it gone, the next row's status
        // can only come from that row's start.
        w->statusBar()->clearMessage();
    }
}

// Theme and language are set on the window before a capture starts, and both the menu and the
// start box must follow them, for a two-edge capture as well as for an outline.
TEST_F(SymbolsTest, CaptureMenusFollowTheThemeAndTheLanguage) {
    w->is_dark_theme = true;
    w->language = "English";
    w->menu_symbols_rock();
    menu("");
    w->menu_symbols_bushes();
    menu("");
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].entries, QStringList({"Undo", "Continue", "Finish"}));
    EXPECT_EQ(menus[0].style_sheet, korvel_modes::themed_menu_style_sheet(true));
    // The checks against themed_menu_style_sheet compare the menu with the program's own function;
    // the two colours make sure that the dark and light sheets really are the dark and light ones.
    EXPECT_TRUE(menus[0].style_sheet.contains("#2B2B2B"));
    EXPECT_EQ(menus[1].entries, QStringList({"Undo", "Continue", "Finish"}));
    EXPECT_EQ(menus[1].style_sheet, korvel_modes::themed_menu_style_sheet(true));
    EXPECT_TRUE(korvel_modes::themed_menu_style_sheet(false).contains("#E1E1E1"));
    // Switched between two captures, with no new window: the next start already uses it. The
    // forest's third entry is the one for leaving, where the bushes had Finish.
    w->language = "中文";
    w->menu_symbols_forest();
    menu("");
    EXPECT_EQ(menus.back().entries, QStringList({"撤銷", "繼續", "退出"}));
    EXPECT_EQ(boxes.back().title, "森林");
}

// Follows one outline through its picks and out by the third menu entry. The ring is never closed
// here, so no area and no undo step may appear.
TEST_F(SymbolsTest, OutlineCaptureTextsDuplicatesAndLeaving) {
    for (const auto& c : kOutlineCases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        menus.clear();
        // Without this, the check for an empty status after the start could fail on a text left
        // from before.
        w->statusBar()->clearMessage();
        (w.get()->*c.menu)();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_TRUE((*canvas).*c.flag);
        EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
        EXPECT_TRUE(status().isEmpty());
        ASSERT_TRUE(w->last_command_name);
        EXPECT_EQ(*w->last_command_name, c.title);

        // Bound to the live list, so it also shows the list being emptied when the capture is
        // left.
        const korvel::PointList& picked = ((*canvas).*c.state).selected_points;
        click("1");
        click("1");  // a consecutive repeat is ignored
        click("2");
        click("1");  // the first point with only two picked: appended again
        // Only the last pick counts as a repeat: after 1, 2 the last is 2, so 1 is accepted. It
        // would close the ring only with at least three points picked.
        EXPECT_EQ(names_of(picked), Names({"1", "2", "1"}));
        // Undo takes off the last entry, not every entry with that name: the 1 at the front stays.
        menu("Отменить");
        EXPECT_EQ(names_of(picked), Names({"1", "2"}));
        // A third distinct point, so a click on 1 would now close the ring. Leaving must discard
        // even an outline that is ready to be completed.
        click("22");
        menu("Продолжить");
        EXPECT_EQ(menus.back().entries, QStringList({"Отменить", "Продолжить", c.third_item}));
        EXPECT_EQ(menus.back().style_sheet, korvel_modes::themed_menu_style_sheet(false));

        // The third entry leaves without an area, whatever was picked.
        menu(c.third_item);
        EXPECT_FALSE((*canvas).*c.flag);
        EXPECT_TRUE(picked.empty());
        EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
        // A capture that is left must not add an empty step to the history.
        EXPECT_TRUE(w->history.undo_stack.empty());
    }
    EXPECT_TRUE(w->scene.forest_areas.empty() && w->scene.grass_areas.empty() && w->scene.bush_areas.empty() &&
                w->scene.lawn_areas.empty() && w->scene.stone_areas.empty());
}

TEST_F(SymbolsTest, EscapeEndsTheForestCaptureOnly) {
    w->menu_symbols_grass();
    // sendEvent does not take ownership, so the same event on the stack can be delivered twice.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(canvas, &esc);
    EXPECT_TRUE(canvas->grass_contour_mode);
    // Started while the grass capture is still on, which has to end first; the second Escape then
    // meets the forest alone.
    w->menu_symbols_forest();
    EXPECT_FALSE(canvas->grass_contour_mode);  // ended by the forest's start
    click("1");
    QApplication::sendEvent(canvas, &esc);
    EXPECT_FALSE(canvas->forest_contour_mode);
    EXPECT_TRUE(canvas->forest_capture.selected_points.empty());
}

// Two captures are active at once here: the bush flag stays set under the cliff, which takes the
// clicks until it stops.
TEST_F(SymbolsTest, ACliffCaptureStartedOverTheBushCaptureHandsItBack) {
    w->menu_symbols_bushes();
    click("1");
    click("2");
    w->menu_symbols_cliff();
    EXPECT_TRUE(canvas->bush_contour_mode);
    // Must reach the cliff only; the bushes keep 1, 2 as they were.
    click("5");
    EXPECT_EQ(names_of(canvas->cliff_capture.upper_points), Names({"5"}));
    EXPECT_EQ(names_of(canvas->bush_capture.selected_points), Names({"1", "2"}));
    // Stopping the cliff resets the status and the cursor although the bush capture goes on; the
    // next click proves that it still collects, giving 1, 2, 22.
    canvas->stop_cliff_mode();
    EXPECT_TRUE(status().isEmpty());
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    click("22");
    EXPECT_EQ(names_of(canvas->bush_capture.selected_points), Names({"1", "2", "22"}));
}

// A slope capture is not ended by the start of another one and stays ahead of the bushes for
// clicks, so point 2 joins the slope while the bush list stays empty.
TEST_F(SymbolsTest, SlopeCapturesSurviveOtherStarts) {
    w->menu_symbols_slope_unfortified();
    click("1");
    w->menu_symbols_bushes();
    EXPECT_TRUE(canvas->slope_mode);
    click("2");  // the slope (row 17) still takes the clicks
    EXPECT_EQ(names_of(canvas->slope_capture.upper_points), Names({"1", "2"}));
    EXPECT_TRUE(canvas->bush_capture.selected_points.empty());
    // A cliff start ends other captures but not the slopes.
    w->menu_symbols_cliff();
    EXPECT_TRUE(canvas->slope_mode);
    EXPECT_TRUE(canvas->cliff_mode);
    // Unlike the slope, a cliff capture does not survive this start.
    w->menu_symbols_rock();
    EXPECT_FALSE(canvas->cliff_mode);
    EXPECT_TRUE(canvas->rock_mode);
}

TEST_F(SymbolsTest, ADoubleClickIsTwoPicksForCliffsAndRocksOnly) {
    const struct {
        const char* name;
        void (MainWindow::*menu)();
        // Points into the canvas, so the size is read after the clicks. That is why this table is
        // built inside the test, where the canvas already exists.
        const korvel::PointList* picked;
        std::size_t count;
    } cases[] = {
        {"cliff", &MainWindow::menu_symbols_cliff, &canvas->cliff_capture.upper_points, 2},
        {"rock", &MainWindow::menu_symbols_rock, &canvas->rock_capture.upper_points, 2},
        {"slope", &MainWindow::menu_symbols_slope_unfortified, &canvas->slope_capture.upper_points, 1},
        {"fortified slope", &MainWindow::menu_symbols_slope_fortified, &canvas->slope_fort_capture.upper_points, 1},
        {"lawn", &MainWindow::menu_symbols_lawn, &canvas->lawn_capture.selected_points, 1},
        {"bushes", &MainWindow::menu_symbols_bushes, &canvas->bush_capture.selected_points, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A slope left active would take the clicks meant for the bushes, so every row starts with
        // all modes off.
        canvas->stop_all_modes();
        (w.get()->*c.menu)();
        const QPoint pos = screen_of("45");
        send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        // Qt sends the double-click event in place of the second press, so a capture that wants
        // two picks has to handle it as a press. Cliffs and rocks then store 45 twice; the others,
        // which refuse a repeated point, stay at one.
        send(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(c.picked->size(), c.count);
    }
}
