// Menu handlers of the structural lines.
#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"

// Starts the canvas modes that draw and delete structural lines, once the scene holds something to
// work on: points for drawing, existing lines for deleting. When that is lacking, the user gets a
// box and the handler returns before it starts a mode or replaces the last command.
void MainWindow::menu_surface_create_structural_line() {
    if (!check_project_exists() || !drawing_widget) return;
    if (scene.points.empty()) {
        show_box(*this, QMessageBox::Warning, _tr("Нет точек", "No points", "沒有點"),
                 _tr("Сначала загрузите точки.", "Load points first.", "請先加載點。"));
        return;
    }
    show_box(
        *this, QMessageBox::Information, _tr("Структурная линия", "Structural line", "結構線"),
        _tr("Выберите точки ЛКМ. ПКМ — меню: Продолжить/Отменить/Завершить.",
            "Select points with LMB. RMB — menu: Continue/Undo/Finish.", "用左鍵選擇點。右鍵菜單：繼續/撤銷/完成。"));
    drawing_widget->start_struct_line_mode();
    set_last_command(
        _tr("Создать структурную линию", "Create structural line", "創建結構線"),
        [this] { menu_surface_create_structural_line(); }, true);
}

void MainWindow::menu_surface_delete_structural_line() {
    if (!check_project_exists() || !drawing_widget) return;
    // Built once because both boxes below, the refusal and the instruction, carry the same title.
    const QString title = _tr("Удалить структурную линию", "Delete structural line", "刪除結構線");
    // Without this test the user would enter a mode in which there is no line to click.
    if (scene.structural_lines.empty()) {
        show_box(*this, QMessageBox::Information, title,
                 _tr("Структурные линии отсутствуют.", "No structural lines present.", "沒有結構線。"));
        return;
    }
    show_box(*this, QMessageBox::Information, title,
             _tr("Щёлкните по базовой линии для удаления. ПКМ — выход.", "Click base line to delete. RMB — exit.",
                 "點擊基線以刪除。右鍵退出。"));
    drawing_widget->start_delete_struct_line_mode();
    set_last_command(
        QStringLiteral("Удалить структурную линию"), [this] { menu_surface_delete_structural_line(); }, true);
}
