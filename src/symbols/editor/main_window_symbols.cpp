// Menu handlers of the Symbols menu: each capture command says what to do
// in a box, starts its capture and becomes the command to repeat; "Delete
// symbol" arms the deletion mode that suits the kinds on the plan.
#include <QMessageBox>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "symbols/editor/symbol_modes.h"
#include "symbols/symbol_deletion.h"

namespace {

using Handler = void (MainWindow::*)();

void show_information(MainWindow& w, const korvel::Text3& title, const korvel::Text3& text) {
    show_box(w, QMessageBox::Information, in_language(w, title), in_language(w, text));
}

// The name is resolved to a language now, when the command is stored. The stored callable runs the
// whole menu handler, so a repeat goes through the project check and the information box again. It
// holds the window by reference and must not be called after the window is gone.
void remember(MainWindow& w, const korvel::Text3& name, Handler handler) {
    w.set_last_command(
        in_language(w, name), [&w, handler] { (w.*handler)(); }, true);
}

// Without a project it returns before anything is stored, so the previous command stays the one to
// repeat. The box shows the text for the upper edge, the first to be picked. A missing widget
// skips only the start of the capture; the command is remembered all the same.
void start_two_edge(MainWindow& w, korvel::LinearKind kind, void (DrawingWidget::*start)(), Handler self) {
    if (!w.check_project_exists()) return;
    const korvel::LinearKindInfo& info = korvel::linear_info(kind);
    show_information(w, info.title, info.upper_text);
    if (w.drawing_widget) (w.drawing_widget->*start)();
    remember(w, info.title, self);
}

// Same sequence as start_two_edge, with the texts taken from the area kinds.
void start_outline(MainWindow& w, korvel::AreaKind kind, void (DrawingWidget::*start)(), Handler self) {
    if (!w.check_project_exists()) return;
    const korvel::AreaKindInfo& info = korvel::area_info(kind);
    show_information(w, info.title, info.text);
    if (w.drawing_widget) (w.drawing_widget->*start)();
    remember(w, info.title, self);
}

// Serves as the title of both deletion boxes and as the name of the repeatable command.
constexpr korvel::Text3 kDeleteTitle{"Удалить условный знак", "Delete symbol", "刪除符號"};

}  // namespace

// The kind selects only the texts, and the start method selects what is captured, so the two must
// name the same symbol in each handler below. The last argument is the handler itself, which is
// what a repeat will run.
void MainWindow::menu_symbols_forest() {
    start_outline(*this, korvel::AreaKind::Forest, &DrawingWidget::start_forest_contour_mode,
                  &MainWindow::menu_symbols_forest);
}
void MainWindow::menu_symbols_grass() {
    start_outline(*this, korvel::AreaKind::Grass, &DrawingWidget::start_grass_contour_mode,
                  &MainWindow::menu_symbols_grass);
}
void MainWindow::menu_symbols_bushes() {
    start_outline(*this, korvel::AreaKind::Bushes, &DrawingWidget::start_bush_contour_mode,
                  &MainWindow::menu_symbols_bushes);
}
void MainWindow::menu_symbols_lawn() {
    start_outline(*this, korvel::AreaKind::Lawn, &DrawingWidget::start_lawn_contour_mode,
                  &MainWindow::menu_symbols_lawn);
}
void MainWindow::menu_symbols_stones() {
    start_outline(*this, korvel::AreaKind::Stones, &DrawingWidget::start_stone_contour_mode,
                  &MainWindow::menu_symbols_stones);
}
void MainWindow::menu_symbols_cliff() {
    start_two_edge(*this, korvel::LinearKind::Cliff, &DrawingWidget::start_cliff_mode, &MainWindow::menu_symbols_cliff);
}
void MainWindow::menu_symbols_rock() {
    start_two_edge(*this, korvel::LinearKind::Rock, &DrawingWidget::start_rock_mode, &MainWindow::menu_symbols_rock);
}
// The two slope commands differ in both kind and start method, because each has a capture of its
// own.
void MainWindow::menu_symbols_slope_unfortified() {
    start_two_edge(*this, korvel::LinearKind::Slope, &DrawingWidget::start_slope_mode,
                   &MainWindow::menu_symbols_slope_unfortified);
}
void MainWindow::menu_symbols_slope_fortified() {
    start_two_edge(*this, korvel::LinearKind::SlopeFortified, &DrawingWidget::start_slope_fortified_mode,
                   &MainWindow::menu_symbols_slope_fortified);
}

// The mode is chosen from what the scene holds at the moment of the call. With nothing to delete,
// the user is told so and the handler leaves without arming a mode or replacing the command to
// repeat.
void MainWindow::menu_symbols_delete_symbol() {
    if (!check_project_exists()) return;
    const std::optional<korvel::DeleteMode> mode = korvel::choose_delete_mode(scene);
    if (!mode) {
        show_information(*this, kDeleteTitle,
                         {"Нет участков для удаления.", "No symbol areas to delete.", "沒有可刪除的符號區域。"});
        return;
    }
    show_information(*this, kDeleteTitle,
                     {"Щёлкните по границе или элементу знака (Лес/Трава/Кусты/Газон/Камни/Обрыв/Скала/Откос) для "
                      "удаления. ПКМ — выход.",
                      "Click symbol boundary or element (Forest/Grass/Bushes/Lawn/Stones/Cliff/Rock/Slope) to "
                      "delete. RMB — exit.",
                      "單擊符號邊界或元素（森林/草地/灌木/草坪/石頭/懸崖/岩石/坡面）以刪除。右鍵退出。"});
    // The first kind that exists chooses the mode, and with it the order in
    // which the kinds are tried (in the order of DeleteMode).
    using W = DrawingWidget;
    // Indexed by the numeric value of DeleteMode, so the entries must keep that enum's order:
    // value 0 starts lawn deletion, value 2 cliff deletion. A new mode needs its entry at the
    // matching position, or the lookup would start the wrong mode or read past the end.
    constexpr void (W::*kStart[])() = {&W::start_delete_lawn_mode,  &W::start_delete_slope_mode,
                                       &W::start_delete_cliff_mode, &W::start_delete_rock_mode,
                                       &W::start_delete_stone_mode, &W::start_delete_bush_mode,
                                       &W::start_delete_grass_mode, &W::start_delete_forest_mode};
    if (drawing_widget) (drawing_widget->*kStart[static_cast<std::size_t>(*mode)])();
    // What is remembered is the handler, not the mode, so a repeat chooses again: once the last
    // symbol of one kind is gone, it can arm the mode of another.
    remember(*this, kDeleteTitle, &MainWindow::menu_symbols_delete_symbol);
}
