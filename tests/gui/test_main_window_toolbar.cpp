// The main toolbar: items in order in each language, the icon folders and
// their fall-back, the three project inputs and the rebuilds.
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidgetAction>

#include "shell_fixture.h"

using shell_test::ShellWindow;

namespace {

// The toolbar as text: "|" for a separator, "[label]" and "<edit>" for the
// input widgets, otherwise the button's text.
QStringList toolbar_text(MainWindow& w) {
    QStringList items;
    // actions() returns the items in the order they stand on the toolbar, so the list checks order
    // as well as content.
    for (QAction* a : w.toolbar->actions()) {
        if (a->isSeparator()) {
            items << "|";
        } else if (auto* wa = qobject_cast<QWidgetAction*>(a)) {
            // A widget action has no useful text of its own, so the placed widget is examined. The
            // brackets keep a label's leading space visible, as in "[ М 1:]", and "?" makes an
            // unexpected kind of widget show up as a mismatch.
            QWidget* widget = w.toolbar->widgetForAction(wa);
            if (auto* label = qobject_cast<QLabel*>(widget))
                items << "[" + label->text() + "]";
            else if (qobject_cast<QLineEdit*>(widget))
                items << "<edit>";
            else
                items << "?";
        } else {
            items << a->text();
        }
    }
    return items;
}

// Covers the plain buttons only; separators and embedded widgets are passed over, so positions
// here do not match those of toolbar_text.
QStringList tooltips(MainWindow& w) {
    QStringList tips;
    for (QAction* a : w.toolbar->actions())
        if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) tips << a->toolTip();
    return tips;
}

// The separator is a semicolon with a space on both sides. A comma would not do, since labels such
// as " Contour, m:" contain one.
QStringList split(const char* text) { return QString::fromUtf8(text).split(QStringLiteral(" ; ")); }

// 37 entries: 24 buttons, 6 separators, 3 inputs and 4 labels. The other two languages must give
// the same sequence with other words, so a new button means an entry in all three lists.
const char* const kRussian =
    "Новый ; Открыть ; Сохранить ; | ; [ М 1:] ; <edit> ; [ Выс. сеч., м:] ; <edit> ; [ Утолщ., м:] ; <edit> ; | ; "
    "Загрузить TXT ; Загрузить DXF ; | ; Новая точка ; Изменить высоту точки ; Автоконтур ; Структурная линия ; "
    "Создать TIN ; Изменить ребро TIN ; | ; Лес ; Трава ; Кусты ; Обрыв ; Откос ; | ; Отменить ; Повторить ; "
    "Увеличить ; Уменьшить ; Показать в рамке ; Показать всё ; | ; Язык ; [RU] ; Тема";
const char* const kEnglish =
    "New ; Open ; Save ; | ; [ Scale 1:] ; <edit> ; [ Contour, m:] ; <edit> ; [ Index, m:] ; <edit> ; | ; "
    "Import TXT ; Import DXF ; | ; New Point ; Edit Point Height ; Auto Contour ; Structural Line ; Create TIN ; "
    "Edit TIN Edge ; | ; Forest ; Grass ; Bushes ; Cliff ; Slope ; | ; Undo ; Redo ; Zoom In ; Zoom Out ; "
    "Zoom Window ; Fit View ; | ; Language ; [EN] ; Theme";
const char* const kChinese =
    "新的 ; 打開 ; 保存 ; | ; [ 比例 1:] ; <edit> ; [ 等高距, 米:] ; <edit> ; [ 加粗, 米:] ; <edit> ; | ; "
    "導入 TXT ; 導入 DXF ; | ; 新點 ; 編輯點高程 ; 自動等高線 ; 結構線 ; 創建 TIN ; 編輯 TIN 邊 ; | ; "
    "森林 ; 草地 ; 灌木 ; 懸崖 ; 坡面 ; | ; 撤銷 ; 重做 ; 放大 ; 縮小 ; 框選縮放 ; 適配視圖 ; | ; 語言 ; [CH] ; 主題";

// One tip for each of the 24 buttons, in toolbar order. A new button needs its tip at the same
// place here and in the English list.
const char* const kRussianTips =
    "Создать новый файл ; Открыть существующий файл ; Сохранить текущий файл ; Импорт данных из TXT ; "
    "Импорт данных из DXF ; Создать новую точку ; Изменить высоту точки ; Создать контур автоматически ; "
    "Создать структурную линию ; Построить TIN-поверхность ; Изменить ребро TIN ; Добавить знак леса ; "
    "Добавить знак травы ; Добавить знак кустов ; Добавить знак обрыва ; Добавить знак откоса ; "
    "Отменить последнее действие ; Повторить действие ; Увеличить масштаб ; Уменьшить масштаб ; "
    "Показать область в рамке ; Показать всё ; Изменить язык ; Переключить тему";
