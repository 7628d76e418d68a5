// The main toolbar: tool buttons from a table, the three project inputs and
// the language and theme buttons. It is rebuilt whole whenever the language,
// the theme or the settings change.
#include <QFileInfo>
#include <QIcon>
#include <QWidgetAction>

#include "app/editor/data_folders.h"
#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

namespace {

// One entry of the toolbar, in display order. The icon name is also the key by which
// init_toolbar() recognises the theme, language and edge buttons, so renaming one there means
// changing the comparison too.
struct ToolRow {
    const char* icon;  // null: separator; "" : the input fields
    korvel::Text3 text;
    korvel::Text3 tip;
    std::function<void(MainWindow&)> handler;
};

using W = MainWindow;

// Built on the first call and shared afterwards, so references to its rows stay valid. The Russian
// texts double as lookup keys for localised(): within a column they must be unique, as the first
// match wins.
const std::vector<ToolRow>& tool_rows() {
    static const std::vector<ToolRow> rows = {
        {"new_file",
         {"Новый", "New", "新的"},
         {"Создать новый файл", "Create a new file", "新建文件"},
         &W::new_project},
        {"open_file",
         {"Открыть", "Open", "打開"},
         {"Открыть существующий файл", "Open an existing file", "打開現有文件"},
         &W::open_project},
        {"save_file",
         {"Сохранить", "Save", "保存"},
         {"Сохранить текущий файл", "Save the current file", "保存當前文件"},
         [](W& w) { w.save_project(); }},
        {nullptr, {}, {}, nullptr},
        {"", {}, {}, nullptr},
        {nullptr, {}, {}, nullptr},
        {"import_txt",
         {"Загрузить TXT", "Import TXT", "導入 TXT"},
         {"Импорт данных из TXT", "Import data from TXT file", "從 TXT 導入數據"},
         &W::load_points_from_txt},
        {"import_dxf",
         {"Загрузить DXF", "Import DXF", "導入 DXF"},
         {"Импорт данных из DXF", "Import data from DXF file", "從 DXF 導入數據"},
         &W::menu_points_load_dxf},
        {nullptr, {}, {}, nullptr},
        {"new_point",
         {"Новая точка", "New Point", "新點"},
         {"Создать новую точку", "Create a new point", "創建新點"},
         &W::menu_points_create_new},
        {"edit_point_height",
         {"Изменить высоту точки", "Edit Point Height", "編輯點高程"},
         {"Изменить высоту точки", "Edit the height of a point", "編輯點高程"},
         &W::menu_points_edit_height},
        {"auto_contour",
         {"Автоконтур", "Auto Contour", "自動等高線"},
         {"Создать контур автоматически", "Create contour automatically", "自動創建等高線"},
         &W::menu_surface_create_contour_auto},
        {"structural_line",
         {"Структурная линия", "Structural Line", "結構線"},
         {"Создать структурную линию", "Create a structural line", "創建結構線"},
         &W::menu_surface_create_structural_line},
        {"create_tin",
         {"Создать TIN", "Create TIN", "創建 TIN"},
         {"Построить TIN-поверхность", "Create a TIN surface", "創建 TIN 表面"},
         &W::menu_surface_build_tin},
        {"edit_tin_edge",
         {"Изменить ребро TIN", "Edit TIN Edge", "編輯 TIN 邊"},
         {"Изменить ребро TIN", "Edit TIN edge", "編輯 TIN 邊"},
         &W::on_edit_edge_action_triggered},
        {nullptr, {}, {}, nullptr},
        {"forest",
         {"Лес", "Forest", "森林"},
         {"Добавить знак леса", "Add forest symbol", "添加森林符號"},
         &W::menu_symbols_forest},
        {"grass",
         {"Трава", "Grass", "草地"},
         {"Добавить знак травы", "Add grass symbol", "添加草地符號"},
         &W::menu_symbols_grass},
        {"bushes",
         {"Кусты", "Bushes", "灌木"},
         {"Добавить знак кустов", "Add bushes symbol", "添加灌木符號"},
         &W::menu_symbols_bushes},
        {"cliff",
         {"Обрыв", "Cliff", "懸崖"},
         {"Добавить знак обрыва", "Add cliff symbol", "添加懸崖符號"},
         &W::menu_symbols_cliff},
        {"slope",
         {"Откос", "Slope", "坡面"},
         {"Добавить знак откоса", "Add slope symbol", "添加坡面符號"},
         &W::menu_symbols_slope_unfortified},
        {nullptr, {}, {}, nullptr},
        {"undo",
         {"Отменить", "Undo", "撤銷"},
         {"Отменить последнее действие", "Undo the last action", "撤銷上一步"},
         &W::undo_last_action},
        {"redo",
         {"Повторить", "Redo", "重做"},
         {"Повторить действие", "Redo the last action", "重做上一步"},
         &W::redo_last_action},
        {"zoom_in",
         {"Увеличить", "Zoom In", "放大"},
         {"Увеличить масштаб", "Increase zoom level", "放大視圖"},
         [](W& w) {
             // The canvas may not exist yet, in which case the button does nothing; the other two
             // view handlers check likewise.
             if (w.drawing_widget) w.drawing_widget->zoom_in_view();
         }},
        {"zoom_out",
         {"Уменьшить", "Zoom Out", "縮小"},
         {"Уменьшить масштаб", "Decrease zoom level", "縮小視圖"},
         [](W& w) {
             if (w.drawing_widget) w.drawing_widget->zoom_out_view();
         }},
        {"zoom_in_box",
         {"Показать в рамке", "Zoom Window", "框選縮放"},
         {"Показать область в рамке", "Zoom to window selection", "框選縮放"},
         &W::menu_map_zoom_window},
        {"zoom_fit",
         {"Показать всё", "Fit View", "適配視圖"},
         {"Показать всё", "Fit view to screen", "適配到視窗"},
         [](W& w) {
             if (w.drawing_widget) w.drawing_widget->fit_to_content();
         }},
        {nullptr, {}, {}, nullptr},
        {"language",
         {"Язык", "Language", "語言"},
         {"Изменить язык", "Change language", "更改語言"},
         &W::cycle_language},
        {"theme",
         {"Тема", "Theme", "主題"},
         {"Переключить тему", "Toggle light/dark theme", "切換主題"},
         &W::toggle_theme},
    };
    return rows;
}

// The text in the current language of a Russian text found in the given
// column of the table; a text not in the table stays as it is.
QString localised(const MainWindow& w, const QString& ru, korvel::Text3 ToolRow::*column) {
    // Separator and input rows have no Russian text and are passed over. For "Открыть" in the text
    // column an English interface gets "Open"; searched in the tip column, the same word has no
    // match and comes back unchanged.
    for (const ToolRow& row : tool_rows()) {
        const korvel::Text3& t = row.*column;
        if (t.ru && ru == QString::fromUtf8(t.ru)) return in_language(w, t);
    }
    return ru;
}

// Describes one caption and input pair by pointers to members, so a single loop can create the
// widgets, store them in the window, fill them from the project and connect the slot.
struct InputRow {
    QLabel* MainWindow::*label;
    QLineEdit* MainWindow::*input;
    std::string korvel::ProjectState::*field;
    void (MainWindow::*changed)(const QString&);
    korvel::Text3 text;
    korvel::Text3 tip;
};

// The order here is the order on the toolbar. The leading space in each caption separates it from
// the widget before it.
const InputRow kInputs[] = {
    {&W::scale_label,
     &W::scale_input,
     &korvel::ProjectState::survey_scale,
     &W::on_scale_changed,
     {" М 1:", " Scale 1:", " 比例 1:"},
     {"Масштаб чертежа (например, 1000)", "Drawing scale (e.g., 1000)", "圖紙比例 (例如 1000)"}},
    {&W::height_label,
     &W::height_input,
     &korvel::ProjectState::contour_height,
     &W::on_height_changed,
     {" Выс. сеч., м:", " Contour, m:", " 等高距, 米:"},
     {"Высота сечения рельефа, м", "Contour interval, m", "等高距 (米)"}},
    {&W::step_label,
     &W::step_input,
     &korvel::ProjectState::thick_contour_step,
     &W::on_step_changed,
     {" Утолщ., м:", " Index, m:", " 加粗, 米:"},
     {"Шаг утолщённых горизонталей, м", "Index contour step, m", "加粗等高線步距 (米)"}},
};

// Set on each input directly, so it wins over the toolbar's QLineEdit rule and the inputs stay
// black on white in the dark theme as well.
const char* const kInputStyle =
    "font-size: 9pt; color: #000000; background-color: #FFFFFF; border: 1px solid #CCCCCC; padding: 2px;";

}  // namespace

