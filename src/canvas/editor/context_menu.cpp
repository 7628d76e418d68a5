// The context menu of a right press when no mode is on: repeat the last
// menu command, undo the last command.
#include <cxxabi.h>

#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "model/command.h"

namespace {

// "std::runtime_error" rather than the mangled "St13runtime_error".
std::string readable_type_name(const std::type_info& type) {
    // __cxa_demangle() returns a malloc() buffer, so the pointer releases it with std::free rather
    // than delete. A nonzero status means no readable name was made, and the mangled one is
    // returned instead.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Command and menu names shown in the current language.
const korvel::Text3 kDisplayNames[] = {
    {"Создать новую точку", "Create new point", "創建新點"},
    {"Удалить точку", "Delete point", "刪除點"},
    {"Изменить высоту", "Edit height", "修改高程"},
    {"Увеличить вид", "Zoom in", "放大"},
    {"Уменьшить вид", "Zoom out", "縮小"},
    {"Показать в рамке", "Zoom window", "框選縮放"},
    {"Показать всё", "Fit view", "適配視圖"},
    {"Создать структурную линию", "Create structural line", "創建結構線"},
    {"Создать контур вручную", "Create boundary manually", "手動創建邊界"},
    {"Создать контур поверхности", "Create boundary", "創建邊界"},
    {"Создать контур поверхности автоматически", "Create boundary automatically", "自動創建邊界"},
    {"Удалить контур", "Delete boundary", "刪除邊界"},
    {"Удалить точки в контуре", "Delete points in contour", "在框內刪除點"},
    {"Удалить структурную линию", "Delete structural line", "刪除結構線"},
    {"Изменить ребро", "Edit edge", "編輯邊"},
    {"Лес", "Forest", "森林"},
    {"Трава", "Grass", "草地"},
    {"Кусты", "Bushes", "灌木"},
    {"Газон", "Lawn", "草坪"},
    {"Камни", "Stones", "石頭"},
    {"Обрыв", "Cliff", "懸崖"},
    {"Скала", "Rock", "岩石"},
    {"Откос неукрепленный", "Unfortified slope", "未加固坡"},
    {"Откос укрепленный", "Fortified slope", "已加固坡"},
    {"Построить/Перестроить TIN-поверхность", "Build/Rebuild TIN surface", "構建/重建 TIN 表面"},
    {"Удалить TIN", "Delete TIN", "刪除 TIN"},
    {"Удалить условный знак", "Delete symbol", "刪除符號"},
    {"Импорт с выбором столбцов", "Import with column order", "按列順序導入"},
};

// The whole string must match one column, letter case included: "Delete point" is found, "Delete
// point 5" is not. Names that carry such details go through rewrite_undo_name() first.
bool is_one_of(const QString& name, const korvel::Text3& t) {
    return name == QString::fromUtf8(t.ru) || name == QString::fromUtf8(t.en) || name == QString::fromUtf8(t.zh);
}

// These texts repeat rows of kDisplayNames, so that a name rewritten by rewrite_undo_name() is
// found again by display_command_name(). Change both places together.
const korvel::Text3 kNewPoint{"Создать новую точку", "Create new point", "創建新點"};
const korvel::Text3 kDeleteTin{"Удалить TIN", "Delete TIN", "刪除 TIN"};
const korvel::Text3 kDeletePoint{"Удалить точку", "Delete point", "刪除點"};
const korvel::Text3 kDeleteInContour{"Удалить точки в контуре", "Delete points in contour", "在框內刪除點"};
const korvel::Text3 kDeleteBoundary{"Удалить контур", "Delete boundary", "刪除邊界"};
const korvel::Text3 kManualBoundary{"Создать контур вручную", "Create boundary manually", "手動創建邊界"};
const korvel::Text3 kAutoBoundary{"Создать контур поверхности автоматически", "Create boundary automatically",
                                  "自動創建邊界"};

// The details go to the log file only; the status bar shows a general message, and is skipped when
// there is no window or no bar.
void log_menu_error(DrawingWidget& canvas, const std::string& error) {
    korvel::append_line_to_file("context_menu_error.log", "[CTX][ERR] " + error);
    if (canvas.parent_window && canvas.parent_window->statusBar())
        canvas.parent_window->statusBar()->showMessage(
            canvas.parent_window->_tr(QStringLiteral("Ошибка контекстного меню"), QStringLiteral("Context menu error"),
                                      QStringLiteral("上下文菜單錯誤")));
}

}  // namespace

// A name without a row in the table comes back unchanged, so callers may pass any text.
QString DrawingWidget::display_command_name(const QString& name, const MainWindow* window) {
    for (const korvel::Text3& row : kDisplayNames)
        if (is_one_of(name, row)) return in_language(window, row);
    return name;
}

// Reduces an undo name that carries details to the plain menu name, by its Russian beginning and a
// word inside it: "Создать точку 12" becomes "Create new point" in an English window. A name that
// fits no pattern is returned as it came.
QString DrawingWidget::rewrite_undo_name(const QString& name, const std::optional<QString>& last_command_name,
                                         const MainWindow* window) {
    QString n = name;
    if (n.startsWith(QStringLiteral("Создать точку "))) n = in_language(window, kNewPoint);
    // The order of the tests matters: "Удалить 5 точек в контуре" also contains "контур", so the
    // test for points in a contour must come before the one for the contour itself, or the entry
    // would read "Delete boundary".
    const QString remove = QStringLiteral("Удалить ");
    if (n.startsWith(QStringLiteral("Удалить TIN")))
        n = in_language(window, kDeleteTin);
    else if (n.startsWith(remove) && n.contains(QStringLiteral("выбранных точ")))
        n = in_language(window, kDeletePoint);
    else if (n.startsWith(remove) && n.contains(QStringLiteral("точек в контуре")))
        n = in_language(window, kDeleteInContour);
    else if (n.startsWith(remove) && n.contains(QStringLiteral("контур")))
        n = in_language(window, kDeleteBoundary);
    // This name does not say how the boundary was made, so the last menu command decides between
    // manual and automatic. After any other command the general name stays.
    if (n == QStringLiteral("Создать контур поверхности") && last_command_name) {
        if (is_one_of(*last_command_name, kManualBoundary))
            n = in_language(window, kManualBoundary);
        else if (is_one_of(*last_command_name, kAutoBoundary))
            n = in_language(window, kAutoBoundary);
    }
    return n;
}

// Fills the menu in a fixed order, repeat and then undo. When there is nothing to repeat or undo,
// a disabled entry with a dash holds the place; without a window the menu stays empty.
void DrawingWidget::build_context_menu(QMenu& menu) {
    MainWindow* window = parent_window;
    if (!window) return;

    // Repeat the last menu command, after the menu has closed.
    if (window->last_command_name && !window->last_command_name->isEmpty()) {
        const QString name = *window->last_command_name;
        QAction* repeat = menu.addAction(
            window->_tr(QStringLiteral("Повторить: %1"), QStringLiteral("Repeat: %1"), QStringLiteral("重做：%1"))
                .arg(display_command_name(name, window)));
        // The edge and forest names call their window method even when last_command_function is
        // set. Other names depend on that function; without it `run` stays empty and the entry is
        // disabled.
        std::function<void()> run;
        if (name == QStringLiteral("Изменить ребро")) {
            run = [window] { window->on_edit_edge_action_triggered(); };
        } else if (name == QStringLiteral("Лес") || name == QStringLiteral("Forest") ||
                   name == QStringLiteral("森林")) {
            run = [window] { window->menu_symbols_forest(); };
        } else if (window->last_command_function) {
            run = window->last_command_function;
        }
        // The lambda keeps its own copy of `run`, so a command that replaces last_command_function
        // while it runs does not destroy the function being executed. With the window as context,
        // the timer is dropped if the window goes first.
        if (run)
            QObject::connect(repeat, &QAction::triggered, window,
                             [window, run] { QTimer::singleShot(0, window, run); });
        else
            repeat->setEnabled(false);
    } else {
        menu.addAction(
                window->_tr(QStringLiteral("Повторить: -"), QStringLiteral("Repeat: -"), QStringLiteral("重做：-")))
            ->setEnabled(false);
    }

    // Undo the command on top of the stack.
    if (!window->history.undo_stack.empty()) {
        QString name = QString::fromStdString(window->history.undo_stack.back()->name());
        // If the rewrite throws, the assignment has not happened and the entry shows the command's
        // own name.
        try {
            name = rewrite_undo_name(name, window->last_command_name, window);
        } catch (...) {
        }
        name = window->_localize_command_name(display_command_name(name, window));
        QAction* undo = menu.addAction(
            window->_tr(QStringLiteral("Отменить: %1"), QStringLiteral("Undo: %1"), QStringLiteral("撤銷：%1"))
                .arg(name));
        // The command is not captured here: undo_last_action() is called on the window at the
        // click, directly and without the timer used for repeat.
        QObject::connect(undo, &QAction::triggered, window, [window] { window->undo_last_action(); });
    } else {
        menu.addAction(window->_tr(QStringLiteral("Отменить: -"), QStringLiteral("Undo: -"), QStringLiteral("撤銷：-")))
            ->setEnabled(false);
    }
}

// The menu owns the actions that addAction(text) creates, so a returned pointer must not be used
// after the menu is destroyed.
QAction* DrawingWidget::exec_menu(QMenu& menu, const QPoint& pos) {
    QAction* chosen =
        parent_window ? parent_window->run_context_menu(menu, mapToGlobal(pos)) : menu.exec(mapToGlobal(pos));
    return chosen && chosen->isEnabled() ? chosen : nullptr;
}

// The chosen action is ignored because the connections made in build_context_menu() do the work.
// The menu and its actions end with the try block; a queued repeat survives, being tied to the
// window.
void DrawingWidget::show_context_menu(const QPoint& position) {
    if (!parent_window) return;
    try {
        QMenu menu(this);
        build_context_menu(menu);
        exec_menu(menu, position);
    } catch (const std::exception& e) {
        // typeid on a reference to a polymorphic class gives the thrown type, not std::exception:
        // a std::runtime_error("x") is logged as "std::runtime_error: x".
        log_menu_error(*this, readable_type_name(typeid(e)) + ": " + e.what());
    } catch (...) {
        log_menu_error(*this, "unknown error");
    }
}