const char* const kEnglishTips =
    "Create a new file ; Open an existing file ; Save the current file ; Import data from TXT file ; "
    "Import data from DXF file ; Create a new point ; Edit the height of a point ; Create contour automatically ; "
    "Create a structural line ; Create a TIN surface ; Edit TIN edge ; Add forest symbol ; Add grass symbol ; "
    "Add bushes symbol ; Add cliff symbol ; Add slope symbol ; Undo the last action ; Redo the last action ; "
    "Increase zoom level ; Decrease zoom level ; Zoom to window selection ; Fit view to screen ; "
    "Change language ; Toggle light/dark theme";

// Renders at a fixed size so that two icons loaded separately can be compared pixel by pixel.
QImage icon_image(const QIcon& icon) { return icon.pixmap(24, 24).toImage(); }

}  // namespace

TEST_F(ShellWindow, ToolbarItemsInOrderInEachLanguage) {
    make_window();
    // The title stays English although the window starts in Russian, so it is not one of the
    // translated texts.
    EXPECT_EQ(w->toolbar->windowTitle(), QStringLiteral("Main Toolbar"));
    EXPECT_EQ(w->toolBarArea(w->toolbar), Qt::TopToolBarArea);
    EXPECT_EQ(toolbar_text(*w), split(kRussian));
    EXPECT_EQ(tooltips(*w), split(kRussianTips));
    // The window moves from Russian to English and then to Chinese, and the toolbar must follow at
    // once, with no further call.
    w->cycle_language();
    EXPECT_EQ(toolbar_text(*w), split(kEnglish));
    EXPECT_EQ(tooltips(*w), split(kEnglishTips));
    w->cycle_language();
    EXPECT_EQ(toolbar_text(*w), split(kChinese));
}