// Expects the Russian text and tooltip, which localised() turns into the current language; other
// strings appear as given. The toolbar must exist, as it is not checked here. It becomes the
// parent of the new action, and the cleanup in init_toolbar() relies on that.
QAction* MainWindow::add_action(const QString& icon_name, const QString& text, const QString& tooltip) {
    const QString path = korvel_shell::themed_icon_file(is_dark_theme, icon_name + QStringLiteral(".svg"));
    QIcon icon;
    // Without the file the icon stays empty and the button has just its text to show.
    if (QFileInfo::exists(path)) icon = QIcon(path);
    QAction* action = toolbar->addAction(icon, localised(*this, text, &ToolRow::text));
    action->setToolTip(localised(*this, tooltip, &ToolRow::tip));
    action->setEnabled(true);
    return action;
}

// Empties the toolbar and builds it again from tool_rows() and kInputs, reading the language, the
// theme and the project values as they are now. Each rebuild replaces the widget and action
// pointers kept in the window, so no other code should hold on to the old ones.
void MainWindow::init_toolbar() {
    if (!toolbar) return;
    // The old items may include the button whose signal is running now, so
    // they are deleted once control is back in the event loop.
    const QList<QAction*> old_actions = toolbar->actions();
    // The list is copied before this call, since clear() takes the actions off the toolbar without
    // deleting them.
    toolbar->clear();
    // Only actions owned by the toolbar are deleted; one that belongs to another object is merely
    // removed. The captions and inputs go too, because addWidget() wraps each in an action that
    // owns it.
    for (QAction* action : old_actions)
        if (action->parent() == toolbar) action->deleteLater();

    const QString label_style = is_dark_theme ? QStringLiteral("font-size: 9pt; color: #FFFFFF;")
                                              : QStringLiteral("font-size: 9pt; color: #000000;");
    for (const ToolRow& row : tool_rows()) {
        if (!row.icon) {
            toolbar->addSeparator();
            continue;
        }
        // The row with an empty name marks the place of the inputs and makes no button.
        if (!*row.icon) {
            for (const InputRow& input : kInputs) {
                auto* label = new QLabel(in_language(*this, input.text), toolbar);
                label->setStyleSheet(label_style);
                // Kept in the window so that apply_styles() can recolour the caption later.
                this->*input.label = label;
                toolbar->addWidget(label);
                auto* edit = new QLineEdit(toolbar);
                edit->setFixedWidth(50);
                edit->setStyleSheet(QString::fromUtf8(kInputStyle));
                edit->setToolTip(in_language(*this, input.tip));
                // Filled before the signal is connected, so that showing the stored value does not
                // run the slot that writes it.
                edit->setText(QString::fromStdString(project.*input.field));
                connect(edit, &QLineEdit::textChanged, this, input.changed);
                this->*input.input = edit;
                toolbar->addWidget(edit);
            }
            continue;
        }
        // The theme button's picture depends on the current theme, while other rows use their name
        // as the file name.
        const bool theme_button = QLatin1String(row.icon) == QLatin1String("theme");
        const QString icon_name = theme_button
                                      ? (is_dark_theme ? QStringLiteral("theme") : QStringLiteral("theme_dark"))
                                      : QString::fromLatin1(row.icon);
        // The Russian texts are passed whatever the language, because add_action() uses them as
        // keys.
        QAction* action = add_action(icon_name, QString::fromUtf8(row.text.ru), QString::fromUtf8(row.tip.ru));
        auto handler = row.handler;
        // The lambda ignores the checked flag that triggered() carries and passes the window, so
        // methods and lambdas from the table are called in the same way.
        connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
        // update_theme_icon() works through this pointer, so it must be renewed on each rebuild;
        // the old action is about to be deleted.
        if (theme_button) theme_action = action;
        if (QLatin1String(row.icon) == QLatin1String("edit_tin_edge")) edit_tin_edge_btn = action;
        if (QLatin1String(row.icon) == QLatin1String("language")) {
            // Sits right after the language button and shows the current code. Its sheet names no
            // colour, so the text takes that of the toolbar sheet and follows the theme.
            lang_code_label = new QLabel(_lang_code(), toolbar);
            lang_code_label->setStyleSheet(QStringLiteral("font-size: 9pt; font-weight: bold; padding: 0 6px;"));
            toolbar->addWidget(lang_code_label);
        }
    }
}

namespace {

// Runs on each keystroke, so an emptied field must not wipe the value. Replacing "1000" with "500"
// passes through "", "5", "50" and "500": the empty text is ignored and the project holds "1000"
// until "5" arrives.
void store_trimmed(std::string& field, const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) field = trimmed.toStdString();
}

}  // namespace

// These slots store the text as typed, without checking that it is a number. They also run when
// project_properties() puts a different text into a field.
void MainWindow::on_scale_changed(const QString& text) { store_trimmed(project.survey_scale, text); }
void MainWindow::on_height_changed(const QString& text) { store_trimmed(project.contour_height, text); }
void MainWindow::on_step_changed(const QString& text) { store_trimmed(project.thick_contour_step, text); }
