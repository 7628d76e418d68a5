// The capture menu and the glue to the core's pickers and commands.
#include "symbols/editor/symbol_modes.h"

#include <QMenu>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"

// The fields are filled by position, so their order must follow PickView. Width and height are
// cast because braces do not allow the narrowing from int to double.
korvel::PickView pick_view_of(const DrawingWidget& canvas) {
    return {canvas.current_transform(), static_cast<double>(canvas.width()), static_cast<double>(canvas.height()),
            canvas.view_state()};
}

// The chosen entry is recognised by comparing action pointers, so translated texts play no part.
// The menu and its actions die on return, which is why an enum is handed back and not the action.
std::optional<CaptureMenuEntry> run_capture_menu(DrawingWidget& canvas, const QPoint& pos, const korvel::Text3& third) {
    const MainWindow* window = canvas.parent_window;
    QMenu menu(&canvas);
    menu.setStyleSheet(korvel_modes::themed_menu_style_sheet(canvas.is_dark()));
    QAction* undo = menu.addAction(in_language(window, kMenuUndo));
    QAction* resume = menu.addAction(in_language(window, kMenuContinue));
    QAction* last = menu.addAction(in_language(window, third));
    QAction* chosen = canvas.exec_menu(menu, pos);
    if (chosen == undo) return CaptureMenuEntry::undo;
    if (chosen == resume) return CaptureMenuEntry::resume;
    if (chosen == last) return CaptureMenuEntry::third;
    return std::nullopt;
}