TEST_F(ShellWindow, ToolButtonsHaveIconsAndStayEnabled) {
    make_window();
    for (QAction* a : w->toolbar->actions()) {
        if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        // No project has been opened at this point, and the buttons must be enabled all the same.
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        // For a plain action the toolbar makes the button itself, so it is reached through
        // widgetForAction and not through the action.
        auto* button = qobject_cast<QToolButton*>(w->toolbar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        // The text is not drawn on such a button, which leaves the icon and the tooltip to tell
        // the user what it does.
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    // The window keeps these two actions in members, and they must point at the buttons now on the
    // toolbar.
    ASSERT_NE(w->edit_tin_edge_btn, nullptr);
    EXPECT_EQ(w->edit_tin_edge_btn->text(), QStringLiteral("Изменить ребро TIN"));
    ASSERT_NE(w->theme_action, nullptr);
    EXPECT_EQ(w->theme_action->text(), QStringLiteral("Тема"));
}

TEST_F(ShellWindow, IconsComeFromTheThemeFolderWithFallBack) {
    // In the dark theme a missing dark icon falls back to the light one; an
    // icon missing in both gives a button without an image.
    QFile::remove(dir.filePath("icons_dark/undo.svg"));
    // zoom_fit is removed from both folders, undo from the dark one only, and redo is left in
    // both, which gives the three possible outcomes of the lookup.
    QFile::remove(dir.filePath("icons_dark/zoom_fit.svg"));
    QFile::remove(dir.filePath("icons/zoom_fit.svg"));
    write_settings(true, "Русский");
    make_window();
    // Stops here if the dark theme did not load, since the light theme would take its icons from
    // the light folder and the fall-back would not be tested.
    ASSERT_TRUE(w->is_dark_theme);
    QAction* undo = w->add_action("undo", "Отменить", "Отменить последнее действие");
    EXPECT_EQ(icon_image(undo->icon()), icon_image(QIcon(dir.filePath("icons/undo.svg"))));
    QAction* redo = w->add_action("redo", "Повторить", "Повторить действие");
    EXPECT_EQ(icon_image(redo->icon()), icon_image(QIcon(dir.filePath("icons_dark/redo.svg"))));
    // Shows that the two redo pictures really differ, without which the check above could not tell
    // the folders apart.
    EXPECT_NE(icon_image(redo->icon()), icon_image(QIcon(dir.filePath("icons/redo.svg"))));
    QAction* fit = w->add_action("zoom_fit", "Показать всё", "Показать всё");
    // The action is still created with its text and tooltip; just the image is absent.
    EXPECT_TRUE(fit->icon().isNull());
    EXPECT_EQ(fit->text(), QStringLiteral("Показать всё"));
    EXPECT_EQ(fit->toolTip(), QStringLiteral("Показать всё"));
}

TEST_F(ShellWindow, AddActionTranslatesTextsOfTheTableOnly) {
    write_settings(false, "English");
    make_window();
    // The Russian text and tooltip are the same string here, yet their English forms differ, so
    // button texts and tooltips must be translated separately.
    QAction* a = w->add_action("edit_point_height", "Изменить высоту точки", "Изменить высоту точки");
    EXPECT_EQ(a->text(), QStringLiteral("Edit Point Height"));
    EXPECT_EQ(a->toolTip(), QStringLiteral("Edit the height of a point"));
    // Texts that are not in the table come back unchanged, and an unknown icon name gives an empty
    // icon without stopping the call.
    QAction* b = w->add_action("no_such_icon", "Не из таблицы", "Тоже нет");
    EXPECT_EQ(b->text(), QStringLiteral("Не из таблицы"));
    EXPECT_EQ(b->toolTip(), QStringLiteral("Тоже нет"));
    EXPECT_TRUE(b->icon().isNull());
}

TEST_F(ShellWindow, InputsShowAndWriteTheProjectFields) {
    make_window();
    EXPECT_EQ(w->scale_input->text(), QStringLiteral("1000"));
    EXPECT_EQ(w->height_input->text(), QStringLiteral("0.5"));
    EXPECT_EQ(w->step_input->text(), QStringLiteral("5"));
    for (QLineEdit* e : {w->scale_input, w->height_input, w->step_input}) {
        EXPECT_EQ(e->width(), 50);
        EXPECT_EQ(e->styleSheet(), QStringLiteral("font-size: 9pt; color: #000000; background-color: #FFFFFF; "
                                                  "border: 1px solid #CCCCCC; padding: 2px;"));
    }
    EXPECT_EQ(w->scale_input->toolTip(), QStringLiteral("Масштаб чертежа (например, 1000)"));
    EXPECT_EQ(w->height_input->toolTip(), QStringLiteral("Высота сечения рельефа, м"));
    EXPECT_EQ(w->step_input->toolTip(), QStringLiteral("Шаг утолщённых горизонталей, м"));

    // The rows share one input and run in order, so a blank entry expects the value left by the
    // row before: "  250 " stores "250", and the two blank rows keep it. "abc" is stored as typed,
    // because the field is text and is not checked as a number.
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"500", "500"}, {"  250 ", "250"}, {"   ", "250"}, {"", "250"}, {"abc", "abc"}};
    for (const Case& c : cases) {
        // setText emits textChanged but neither textEdited nor editingFinished, so the project
        // field must be written on every change, without waiting for Enter.
        w->scale_input->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(w->project.survey_scale, c.stored) << '"' << c.typed << '"';
    }
    w->height_input->setText(" 1.0 ");
    // Stored as trimmed text and not turned into a number, which would lose the ".0".
    EXPECT_EQ(w->project.contour_height, "1.0");
    w->step_input->setText("10");
    EXPECT_EQ(w->project.thick_contour_step, "10");
    // An emptied input leaves the project's value alone; the rebuild below therefore shows 10
    // again in the cleared box.
    w->step_input->clear();
    EXPECT_EQ(w->project.thick_contour_step, "10");

    // A rebuild shows the fields as they are now.
    w->project.survey_scale = "2000";
    // Writing to the project does not touch the input by itself; the rebuild is what copies the
    // fields into the boxes.
    w->init_toolbar();
    EXPECT_EQ(w->scale_input->text(), QStringLiteral("2000"));
    EXPECT_EQ(w->step_input->text(), QStringLiteral("10"));
}

TEST_F(ShellWindow, LanguageCodeLabelAndStyles) {
    make_window();
    EXPECT_EQ(w->lang_code_label->text(), QStringLiteral("RU"));
    EXPECT_EQ(w->lang_code_label->styleSheet(), QStringLiteral("font-size: 9pt; font-weight: bold; padding: 0 6px;"));
    for (QLabel* l : {w->scale_label, w->height_label, w->step_label})
        EXPECT_EQ(l->styleSheet(), QStringLiteral("font-size: 9pt; color: #000000;"));
    w->cycle_language();
    EXPECT_EQ(w->lang_code_label->text(), QStringLiteral("EN"));
    w->cycle_language();
    EXPECT_EQ(w->lang_code_label->text(), QStringLiteral("CH"));
}

TEST_F(ShellWindow, ToolbarRebuildLeavesOneSetOfItems) {
    make_window();
    // Taken before the rebuilds. If init_toolbar added items without removing the old ones, the
    // count would grow with each of the five calls.
    const int count = w->toolbar->actions().size();
    for (int i = 0; i < 5; ++i) w->init_toolbar();
    EXPECT_EQ(w->toolbar->actions().size(), count);
    EXPECT_EQ(toolbar_text(*w), split(kRussian));
}

TEST_F(ShellWindow, ToolButtonsCallTheirHandlers) {
    make_window();
    // The language and theme buttons: the handler rebuilds the toolbar
    // from within the button's own signal.
    QAction* language = nullptr;
    // Found by its Russian text, so this has to run before the language changes.
    for (QAction* a : w->toolbar->actions())
        if (a->text() == QStringLiteral("Язык")) language = a;
    ASSERT_NE(language, nullptr);
    language->trigger();
    EXPECT_EQ(w->language, QStringLiteral("English"));
    // Taken from the window again, as the language change has just rebuilt the toolbar. The local
    // pointer to the language action must not be used after its trigger.
    w->theme_action->trigger();
    EXPECT_TRUE(w->is_dark_theme);
    QApplication::processEvents();  // the replaced buttons go away here
    // The language chosen first must survive the rebuild made by the theme switch.
    EXPECT_EQ(toolbar_text(*w), split(kEnglish));
}

TEST_F(ShellWindow, ClickingTheLanguageAndThemeButtonsRebuildsSafely) {
    make_window();
    w->show();
    // Looks the button up in the current toolbar on every call, because a click replaces the
    // buttons. Gives null when no item has that text, so the name must be in the language now
    // shown.
    auto button_for = [&](const QString& text) -> QToolButton* {
        for (QAction* a : w->toolbar->actions())
            if (a->text() == text) return qobject_cast<QToolButton*>(w->toolbar->widgetForAction(a));
        return nullptr;
    };
    // The names the language button bears in turn: each click changes the language and with it the
    // text to look for next. Three clicks lead back to Russian.
    for (const char* text : {"Язык", "Language", "語言"}) {
        QToolButton* button = button_for(QString::fromUtf8(text));
        ASSERT_NE(button, nullptr) << text;
        button->click();  // the button's own toolbar is rebuilt under it
        QApplication::processEvents();
    }
    EXPECT_EQ(w->language, QStringLiteral("Русский"));
    QToolButton* theme = button_for(QStringLiteral("Тема"));
    ASSERT_NE(theme, nullptr);
    theme->click();
    QApplication::processEvents();
    EXPECT_TRUE(w->is_dark_theme);
    button_for(QStringLiteral("Тема"))->click();
    QApplication::processEvents();
    EXPECT_FALSE(w->is_dark_theme);
    EXPECT_EQ(toolbar_text(*w), split(kRussian));
}

// The toolbar keeps one height, so the canvas under it never jumps: the
// same at start in either theme and after any order of theme toggles,
// language changes and rebuilds.
TEST_F(ShellWindow, ToolbarKeepsOneHeightWhateverTheOrderOfSwitches) {
    // The name goes into the failure message; run does the switch on the window it is given.
    struct Step {
        const char* name;
        std::function<void(MainWindow&)> run;
    };
    const Step theme{"theme", [](MainWindow& m) { m.toggle_theme(); }};
    const Step language{"language", [](MainWindow& m) { m.cycle_language(); }};
    const Step rebuild{"rebuild", [](MainWindow& m) { m.init_toolbar(); }};
    // Each order runs from a light and from a dark start, six windows in all, so toggles happen in
    // both directions and next to language changes and plain rebuilds.
    const std::vector<std::vector<Step>> orders = {
        {theme, theme, theme},
        {language, theme, language, theme},
        {rebuild, theme, rebuild, language, language, theme},
    };
    // -1 means not measured yet. The first window sets the height that all later windows and steps
    // must match, across both themes.
    int height = -1;
    for (const bool dark_at_start : {false, true}) {
        for (const auto& order : orders) {
            write_settings(dark_at_start, "Русский");
            make_window();
            // One size for all the windows, so a difference in height cannot come from the
            // window's width.
            w->resize(1400, 800);
            w->show();
            QApplication::processEvents();
            if (height < 0) height = w->toolbar->height();
            // Grows with every step, so a failure shows the whole path to it, such as "dark start,
            // rebuild, theme".
            std::string done = dark_at_start ? "dark start" : "light start";
            EXPECT_EQ(w->toolbar->height(), height) << done;
            for (const Step& step : order) {
                step.run(*w);
                // Layout changes are carried out through events, so the height is read only after
                // these have been handled.
                QApplication::processEvents();
                done += std::string(", ") + step.name;
                EXPECT_EQ(w->toolbar->height(), height) << done;
                // The canvas starts right under the toolbar (the menu bar
                // above may grow with the Chinese font).
                EXPECT_EQ(w->centralWidget()->y(), w->toolbar->geometry().bottom() + 1) << done;
            }
            // Destroyed before the next round writes its settings and builds a window, so no state
            // passes from one order to the next through it.
            w.reset();
        }
    }
    // The last order ran from a dark start, and the palette belongs to the application, so it is
    // put back once the last window is gone.
    QApplication::setPalette(QPalette());
}
